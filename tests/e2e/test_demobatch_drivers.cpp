// The survey batch of one demo office, three times: with the national schema in the embedded
// store (QSQLITE), on the PostgreSQL server of PBB_PG_HOST (QPSQL) and on that server through
// QODBC and PostgreSQL's ODBC driver, reached by a data source of a temporary odbc.ini. The same
// seed and year give the same office and the same sample workbooks, so the three runs of
// scripts/demo-batch.sh (import SPOP and LSPOP, transfer with valuation and bills, print, compare
// and export) must end alike: every column of every bill and of the rows the run writes, the
// printed pages, the comparison and its workbook, and the batch's own summary.
#include "connection.h"
#include "demooffice.h"
#include "errors.h"
#include "ibmaster.h"
#include "numericvariant.h"
#include "runsink.h"
#include "settings.h"
#include "setup.h"
#include "sheetgrid.h"
#include "testenv.h"
#include "workbookreader.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <numeric>

using namespace pbb;

namespace {

using Finished = test::ToolRun;

// One value as text that reads the same whatever driver fetched it: numbers by value, dates in
// ISO form, texts trimmed. A timestamp keeps its day only: the bill's issue and print stamps
// are the clock of the run that wrote them, and the three runs follow one another.
QString normalized(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(Qt::ISODate);
    if (isNumericVariant(v))
        return QString::number(v.toDouble(), 'f', 4);
    // SQLite keeps dates and timestamps as ISO texts.
    static const QRegularExpression isoStamp(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d)([T ]\\d\\d:\\d\\d.*)?$"));
    const QString text = v.toString().trimmed();
    const auto m = isoStamp.match(text);
    return m.hasMatch() ? m.captured(1) : text;
}

// Every row of a table, each as "COLUMN=value|…" in a fixed column order, sorted.
QStringList tableRows(Connection &c, const QString &table)
{
    const Rows rows = c.select(Statement{QStringLiteral("SELECT * FROM ") + table});
    QStringList columns = rows.columns();
    for (QString &col : columns)
        col = col.toUpper();
    QList<int> order(columns.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return columns.at(a) < columns.at(b); });
    QStringList out;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        for (int i : order)
            cells << columns.at(i) + QLatin1Char('=') + normalized(rows.value(r, i));
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The first line where two lists part, for a message that shows the difference.
QByteArray firstDifference(const QStringList &a, const QStringList &b)
{
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            return QStringLiteral("row %1:\n  %2\n  %3").arg(i).arg(a.at(i), b.at(i)).toUtf8();
    return QStringLiteral("%1 rows against %2").arg(a.size()).arg(b.size()).toUtf8();
}

struct Office
{
    QString driver;
    QTemporaryDir dir;
    QString pgDatabase;
    Finished batch;

    QString ini() const { return dir.path() + QStringLiteral("/pbb-import.ini"); }
    QString exe() const { return dir.path() + QStringLiteral("/pbb-import"); }
    // The folder's own path stands in every file name the batch prints; without it the three
    // outputs compare as they are.
    QString local(QString text) const { return text.replace(dir.path(), QStringLiteral("<folder>")); }
};

void writeIni(const Office &o, const QString &driver)
{
    const QString db = o.dir.path() + QStringLiteral("/PBB-IMPORT.GDB");
    QString text = QStringLiteral("[Database]\nBASDAT=%1\nTRANSFER=%1\nDEREVIV=%1\nCetak=%2/CETAK PELAYANAN\n"
                                  "[Data]\nORACLE=ON\nNATIONAL DRIVER=%3\n")
                       .arg(db, o.dir.path(), driver);
    if (driver == QLatin1String("QSQLITE"))
        text += QStringLiteral("NATIONAL DATABASE=%1/PBB-NASIONAL.DB\n").arg(o.dir.path());
    else if (driver == QLatin1String("QPSQL"))
        text += QStringLiteral("NATIONAL DATABASE=%1\nNATIONAL HOST=%2\nNATIONAL USER=postgres\n")
                    .arg(o.pgDatabase, test::pgHost());
    else
        text += QStringLiteral("NATIONAL DATABASE=%1;Database=%2\nNATIONAL USER=postgres\n")
                    .arg(test::odbcDataSource(), o.pgDatabase);
    text += QStringLiteral("[Office]\nKD_PROPINSI=35\nKD_DATI2=19\n");
    QFile f(o.ini());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("cannot write ") + o.ini());
    f.write(text.toUtf8());
}

} // namespace

class TestDemoBatchDrivers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (test::pgHost().isEmpty())
            QFAIL("PBB_PG_HOST is not set: it must name the socket folder of a PostgreSQL server "
                  "(scripts/test starts one)");
        m_year = QDate::currentDate().year();
        for (const char *driver : {"QSQLITE", "QPSQL", "QODBC"}) {
            auto o = std::make_unique<Office>();
            o->driver = QString::fromLatin1(driver);
            QVERIFY(o->dir.isValid());
            try {
                if (o->driver != QLatin1String("QSQLITE")) {
                    o->pgDatabase = test::createPgDatabase();
                    // setup makes no schema through ODBC (on an office's Oracle server that is
                    // the administrator's work): it is made directly on the server first.
                    writeIni(*o, QStringLiteral("QPSQL"));
                    Setup(Settings::load(o->ini(), o->exe())).prepareNational();
                }
                writeIni(*o, o->driver);
                DemoOptions d;
                d.iniPath = o->ini();
                d.thisYear = m_year;
                d.objects = 300;
                d.sampleObjects = 12;
                RecordingSink sink;
                buildDemoOffice(d, sink);
            } catch (const Error &e) {
                QFAIL(qPrintable(o->driver + QStringLiteral(": ") + e.message()));
            }
            o->batch = test::runCommand(QStringLiteral("bash"),
                                        {QStringLiteral(PBB_SOURCE_DIR "/scripts/demo-batch.sh"),
                                         QStringLiteral(PBB_PROGRAM), o->ini()},
                                        900000);
            m_offices.push_back(std::move(o));
        }
    }

    void cleanupTestCase()
    {
        for (const auto &o : m_offices)
            if (!o->pgDatabase.isEmpty())
                test::dropPgDatabase(o->pgDatabase);
    }

    void batchesRunAndSayTheSame()
    {
        for (const auto &o : m_offices)
            QVERIFY2(o->batch.code == 0,
                     qPrintable(o->driver + QStringLiteral(":\n") + o->batch.out + o->batch.err));
        const QString first = m_offices.front()->local(m_offices.front()->batch.out);
        QVERIFY2(first.contains(QStringLiteral("SPPT ditulis: 12,")), qPrintable(first));
        for (const auto &o : m_offices)
            QCOMPARE(o->local(o->batch.out), first);
    }

    // Bills, and the national and local rows the transfer wrote, column by column.
    void sameRowsEverywhere_data()
    {
        QTest::addColumn<bool>("national");
        QTest::addColumn<QString>("table");
        for (const char *t : {"PBB.SPPT", "PBB.DAT_OBJEK_PAJAK", "PBB.DAT_SUBJEK_PAJAK", "PBB.DAT_OP_BUMI",
                              "PBB.DAT_OP_BANGUNAN", "PBB.DAT_SUBJEK_PAJAK_NJOPTKP"})
            QTest::newRow(t) << true << QString::fromLatin1(t);
        for (const char *t : {"SPPT", "DAT_OBJEK_PAJAK", "DAT_OP_BUMI", "DAT_OP_BANGUNAN"})
            QTest::newRow(t) << false << QString::fromLatin1(t);
    }
    void sameRowsEverywhere()
    {
        QFETCH(bool, national);
        QFETCH(QString, table);
        QStringList reference;
        for (const auto &o : m_offices) {
            IBMaster m(o->ini(), o->exe(), [](const QString &msg) { qWarning("%s", qPrintable(msg)); });
            const QStringList rows = tableRows(national ? m.dbOra() : m.basdat(), table);
            if (o == m_offices.front()) {
                reference = rows;
                QVERIFY2(!rows.isEmpty(), qPrintable(table));
                continue;
            }
            QVERIFY2(rows == reference, qPrintable(o->driver + QStringLiteral(" against QSQLITE, ") +
                                                   QString::fromUtf8(firstDifference(rows, reference))));
        }
    }

    // This year's bills, the valued buildings and land among them.
    void billsOfTheBatchAreThere()
    {
        for (const auto &o : m_offices) {
            IBMaster m(o->ini(), o->exe(), {});
            Statement st{
                QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:Y AND NJOP_BUMI_SPPT>0")};
            st.bind(QStringLiteral("Y"), QString::number(m_year + 1));
            QVERIFY2(m.dbOra().scalar(st).toInt() == 12, qPrintable(o->driver));
        }
    }

    void samePrints()
    {
        QString reference;
        for (const auto &o : m_offices) {
            const QString pdf = o->dir.path() + QStringLiteral("/SPPT_%1.pdf").arg(m_year + 1);
            const Finished text = test::runCommand(QStringLiteral("pdftotext"),
                                                   {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            QVERIFY2(text.code == 0, qPrintable(o->driver + text.err));
            QVERIFY(text.out.contains(QStringLiteral("%1").arg(m_year + 1)));
            if (reference.isEmpty())
                reference = text.out;
            else
                QVERIFY2(text.out == reference, qPrintable(o->driver));
        }
    }

    void sameComparison()
    {
        QString referenceLog;
        QList<QStringList> referenceBook;
        for (const auto &o : m_offices) {
            QFile log(o->dir.path() + QStringLiteral("/log/compare.log"));
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QString text = o->local(QString::fromUtf8(log.readAll()));
            QVERIFY(text.contains(QStringLiteral("Baris beda")));
            const QString book =
                o->dir.path() + QStringLiteral("/BEDA_%1_%2.xlsx").arg(m_year + 1).arg(m_year);
            QList<QStringList> cells;
            if (QFile::exists(book)) {
                const SheetGrid grid = WorkbookReader::readFirstSheet(book);
                for (int r = 0; r < grid.rowCount(); ++r) {
                    QStringList row;
                    for (int c = 0; c < grid.columnCount(); ++c)
                        row << grid.cell(r, c);
                    cells << row;
                }
            }
            if (o == m_offices.front()) {
                referenceLog = text;
                referenceBook = cells;
                continue;
            }
            QCOMPARE(text, referenceLog);
            QVERIFY2(cells == referenceBook, qPrintable(o->driver));
        }
    }

private:
    int m_year = 0;
    std::vector<std::unique_ptr<Office>> m_offices;
};

QTEST_GUILESS_MAIN(TestDemoBatchDrivers)
#include "test_demobatch_drivers.moc"
