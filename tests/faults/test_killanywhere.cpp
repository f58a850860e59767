// The survey batch of a small demo office (import SPOP, import LSPOP, transfer with valuation and
// bills, print the bills to a PDF, assess the demo's PENETAPAN list again) run by the program
// itself, stopped hard and run again: whatever stops a step, running the same command again
// finishes the job, and the office ends as an uninterrupted batch leaves it: every table of both
// databases (dates and times of the run masked) and the text of every PDF page.
//
// - Kill points: SIGKILL after the n-th line a step prints; the steps and lines come from a fixed
//   seed, spread over every step. CI runs one per step; PBB_KILL_POINTS=N runs N
//   (PBB_KILL_SEED another seed).
// - A repeated import: both workbooks imported twice, then the rest of the batch.
// - A full disk: the office on a small tmpfs (root only), enlarged after the failing step.
//
// Re-running a killed import, and importing twice, rely on idempotent staging (a pending staged
// row for the same object, year and building is replaced, not added).

#include "connection.h"
#include "demooffice.h"
#include "ibmaster.h"
#include "programrun.h"
#include "runsink.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace pbb;
using namespace pbb::test;

namespace {

/// One step of the batch: its name and its arguments after the INI. "{DIR}" and "{YEAR}" are
/// filled in per office.
struct BatchStep
{
    QString name;
    QStringList args;
};

QList<BatchStep> batchSteps()
{
    return {{QStringLiteral("import-spop"), {"import", "SPOP", "{DIR}/SPOP_{YEAR}.xlsx"}},
            {QStringLiteral("import-lspop"), {"import", "LSPOP", "{DIR}/LSPOP_{YEAR}.xlsx"}},
            {QStringLiteral("process"), {"process", "--year", "{YEAR}", "--value", "--assess"}},
            {QStringLiteral("print"), {"print", "--year", "{YEAR}", "--pdf", "{DIR}/SPPT_{YEAR}.pdf"}},
            // The listed objects assessed again: unpaid bills deleted and written anew, in units.
            {QStringLiteral("import-penetapan"),
             {"import", "PENETAPAN", "{DIR}/PENETAPAN_{YEAR}.xlsx", "--year", "{YEAR}", "--assess"}}};
}

/// An office folder: the demo's files, its INI naming files in the folder.
class Office
{
public:
    explicit Office(const QString &dir, const QString &year) : m_dir(dir), m_year(year) {}

    QString dir() const { return m_dir; }
    QString ini() const { return m_dir + QStringLiteral("/pbb-import.ini"); }
    QString pdf() const { return m_dir + QStringLiteral("/SPPT_") + m_year + QStringLiteral(".pdf"); }

    QStringList command(const BatchStep &step) const
    {
        QStringList args{QStringLiteral("--config"), ini()};
        for (QString a : step.args)
            args << a.replace(QStringLiteral("{DIR}"), m_dir).replace(QStringLiteral("{YEAR}"), m_year);
        return args;
    }

    /// A copy of this office in `to` (which must exist), its INI pointing at the copy.
    Office copyTo(const QString &to) const
    {
        QDirIterator it(m_dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString target = to + from.mid(m_dir.size());
            QDir().mkpath(QFileInfo(target).path());
            QFile::remove(target);
            if (!QFile::copy(from, target))
                qFatal("cannot copy %s", qPrintable(from));
        }
        QFile ini(to + QStringLiteral("/pbb-import.ini"));
        if (!ini.open(QIODevice::ReadOnly))
            qFatal("no INI in %s", qPrintable(to));
        const QString text = QString::fromUtf8(ini.readAll()).replace(m_dir, to);
        ini.close();
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the INI in %s", qPrintable(to));
        ini.write(text.toUtf8());
        return Office(to, m_year);
    }

private:
    QString m_dir;
    QString m_year;
};

/// A value as the comparison sees it: dates and times of the run itself masked.
QString shown(const QVariant &v)
{
    static const QString today = QDate::currentDate().toString(Qt::ISODate);
    static const QString todayLocal = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    static const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?"));
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return QStringLiteral("<time>");
    case QMetaType::QDate:
        return v.toDate() == QDate::currentDate() ? QStringLiteral("<today>")
                                                  : v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'f', 4);
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    if (t.contains(today) || t.contains(todayLocal) || clock.match(t).hasMatch())
        return QStringLiteral("<today>");
    return t;
}

/// Every table of both databases, each as its rows shown and sorted, and the PDF's page texts.
struct EndState
{
    QMap<QString, QStringList> tables;
    QStringList pages;
};

QStringList tableRows(Connection &c, const QString &table)
{
    // Table names come from the catalogue, never from outside.
    const Rows rows = c.select(Statement{QStringLiteral("SELECT * FROM ") + table});
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) {
        QStringList cells;
        for (int col = 0; col < rows.columnCount(); ++col)
            cells << rows.columns().at(col) + QLatin1Char('=') + shown(rows.value(i, col));
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

QStringList pdfPages(const QString &pdf)
{
    if (!QFile::exists(pdf))
        return {QStringLiteral("<no PDF>")};
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {QStringLiteral("<unreadable PDF>")};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    for (QString &page : pages)
        page.replace(today, QStringLiteral("<today>"));
    return pages;
}

EndState endState(const Office &office)
{
    EndState s;
    IBMaster m(office.ini(), office.dir() + QStringLiteral("/pbb-import"),
               [](const QString &text) { qWarning("%s", qPrintable(text)); });
    const Rows local = m.basdat().select(
        Statement{QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NAME FROM RDB$RELATIONS WHERE "
                                 "RDB$SYSTEM_FLAG=0 AND RDB$VIEW_BLR IS NULL")});
    for (int i = 0; i < local.size(); ++i)
        s.tables[local.text(i, QStringLiteral("NAME"))] =
            tableRows(m.basdat(), local.text(i, QStringLiteral("NAME")));
    const Rows national = m.dbOra().select(Statement{QStringLiteral(
        "SELECT name AS NAME FROM PBB.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'")});
    for (int i = 0; i < national.size(); ++i) {
        const QString table = QStringLiteral("PBB.") + national.text(i, QStringLiteral("NAME"));
        s.tables[table] = tableRows(m.dbOra(), table);
    }
    s.pages = pdfPages(office.pdf());
    return s;
}

/// What differs between two end states: empty when none. Names the table (or page) and the
/// first row that differs.
QString difference(const EndState &expected, const EndState &got)
{
    QStringList out;
    const QStringList names = QStringList(expected.tables.keys()) + got.tables.keys();
    QSet<QString> seen;
    for (const QString &name : names) {
        if (seen.contains(name))
            continue;
        seen.insert(name);
        const QStringList a = expected.tables.value(name), b = got.tables.value(name);
        if (a == b)
            continue;
        QString line = QStringLiteral("%1: %2 rows instead of %3").arg(name).arg(b.size()).arg(a.size());
        for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
            if (a.value(i) != b.value(i)) {
                line += QStringLiteral("\n  expected: %1\n  got:      %2")
                            .arg(a.value(i).left(400), b.value(i).left(400));
                break;
            }
        }
        out << line;
    }
    if (expected.pages != got.pages) {
        QString line =
            QStringLiteral("PDF: %1 pages instead of %2").arg(got.pages.size()).arg(expected.pages.size());
        for (int i = 0; i < qMax(expected.pages.size(), got.pages.size()); ++i)
            if (expected.pages.value(i) != got.pages.value(i)) {
                line += QStringLiteral(", first difference on page %1").arg(i + 1);
                break;
            }
        out << line;
    }
    return out.join(QLatin1Char('\n'));
}

/// Runs steps [from, end) of the batch; empty when each ended with exit code 0.
QString runSteps(const Office &office, int from)
{
    const QList<BatchStep> steps = batchSteps();
    for (int s = from; s < steps.size(); ++s) {
        const ProgramRun r = runProgram(office.command(steps.at(s)));
        if (!r.finished || r.exitCode != 0)
            return steps.at(s).name + QStringLiteral(": ") + r.describe();
    }
    return {};
}

struct KillPoint
{
    int step;
    int line;
};

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

} // namespace

class TestKillAnywhere : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    QString m_year;
    QList<Office> m_before; // the office before each step of the uninterrupted batch
    QList<int> m_lines;     // lines each step printed in the uninterrupted batch
    EndState m_reference;
    int m_copies = 0;

    QString freshFolder()
    {
        const QString dir = m_root.path() + QStringLiteral("/office-%1").arg(++m_copies);
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        const QString base = m_root.path() + QStringLiteral("/base");
        QDir().mkpath(base);
        DemoOptions o;
        o.iniPath = base + QStringLiteral("/pbb-import.ini");
        o.objects = 120;
        o.sampleObjects = 30;
        RecordingSink sink;
        const DemoSummary demo = buildDemoOffice(o, sink);
        m_year = QString::number(demo.thisYear + 1);

        // The uninterrupted batch, keeping the office as it was before each step.
        Office office = Office(base, m_year).copyTo(freshFolder());
        const QList<BatchStep> steps = batchSteps();
        for (const BatchStep &step : steps) {
            m_before << office.copyTo(freshFolder());
            const ProgramRun r = runProgram(office.command(step));
            QVERIFY2(r.finished && r.exitCode == 0,
                     qPrintable(step.name + QStringLiteral(": ") + r.describe()));
            m_lines << int(r.outLines().size());
        }
        m_reference = endState(office);
        QVERIFY(!m_reference.tables.value(QStringLiteral("PBB.SPPT")).isEmpty());
        QVERIFY2(m_reference.pages.size() > 1, "the batch printed no bill");
    }

    void killedAndRunAgain_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("line");
        const int points = envNumber("PBB_KILL_POINTS", int(batchSteps().size()));
        QRandomGenerator rng(quint32(envNumber("PBB_KILL_SEED", 20261213)));
        const QList<BatchStep> steps = batchSteps();
        for (int i = 0; i < points; ++i) {
            // Round the steps so that even a few points reach each of them.
            const int step = i % int(steps.size());
            const int line = 1 + int(rng.bounded(quint32(qMax(1, m_lines.value(step)))));
            QTest::addRow("%d %s line %d", i + 1, qPrintable(steps.at(step).name), line) << step << line;
        }
    }

    void killedAndRunAgain()
    {
        QFETCH(int, step);
        QFETCH(int, line);
        const Office office = m_before.at(step).copyTo(freshFolder());
        const BatchStep killed = batchSteps().at(step);
        const KilledRun k = runAndKill(office.command(killed), QString(), line);
        if (k.endedByItself)
            qInfo("%s ended before line %d was read; compared all the same", qPrintable(killed.name), line);
        else
            QVERIFY(k.killed);

        const QString failed = runSteps(office, step);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString diff = difference(m_reference, endState(office));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void importedTwice()
    {
        // Needs idempotent staging: until it is in, every building area is counted twice.
        const Office office = m_before.at(0).copyTo(freshFolder());
        const QList<BatchStep> steps = batchSteps();
        for (int s : {0, 0, 1, 1}) {
            const ProgramRun r = runProgram(office.command(steps.at(s)));
            QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.describe()));
        }
        const QString failed = runSteps(office, 2);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString diff = difference(m_reference, endState(office));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    void fullDisk()
    {
        if (geteuid() != 0)
            QSKIP("a full disk needs a small tmpfs, which only root can mount");
        const QString mount = freshFolder();
        const Office start = m_before.at(0);
        qint64 used = 0;
        QDirIterator it(start.dir(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            used += it.fileInfo().size();
        }
        // Room for the office as it is and a little more: the batch runs out of space on the way.
        const qint64 size = used + 128 * 1024;
        if (QProcess::execute(QStringLiteral("mount"),
                              {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(size), "tmpfs", mount}) !=
            0)
            QSKIP("this machine does not let the test mount a tmpfs");
        struct Unmount
        {
            QString path;
            ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path}); }
        } unmount{mount};

        const Office office = start.copyTo(mount);
        const QList<BatchStep> steps = batchSteps();
        int failedStep = -1;
        for (int s = 0; s < steps.size() && failedStep < 0; ++s) {
            const ProgramRun r = runProgram(office.command(steps.at(s)));
            QVERIFY2(r.finished, qPrintable(r.describe()));
            if (r.exitCode != 0) {
                failedStep = s;
                // A full disk is an error the program names, never a success.
                QVERIFY2(!r.errText().isEmpty(), qPrintable(r.describe()));
                qInfo("%s stopped on the full disk: %s", qPrintable(steps.at(s).name),
                      qPrintable(r.errText().left(300)));
            }
        }
        QVERIFY2(failedStep >= 0, "the batch fit on the small disk; nothing was tested");

        // Room again: the same command and the rest of the batch finish the job.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,size=512m", mount}), 0);
        const QString failed = runSteps(office, failedStep);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString diff = difference(m_reference, endState(office));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

QTEST_MAIN(TestKillAnywhere)
#include "test_killanywhere.moc"
