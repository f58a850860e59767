/*
 * Checks the two key builders of Nop against a real table. The setup inserts the target object and
 * seven rows that each differ from it in exactly one part, numbered by NO_BNG. Each case builds a
 * WHERE condition with tableOrderKey or districtFirstKey, binds the target with the matching bind
 * method, and compares the NO_BNG values it gets back. The key text and the binding must be made
 * with the same columns, alias and first placeholder number. The rows found also check that
 * fromRow reads the target back.
 */
#include "connection.h"
#include "ibmaster.h"
#include "nop.h"
#include "statement.h"
#include "testenv.h"

#include <QTest>
#include <memory>

using namespace pbb;
using pbb::test::TestEnv;

namespace {

// The object every case looks for. None of its seven parts ends in 9, so nearMiss always yields a
// value that differs from it.
const Nop kTarget = Nop::make("35", "18", "010", "020", "030", "0040", "0");

// The target with part `part` (0 province .. 6 kind) changed in its last digit.
Nop nearMiss(int part)
{
    Nop n = kTarget;
    // The pointers are in the order of `part`, so index 0 is the province and 6 the kind, and part
    // must be 0 to 6.
    QString *parts[] = {&n.propinsi, &n.dati2, &n.kecamatan, &n.kelurahan, &n.blok, &n.urut, &n.jenis};
    *parts[part] = parts[part]->left(parts[part]->size() - 1) + QLatin1Char('9');
    return n;
}

} // namespace

// Lets NopColumns serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(pbb::NopColumns)

/// The two key forms on a real table: each compares exactly the parts it names, bound under the
/// names its condition uses, so a swapped or missing part selects a neighbour or nothing.
class TestNop : public QObject
{
    Q_OBJECT

private slots:
    // The object and its seven neighbours, read by every case.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnv>();
        Statement insert{
            QStringLiteral("INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
                           "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG)"),
            QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08)")};
        // Row NO_BNG 0 is the target and row k (1 to 7) is nearMiss(k - 1), so a row's NO_BNG
        // tells which single part it has wrong. The one Statement is rebound before each exec.
        for (int bng = 0; bng <= 7; ++bng) {
            (bng == 0 ? kTarget : nearMiss(bng - 1)).bindTableOrder(insert);
            // P08 carries the row number; the seven parts take the placeholders before it in the
            // VALUES list.
            insert.bind(QStringLiteral("P08"), bng);
            m_env->master().dbOra().exec(insert);
        }
    }

    void keySelectsTheObject_data()
    {
        QTest::addColumn<bool>("districtFirst");
        QTest::addColumn<NopColumns>("columns");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<int>("first");
        // NO_BNG of the rows found: 0 the object itself, 1 to 7 a neighbour differing only in
        // the province, regency, district, village, block, serial or kind.
        QTest::addColumn<QList<int>>("found");

        // The rows with `first` 23 check that the key text and the binding both honour the
        // starting placeholder number, with and without an alias.
        QTest::newRow("table order") << false << NopColumns::All << QString() << 1 << QList<int>{0};
        QTest::newRow("table order, alias, from 23")
            << false << NopColumns::All << QStringLiteral("A") << 23 << QList<int>{0};
        QTest::newRow("table order without kind")
            << false << NopColumns::WithoutKind << QString() << 1 << QList<int>{0, 7};
        QTest::newRow("table order without office")
            << false << NopColumns::WithoutOffice << QString() << 1 << QList<int>{0, 1, 2};
        QTest::newRow("table order without office, alias, from 23")
            << false << NopColumns::WithoutOffice << QStringLiteral("A") << 23 << QList<int>{0, 1, 2};
        QTest::newRow("district first") << true << NopColumns::All << QString() << 1 << QList<int>{0};
        QTest::newRow("district first, alias")
            << true << NopColumns::All << QStringLiteral("A") << 1 << QList<int>{0};
        QTest::newRow("district first without kind")
            << true << NopColumns::WithoutKind << QString() << 1 << QList<int>{0, 7};
        QTest::newRow("district first without office")
            << true << NopColumns::WithoutOffice << QString() << 1 << QList<int>{0, 1, 2};
    }

    void keySelectsTheObject()
    {
        QFETCH(bool, districtFirst);
        QFETCH(NopColumns, columns);
        QFETCH(QString, alias);
        QFETCH(int, first);
        QFETCH(QList<int>, found);

        const QString key =
            districtFirst ? Nop::districtFirstKey(columns, alias) : Nop::tableOrderKey(columns, alias, first);
        // The alias follows the table name after a space, so the alias the key was built with
        // names this table.
        Statement select{QStringLiteral("SELECT * FROM PBB.DAT_NILAI_INDIVIDU") +
                             (alias.isEmpty() ? QString() : QLatin1Char(' ') + alias),
                         QStringLiteral("WHERE ") + key, QStringLiteral("ORDER BY NO_BNG")};
        if (districtFirst)
            kTarget.bindDistrictFirst(select, columns);
        else
            kTarget.bindTableOrder(select, columns, first);
        // ORDER BY NO_BNG puts `got` in ascending order to match the found lists, and puts the
        // target in row 0.
        const Rows rows = m_env->master().dbOra().select(select);

        QList<int> got;
        for (int r = 0; r < rows.size(); ++r)
            got << int(rows.number(r, QStringLiteral("NO_BNG")));
        QCOMPARE(got, found);
        QCOMPARE(Nop::fromRow(rows, 0), kTarget);
        // This overload takes province and regency from its arguments and the other five parts
        // from the row.
        QCOMPARE(Nop::fromRow(QStringLiteral("36"), QStringLiteral("01"), rows, 0),
                 Nop::make("36", "01", "010", "020", "030", "0040", "0"));
    }

private:
    // Created once in initTestCase and kept for every case.
    std::unique_ptr<TestEnv> m_env;
};

QTEST_GUILESS_MAIN(TestNop)
#include "test_nop.moc"
