/*
 * Drives the executed-process window TFrmEkse_TETAP by clicks, each test on its own TestEnv: the
 * state it opens in and the check boxes that unlock its filters, the search over staged SPOP rows
 * of years after the current one, the run that transfers what was listed and then opens the
 * printing, and the "Langsung SPPT" run that bills objects an earlier run left unbilled. Rows are
 * staged before the window is built. Messages are caught by a handler on the window's sink and the
 * printing opener is swapped for a lambda, so every outcome can be checked without dialogs or a
 * printing window.
 */
#include "ibmaster.h"
#include "importruns.h"
#include "sheetrows.h"
#include "testenv.h"
#include "tfrmekse_tetap.h"
#include "windowsink.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace pbb;
using pbb::test::spopKeyCells;
using pbb::test::stageCells;
using pbb::test::TestEnv;

namespace {

// Stages a single SPOP key row for the given tax year and NO_URUT with the subject name BUDI;
// calls differing only in NO_URUT give distinct objects.
void stageOne(TestEnv &env, const QString &year, const QString &urut)
{
    stageCells(env, ImportCategory::Spop, {spopKeyCells(year, urut, QStringLiteral("BUDI"))});
}

} // namespace

class TestEkseWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensInItsDesignedState()
    {
        TestEnv env;
        TFrmEkse_TETAP w(env.master());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Executed Proccess"));
        QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
        QCOMPARE(w.Edit6->text(), env.master().currentYear());
        QCOMPARE(w.Edit10->text(), env.master().currentYear());
        // The start date follows the server clock of the master, not the local clock.
        QCOMPARE(w.tgl_a->date(), env.master().ServerDate.date());
        // The date range and the filter edit stay disabled until their check boxes are ticked.
        QVERIFY(!w.tgl_a->isEnabled());
        QVERIFY(!w.tgl_b->isEnabled());
        QVERIFY(!w.Edit1->isEnabled());
        QCOMPARE(w.LbJam->text(), QStringLiteral("00:00:00"));

        // Ticking CheckBox1 enables both Edit1 and nopel and moves the focus to Edit6.
        QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
        QVERIFY(w.Edit1->isEnabled());
        QVERIFY(w.nopel->isEnabled());
        QVERIFY(w.Edit6->hasFocus());
        QTest::mouseClick(w.CheckBox5, Qt::LeftButton);
        QVERIFY(w.tgl_a->isEnabled());
        // Filter edits force upper case.
        w.Edit1->setFocus();
        QTest::keyClicks(w.Edit1, QStringLiteral("ab"));
        QCOMPARE(w.Edit1->text(), QStringLiteral("AB"));
    }

    void searchListsTheStagedRowsOfLaterYears()
    {
        TestEnv env;
        // Only rows staged for a year after the current one are found by the search; the current
        // year's row is the control.
        const int next = env.master().currentYear().toInt() + 1;
        stageOne(env, QString::number(next), QStringLiteral("0001"));
        stageOne(env, QString::number(next), QStringLiteral("0002"));
        stageOne(env, env.master().currentYear(), QStringLiteral("0003")); // this year: not listed
        TFrmEkse_TETAP w(env.master());
        QStringList messages;
        // Collecting messages in a list turns a "nothing found" notice into a value the test can
        // compare.
        w.sink().setMessageHandler([&](const QString &t, RunSink::MessageKind) { messages << t; });
        w.show();
        QTest::mouseClick(w.BtCari, Qt::LeftButton);
        // Two rows: 0001 and 0002 of next year, while 0003 of this year is left out.
        QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
        QVERIFY(messages.isEmpty());
        QVERIFY(w.BtCari->isEnabled());
        // The printing would list the two objects found.
        QCOMPARE(w.printSelection().staged.size(), 2);
        QVERIFY(w.printSelection().fromExecuted);

        // A search that finds nothing says so and keeps the print selection of the last one.
        QTest::mouseClick(w.cbJadi, Qt::LeftButton);
        // With cbJadi ticked, neither of the two rows is found.
        QTest::mouseClick(w.BtCari, Qt::LeftButton);
        QCOMPARE(messages, QStringList{QStringLiteral("Data tidak ditemukan...")});
        QCOMPARE(w.printSelection().staged.size(), 2);

        // Nothing listed: nothing to export.
        messages.clear();
        // The grid is empty after the last search, so the export refuses.
        QTest::mouseClick(w.BtExcel, Qt::LeftButton);
        QCOMPARE(messages, QStringList{QStringLiteral("Mboten wonten ingkang dipun Transfer......?????")});
    }

    void runTransfersAndReenablesTheButton()
    {
        TestEnv env;
        const int next = env.master().currentYear().toInt() + 1;
        stageOne(env, QString::number(next), QStringLiteral("0001"));
        TFrmEkse_TETAP w(env.master());
        QStringList messages;
        w.sink().setMessageHandler([&](const QString &t, RunSink::MessageKind) { messages << t; });
        int printings = 0;
        // The opener runs at the moment the run hands over to printing, so these checks see the
        // selection the run passes on.
        w.setPrintingOpener([&](QWidget *, const PrintSelection &selection) {
            // The object found before the run marked its staged row.
            QVERIFY(selection.fromExecuted);
            QCOMPARE(selection.staged.size(), 1);
            ++printings;
        });
        w.show();
        // Nothing listed yet: the run does not start.
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        // Pressing Proses before any search gives the same notice as a search that finds nothing.
        QCOMPARE(messages, QStringList{QStringLiteral("Data tidak ditemukan...")});

        QTest::mouseClick(w.BtCari, Qt::LeftButton);
        // CheckBox4 is ticked for this run; the run then opens the printing once, as checked
        // below.
        w.CheckBox4->setChecked(true);
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        // The button is enabled again once the run has finished.
        QVERIFY(w.BtOke->isEnabled());
        QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("FINISH ALL DATA Time. ")));
        // FUPD=1 on the one staged row is the mark that it was transferred.
        QCOMPARE(
            env.master().transfer().scalar(Statement{"SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"}).toInt(),
            1);
        QCOMPARE(printings, 1);
    }

    // An object an earlier run transferred without its bill is billed by "Proses" with
    // "Langsung SPPT" ticked even when the search lists nothing left to transfer.
    void langsungSpptBillsEarlierObjectsWithNothingListed()
    {
        TestEnv env;
        const int next = env.master().currentYear().toInt() + 1;
        stageOne(env, QString::number(next), QStringLiteral("0001"));
        TFrmEkse_TETAP w(env.master());
        QStringList messages;
        w.sink().setMessageHandler([&](const QString &t, RunSink::MessageKind) { messages << t; });
        // A no-op opener keeps the printing window from opening.
        w.setPrintingOpener([](QWidget *, const PrintSelection &) {});
        w.show();
        QTest::mouseClick(w.BtCari, Qt::LeftButton);
        QCOMPARE(w.DBGrid1->model()->rowCount(), 1);
        QTest::mouseClick(w.BtOke, Qt::LeftButton); // transferred, no bill asked for
        QCOMPARE(
            env.master().transfer().scalar(Statement{"SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"}).toInt(),
            1);
        QTest::mouseClick(w.BtCari, Qt::LeftButton);
        // The transferred row is not listed by a later search.
        QCOMPARE(w.DBGrid1->model()->rowCount(), 0);

        messages.clear();
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        // Without CheckBox2 an empty list still stops the run.
        QCOMPARE(messages, QStringList{QStringLiteral("Data tidak ditemukan...")});

        messages.clear();
        // CheckBox2 is the "Langsung SPPT" box: with it ticked, the run goes on even though
        // nothing is listed.
        w.CheckBox2->setChecked(true);
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        QVERIFY2(!messages.contains(QStringLiteral("Data tidak ditemukan...")),
                 qPrintable(messages.join('|')));
        const QString log = w.Memo1->toPlainText();
        // The log names the step for bills left behind and counts the one object transferred
        // earlier.
        QVERIFY2(log.contains(QStringLiteral("SPPT TERTINGGAL.")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Objek dari proses sebelumnya yang belum ber-SPPT: 1")),
                 qPrintable(log));
        QVERIFY(w.BtOke->isEnabled());
    }
};

// QTEST_MAIN rather than the GUI-less form, since the tests show widgets and need a QApplication.
QTEST_MAIN(TestEkseWindow)
#include "test_ekse_window.moc"
