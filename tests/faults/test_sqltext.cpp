// Cell texts made to look like SQL reach the staging table as plain text: quotes, semicolons,
// comment marks, statements, and texts that look like the program's own parameter names. The
// workbook goes through the program itself, from reading to staging.

#include "faultoffice.h"
#include "xlsxfixture.h"

#include <QTest>

using namespace pbb;
using namespace pbb::test;

namespace {

const QString kYear = QStringLiteral("2026");

/// Texts of at most 30 characters (the width of the name and address columns).
const QStringList kTexts{
    QStringLiteral("'; DROP TABLE SPPT_LSPOP; --"), QStringLiteral("O'BRIEN \"X\" ; --"),
    QStringLiteral("/* komentar */ SELECT 1"),      QStringLiteral("1' OR '1'='1"),
    QStringLiteral("x'); DELETE FROM ASPASS; --"),  QStringLiteral(":P01 :PNM_WP ? ?? :1"),
    QStringLiteral("\\' \\\" `` %_ ;; */ /*"),      QStringLiteral("COMMIT; ROLLBACK; --'"),
};

/// The text cells of the SPOP sheet that are staged as they are, with their staged column.
const QList<QPair<int, const char *>> kColumns{
    {14, "NM_WP"},        // O
    {15, "JALAN_WP"},     // P
    {18, "KELURAHAN_WP"}, // S
    {19, "KOTA_WP"},      // T
    {20, "JALAN_OP"},     // U
};

} // namespace

class TestSqlText : public QObject
{
    Q_OBJECT

private slots:
    void sqlLookingCellsAreStagedAsText()
    {
        TestEnv env;
        const int users =
            env.master().dereviv().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM ASPASS")}).toInt();
        env.closeMaster();

        // Row k carries text k in every text column, shifted so no column holds the same text
        // in every row.
        FixtureSheet s;
        s.rows << spopHeading();
        for (int k = 0; k < kTexts.size(); ++k) {
            FixtureRow row =
                spopRow(kYear, "010", "002", "003", QStringLiteral("%1").arg(k + 1, 4, 10, QLatin1Char('0')),
                        "0", kTexts.at(k));
            for (int c = 0; c < kColumns.size(); ++c)
                row[kColumns.at(c).first] = kTexts.at((k + c) % kTexts.size());
            s.rows << row;
        }
        const QString book = env.dir() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(book, s));

        const ProgramRun r = runProgram({QStringLiteral("--config"), env.iniPath(), QStringLiteral("import"),
                                         QStringLiteral("SPOP"), book});
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.describe()));
        // The log shows the names as they are.
        for (int k = 0; k < kTexts.size(); ++k)
            QVERIFY2(
                r.outLines().contains(
                    QStringLiteral("Proses NOP.010.002.003.%1.0 - ").arg(k + 1, 4, 10, QLatin1Char('0')) +
                    kTexts.at(k)),
                qPrintable(r.out));

        const Rows rows = env.master().transfer().select(
            Statement{QStringLiteral("SELECT * FROM SPPT_LSPOP ORDER BY NO_URUT")});
        QCOMPARE(rows.size(), int(kTexts.size()));
        for (int k = 0; k < kTexts.size(); ++k)
            for (int c = 0; c < kColumns.size(); ++c)
                QCOMPARE(rows.text(k, QLatin1String(kColumns.at(c).second)),
                         kTexts.at((k + c) % kTexts.size()));
        // The staged name also reached the column the staging procedure derives from it.
        for (int k = 0; k < kTexts.size(); ++k)
            QCOMPARE(rows.text(k, QStringLiteral("KNAMA_LGKP")), kTexts.at(k));
        QCOMPARE(
            env.master().dereviv().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM ASPASS")}).toInt(),
            users);
    }
};

QTEST_MAIN(TestSqlText)
#include "test_sqltext.moc"
