// The program killed (SIGKILL) in the middle of an SPOP import and of a transfer run.
//
// The import commits one staged row per procedure call. The transfer run writes each object as
// one unit per database, committing groups of whole objects. So after a kill:
// - every row the import committed is whole, the committed rows are the sheet's first rows in
//   order, each once, and there are as many as the log lines printed, or one fewer (the row
//   whose line was printed but whose call had not committed yet);
// - every staged row the transfer run marked transferred has its subject, object and land row
//   in both databases, once each and equal to the staged row; every row after the last marked
//   one has nothing anywhere: no object is left half written.
// After the kill the embedded database must open again (the engine recovers on attach).
//
// "Running again completes" means what the office does next:
// - SPOP import: the import has no duplicate check, so staff import the rows that are not
//   staged yet (here a workbook of the remaining rows); afterwards every sheet row is staged
//   exactly once and intact.
// - Transfer run: the same `process` again; it takes the rows not marked and leaves every row
//   transferred with one subject, one object and one land row per NOP in both databases.

#include "ibmaster.h"
#include "programrun.h"
#include "xlsxfixture.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pbb;
using namespace pbb::test;

namespace {

/// One SPOP sheet row with every cell the import reads, distinct per row.
struct SurveyRow
{
    QString year, formYear, bundle, formSerial, kec, kel, blok, urut, jns, formNo, statusWp, job, name,
        street, rwWp, rtWp, villageWp, town, streetOp, rwOp, rtOp, zone, landKind, nipSurvey, nipCheck, nik;
    double area = 0;
    QDate surveyed;

    QString compactNop() const { return kec + kel + blok + urut + jns; }
    QString nopText() const { return QStringLiteral("3519") + compactNop(); }
    QString displayNop() const { return QStringList{kec, kel, blok, urut, jns}.join(QLatin1Char('.')); }

    FixtureRow cells() const
    {
        FixtureRow r(31);
        r[0] = year;
        r[1] = formYear;
        r[2] = bundle;
        r[3] = formSerial;
        r[6] = kec;
        r[7] = kel;
        r[8] = blok;
        r[9] = urut;
        r[10] = jns;
        r[11] = formNo;
        r[12] = statusWp;
        r[13] = job;
        r[14] = name;
        r[15] = street;
        r[16] = rwWp;
        r[17] = rtWp;
        r[18] = villageWp;
        r[19] = town;
        r[20] = streetOp;
        r[21] = rwOp;
        r[22] = rtOp;
        r[23] = area;
        r[24] = zone;
        r[25] = landKind;
        r[27] = surveyed;
        r[28] = nipSurvey;
        r[29] = nipCheck;
        r[30] = nik;
        return r;
    }
};

QString digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

/// Sheet row `i` (from 0) of a survey of `year`: blocks of 1000 objects, serials from 0001.
SurveyRow surveyRow(int i, const QString &year)
{
    SurveyRow s;
    s.year = year;
    s.formYear = QString::number(year.toInt() - 1);
    s.bundle = digits(1 + i / 500, 4);
    s.formSerial = digits(i % 500, 4);
    s.kec = QStringLiteral("010");
    s.kel = QStringLiteral("002");
    s.blok = digits(1 + i / 1000, 3);
    s.urut = digits(1 + i % 1000, 4);
    s.jns = QStringLiteral("0");
    s.formNo = s.formYear + digits(i, 7);
    s.statusWp = QString::number(1 + i % 5);
    s.job = QString::number(1 + i % 4);
    s.name = QStringLiteral("WAJIB PAJAK %1").arg(digits(i, 5));
    s.street = QStringLiteral("JL. MAWAR %1").arg(i);
    s.rwWp = digits(1 + i % 12, 3);
    s.rtWp = digits(1 + i % 7, 3);
    s.villageWp = QStringLiteral("SUKAMAJU %1").arg(i % 9);
    s.town = QStringLiteral("TORVAN");
    s.streetOp = QStringLiteral("JL. KENANGA %1").arg(i);
    s.rwOp = digits(1 + i % 5, 3);
    s.rtOp = digits(1 + i % 11, 3);
    s.area = 100 + i + 0.25 * (i % 4);
    s.zone = QStringList{QStringLiteral("AA"), QStringLiteral("AB"), QStringLiteral("AC")}.at(i % 3);
    s.landKind = QString::number(1 + i % 3);
    s.surveyed = QDate(year.toInt() - 1, 1, 2).addDays(i % 300);
    s.nipSurvey = QStringLiteral("1980010120050") + digits(i, 5);
    s.nipCheck = QStringLiteral("1985020220100") + digits(i, 5);
    s.nik = QStringLiteral("35190145058") + digits(i, 5);
    return s;
}

QList<SurveyRow> surveyRows(int count, const QString &year)
{
    QList<SurveyRow> rows;
    for (int i = 0; i < count; ++i)
        rows << surveyRow(i, year);
    return rows;
}

bool writeSurvey(const QString &path, const QList<SurveyRow> &rows)
{
    FixtureSheet sheet;
    sheet.rows << spopHeading();
    for (const SurveyRow &r : rows)
        sheet.rows << r.cells();
    return writeFixture(path, sheet);
}

/// A folder set up the way staff set one up: an INI naming files in the folder, then `setup`.
class OfficeFolder
{
public:
    OfficeFolder()
    {
        QFile ini(iniPath());
        if (!ini.open(QIODevice::WriteOnly | QIODevice::Text))
            qFatal("cannot write %s", qPrintable(iniPath()));
        const QString db = m_dir.path() + QStringLiteral("/PBB-IMPORT.GDB");
        ini.write(QStringLiteral(
                      "[Database]\nBASDAT=%1\nTRANSFER=%1\nDEREVIV=%1\nCetak=%2/CETAK PELAYANAN\n"
                      "[Data]\nORACLE=ON\nNATIONAL DRIVER=QSQLITE\nNATIONAL DATABASE=%2/PBB-NASIONAL.DB\n")
                      .arg(db, m_dir.path())
                      .toUtf8());
    }

    QString dir() const { return m_dir.path(); }
    QString iniPath() const { return m_dir.path() + QStringLiteral("/pbb-import.ini"); }
    QStringList command(const QStringList &args) const
    {
        return QStringList{QStringLiteral("--config"), iniPath()} + args;
    }

    /// The data module over the folder, for reading what the program left. Only while no
    /// program runs: the embedded database is held by one process at a time.
    std::unique_ptr<IBMaster> open()
    {
        m_reported.clear();
        return std::make_unique<IBMaster>(iniPath(), m_dir.path() + QStringLiteral("/pbb-import"),
                                          [this](const QString &m) { m_reported << m; });
    }
    /// What the data module reported while opening (empty: everything opened).
    QStringList reported() const { return m_reported; }

private:
    QTemporaryDir m_dir;
    QStringList m_reported;
};

bool close(double a, double b)
{
    return qAbs(a - b) < 0.005;
}

/// Compares a staged row with the sheet row it came from; empty when equal, else what differs.
QString stagedDifference(const Rows &rows, int i, const SurveyRow &s)
{
    const QList<QPair<const char *, QString>> texts{{"THN_PAJAK_SPPT", s.year},
                                                    {"KD_PROPINSI", QStringLiteral("35")},
                                                    {"KD_DATI2", QStringLiteral("19")},
                                                    {"KD_KECAMATAN", s.kec},
                                                    {"KD_KELURAHAN", s.kel},
                                                    {"KD_BLOK", s.blok},
                                                    {"NO_URUT", s.urut},
                                                    {"KD_JNS_OP", s.jns},
                                                    {"SUBJEK_PAJAK_ID", s.compactNop()},
                                                    {"NO_FORMULIR_SPOP", s.formNo},
                                                    {"BUNDEL_URUT", s.bundle + s.formSerial.mid(1, 3)},
                                                    {"KD_STATUS_WP", s.statusWp},
                                                    {"STATUS_PEKERJAAN_WP", s.job},
                                                    {"NM_WP", s.name},
                                                    {"JALAN_WP", s.street},
                                                    {"RW_WP", s.rwWp},
                                                    {"RT_WP", s.rtWp},
                                                    {"KELURAHAN_WP", s.villageWp},
                                                    {"KOTA_WP", s.town},
                                                    {"JALAN_OP", s.streetOp},
                                                    {"RW_OP", s.rwOp},
                                                    {"RT_OP", s.rtOp},
                                                    {"ZNT", s.zone},
                                                    {"JNS_BUMI", s.landKind},
                                                    {"NIP_PENDATA", s.nipSurvey},
                                                    {"NIP_PEMERIKSA_OP", s.nipCheck},
                                                    {"NIP_PEREKAM_OP", s.nipCheck},
                                                    {"NIK", s.nik},
                                                    {"BNG_KE", QStringLiteral("0")}};
    for (const auto &[column, expected] : texts) {
        const QString got = rows.text(i, QLatin1String(column));
        if (got != expected)
            return QStringLiteral("%1 %2: '%3' instead of '%4'")
                .arg(s.compactNop(), QLatin1String(column), got, expected);
    }
    if (!close(rows.number(i, QStringLiteral("TOTAL_LUAS_BUMI")), s.area))
        return QStringLiteral("%1 TOTAL_LUAS_BUMI: %2 instead of %3")
            .arg(s.compactNop())
            .arg(rows.number(i, QStringLiteral("TOTAL_LUAS_BUMI")))
            .arg(s.area);
    const QDate surveyed = rows.value(i, QStringLiteral("TGL_PENDATAAN_OP")).toDate();
    if (surveyed != s.surveyed)
        return QStringLiteral("%1 TGL_PENDATAAN_OP: %2 instead of %3")
            .arg(s.compactNop(), surveyed.toString(Qt::ISODate), s.surveyed.toString(Qt::ISODate));
    return {};
}

/// Staged rows in key order (which is the sheet's order here).
Rows stagedRows(IBMaster &m)
{
    return m.transfer().select(
        Statement{QStringLiteral("SELECT * FROM SPPT_LSPOP ORDER BY SUBJEK_PAJAK_ID, BNG_KE")});
}

/// Every staged row is the sheet row of the same position, whole; returns the first fault.
QString checkStagedPrefix(const Rows &rows, const QList<SurveyRow> &sheet)
{
    if (rows.size() > sheet.size())
        return QStringLiteral("%1 staged rows from a sheet of %2").arg(rows.size()).arg(sheet.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QString diff = stagedDifference(rows, i, sheet.at(i));
        if (!diff.isEmpty())
            return QStringLiteral("staged row %1: %2").arg(i).arg(diff);
    }
    return {};
}

/// The rows of one table by the NOP text they belong to.
struct TableByNop
{
    QString name;
    Rows rows;
    QHash<QString, QList<int>> at;
};

TableByNop loadTable(Connection &c, const QString &table, bool keyColumns)
{
    TableByNop t;
    t.name = table;
    t.rows = c.select(Statement{QStringLiteral("SELECT * FROM ") + table});
    for (int i = 0; i < t.rows.size(); ++i) {
        const QString nop =
            keyColumns
                ? t.rows.text(i, QStringLiteral("KD_PROPINSI")) + t.rows.text(i, QStringLiteral("KD_DATI2")) +
                      t.rows.text(i, QStringLiteral("KD_KECAMATAN")) +
                      t.rows.text(i, QStringLiteral("KD_KELURAHAN")) +
                      t.rows.text(i, QStringLiteral("KD_BLOK")) + t.rows.text(i, QStringLiteral("NO_URUT")) +
                      t.rows.text(i, QStringLiteral("KD_JNS_OP"))
                : t.rows.text(i, QStringLiteral("SUBJEK_PAJAK_ID"));
        t.at[nop] << i;
    }
    return t;
}

/// The six tables the transfer run writes per object, in both databases.
struct Transferred
{
    QList<TableByNop> subjects; // master, national
    QList<TableByNop> objects;
    QList<TableByNop> land;

    explicit Transferred(IBMaster &m)
    {
        subjects << loadTable(m.basdat(), QStringLiteral("DAT_SUBJEK_PAJAK"), false)
                 << loadTable(m.dbOra(), QStringLiteral("PBB.DAT_SUBJEK_PAJAK"), false);
        objects << loadTable(m.basdat(), QStringLiteral("DAT_OBJEK_PAJAK"), true)
                << loadTable(m.dbOra(), QStringLiteral("PBB.DAT_OBJEK_PAJAK"), true);
        land << loadTable(m.basdat(), QStringLiteral("DAT_OP_BUMI"), true)
             << loadTable(m.dbOra(), QStringLiteral("PBB.DAT_OP_BUMI"), true);
    }

    QList<const TableByNop *> all() const
    {
        return {&subjects[0], &subjects[1], &objects[0], &objects[1], &land[0], &land[1]};
    }

    /// True when no table has a row of the NOP.
    bool untouched(const QString &nop) const
    {
        for (const TableByNop *t : all())
            if (t->at.contains(nop))
                return false;
        return true;
    }

    /// The object's rows in all six tables, once each and equal to the sheet row; empty when so.
    QString difference(const SurveyRow &s) const
    {
        const QString nop = s.nopText();
        for (const TableByNop *t : all())
            if (t->at.value(nop).size() != 1)
                return QStringLiteral("%1: %2 rows of %3").arg(t->name).arg(t->at.value(nop).size()).arg(nop);
        for (int d = 0; d < 2; ++d) {
            const TableByNop &sub = subjects[d];
            const int i = sub.at.value(nop).first();
            const QString nik = d == 0 ? QStringLiteral("KNIK") : QStringLiteral("NIK");
            const QList<QPair<QString, QString>> texts{{QStringLiteral("NM_WP"), s.name},
                                                       {QStringLiteral("JALAN_WP"), s.street},
                                                       {QStringLiteral("KELURAHAN_WP"), s.villageWp},
                                                       {QStringLiteral("KOTA_WP"), s.town},
                                                       {nik, s.nik}};
            for (const auto &[column, expected] : texts)
                if (sub.rows.text(i, column) != expected)
                    return QStringLiteral("%1 %2 %3: '%4' instead of '%5'")
                        .arg(sub.name, nop, column, sub.rows.text(i, column), expected);

            const TableByNop &obj = objects[d];
            const int o = obj.at.value(nop).first();
            if (obj.rows.text(o, QStringLiteral("SUBJEK_PAJAK_ID")) != nop ||
                obj.rows.text(o, QStringLiteral("JALAN_OP")) != s.streetOp ||
                obj.rows.text(o, QStringLiteral("NO_FORMULIR_SPOP")) != s.formNo ||
                !close(obj.rows.number(o, QStringLiteral("TOTAL_LUAS_BUMI")), s.area))
                return QStringLiteral("%1 %2: object differs from the sheet").arg(obj.name, nop);

            const TableByNop &bumi = land[d];
            const int b = bumi.at.value(nop).first();
            if (bumi.rows.text(b, QStringLiteral("NO_BUMI")) != QLatin1String("1") ||
                bumi.rows.text(b, QStringLiteral("KD_ZNT")) != s.zone ||
                bumi.rows.text(b, QStringLiteral("JNS_BUMI")) != s.landKind ||
                !close(bumi.rows.number(b, QStringLiteral("LUAS_BUMI")), s.area))
                return QStringLiteral("%1 %2: land row differs from the sheet").arg(bumi.name, nop);
        }
        return {};
    }
};

QString nextYear()
{
    return QString::number(QDate::currentDate().year() + 1);
}

} // namespace

class TestKilledRuns : public QObject
{
    Q_OBJECT

private slots:
    void spopImportKilledMidway()
    {
        const int total = 3000;
        const QString year = nextYear();
        const QList<SurveyRow> sheet = surveyRows(total, year);
        OfficeFolder office;
        const ProgramRun setup = runProgram(office.command({QStringLiteral("setup")}));
        QVERIFY2(setup.finished && setup.exitCode == 0, qPrintable(setup.describe()));
        const QString book = office.dir() + QStringLiteral("/SPOP.xlsx");
        QVERIFY(writeSurvey(book, sheet));

        const KilledRun k =
            runAndKill(office.command({QStringLiteral("import"), QStringLiteral("SPOP"), book}),
                       QStringLiteral("Proses NOP."), 1000);
        QVERIFY2(!k.endedByItself, qPrintable(QStringLiteral("the import ended before the kill: ") + k.err));
        QVERIFY(k.killed);

        int staged = 0;
        {
            const auto m = office.open();
            QVERIFY2(office.reported().isEmpty(), qPrintable(office.reported().join('\n')));
            const Rows rows = stagedRows(*m);
            staged = rows.size();
            qInfo("killed after %d rows begun: %d rows staged", k.linesTotal, staged);
            // Each printed line announces a row; rows are committed in groups at most 0,2 s apart,
            // so those of the last moments before the kill may be missing, never a row in between.
            QVERIFY2(
                staged <= k.linesTotal,
                qPrintable(QStringLiteral("%1 rows staged, %2 lines printed").arg(staged).arg(k.linesTotal)));
            QVERIFY(staged < total);
            const QString fault = checkStagedPrefix(rows, sheet);
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }

        // The same command again: the rows staged before are replaced, not doubled.
        const ProgramRun again =
            runProgram(office.command({QStringLiteral("import"), QStringLiteral("SPOP"), book}));
        QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.describe()));
        QCOMPARE(again.outLines().filter(QStringLiteral("Proses NOP.")).size(), total);

        const auto m = office.open();
        const Rows rows = stagedRows(*m);
        QCOMPARE(rows.size(), total);
        const QString fault = checkStagedPrefix(rows, sheet);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void transferRunKilledMidway()
    {
        const int total = 400;
        const QString year = nextYear();
        const QList<SurveyRow> sheet = surveyRows(total, year);
        OfficeFolder office;
        const ProgramRun setup = runProgram(office.command({QStringLiteral("setup")}));
        QVERIFY2(setup.finished && setup.exitCode == 0, qPrintable(setup.describe()));
        const QString book = office.dir() + QStringLiteral("/SPOP.xlsx");
        QVERIFY(writeSurvey(book, sheet));
        const ProgramRun import =
            runProgram(office.command({QStringLiteral("import"), QStringLiteral("SPOP"), book}));
        QVERIFY2(import.finished && import.exitCode == 0, qPrintable(import.describe()));

        const QStringList process =
            office.command({QStringLiteral("process"), QStringLiteral("--year"), year});
        const KilledRun k = runAndKill(process, QStringLiteral("Proses NOP."), 120);
        QVERIFY2(!k.endedByItself, qPrintable(QStringLiteral("the run ended before the kill: ") + k.err));
        QVERIFY(k.killed);

        {
            const auto m = office.open();
            QVERIFY2(office.reported().isEmpty(), qPrintable(office.reported().join('\n')));
            const Rows rows = stagedRows(*m);
            QCOMPARE(rows.size(), total);
            // The run goes through the rows in key order and marks each when it is done with it.
            int marked = 0;
            while (marked < rows.size() && rows.text(marked, QStringLiteral("FUPD")) == QLatin1String("1"))
                ++marked;
            for (int i = marked; i < rows.size(); ++i)
                QVERIFY2(rows.text(i, QStringLiteral("FUPD")) == QLatin1String("0"),
                         qPrintable(QStringLiteral("row %1 marked after an unmarked one").arg(i)));
            qInfo("killed after %d rows begun: %d rows marked transferred", k.linesTotal, marked);
            // Commits come in groups of whole objects, so the last rows begun may not be marked.
            QVERIFY2(
                marked <= k.linesTotal,
                qPrintable(QStringLiteral("%1 rows marked, %2 rows begun").arg(marked).arg(k.linesTotal)));
            QVERIFY(marked < total);

            const Transferred t(*m);
            for (int i = 0; i < marked; ++i) {
                const QString diff = t.difference(sheet.at(i));
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            }
            // Nothing exists of the rows not marked: the one being written went with the kill.
            for (int i = marked; i < total; ++i)
                QVERIFY2(t.untouched(sheet.at(i).nopText()),
                         qPrintable(sheet.at(i).nopText() + " written ahead of the run"));
        }

        const ProgramRun again = runProgram(process);
        QVERIFY2(again.finished && again.exitCode == 0, qPrintable(again.describe()));

        const auto m = office.open();
        const Rows rows = stagedRows(*m);
        QCOMPARE(rows.size(), total);
        for (int i = 0; i < total; ++i)
            QCOMPARE(rows.text(i, QStringLiteral("FUPD")), QStringLiteral("1"));
        const Transferred t(*m);
        for (const TableByNop *table : t.all())
            QVERIFY2(table->rows.size() == total,
                     qPrintable(QStringLiteral("%1 rows in %2").arg(table->rows.size()).arg(table->name)));
        for (const SurveyRow &s : sheet) {
            const QString diff = t.difference(s);
            QVERIFY2(diff.isEmpty(), qPrintable(diff));
        }
        QSet<QString> blocks;
        for (const SurveyRow &s : sheet)
            blocks << s.blok;
        QCOMPARE(
            m->dbOra().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_PETA_BLOK")}).toInt(),
            int(blocks.size()));
    }
};

QTEST_MAIN(TestKilledRuns)
#include "test_killedruns.moc"
