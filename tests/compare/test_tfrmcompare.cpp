/*
 * Tests the window that compares tax bills (SPPT) of two years. Each test builds its own TestEnv,
 * seeds bills into its Oracle database with addBill or addSample, and opens the form through
 * Window. The form's controls are driven by object name with QTest, and its messages are captured
 * instead of shown. The checks cover the opening state, key handling, the rows of the comparison
 * grid and their colouring, error reporting, and the workbook written by the export button.
 */
#include "connection.h"
#include "ibmaster.h"
#include "testenv.h"
#include "tfimpspop.h"
#include "tfrmcompare.h"
#include "windowsink.h"
#include "workbookreader.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace pbb;

namespace {

// Inserts one bill under fixed region and block codes, so only the object number and year tell
// bills apart; building area and both NJOP values are the same for every bill.
void addBill(test::TestEnv &env, const QString &year, const QString &urut, double luas, double pbb)
{
    Statement st{
        QStringLiteral(
            "INSERT INTO PBB.SPPT (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT,"),
        QStringLiteral(
            "KD_JNS_OP, THN_PAJAK_SPPT, NM_WP_SPPT, LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT,"),
        QStringLiteral("NJOP_BNG_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT)"),
        QStringLiteral(
            "VALUES ('35', '19', '010', '001', '001', :U, '0', :Y, :N, :L, 36, 50000, 40000, :P)")};
    // The taxpayer name is built from the object number, so the export test can expect "WP 0002"
    // for object 0002.
    st.bind(QStringLiteral("U"), urut)
        .bind(QStringLiteral("Y"), year)
        .bind(QStringLiteral("N"), QStringLiteral("WP ") + urut);
    st.bind(QStringLiteral("L"), luas).bind(QStringLiteral("P"), pbb);
    env.master().dbOra().exec(st);
}

// Five objects of 2024 beside 2023: 0001 the same, 0002 taxed differently, 0003 with another land
// area only, 0004 billed in 2024 only, 0005 billed in 2024 only without tax; 0006 only in 2023.
void addSample(test::TestEnv &env)
{
    addBill(env, QStringLiteral("2024"), QStringLiteral("0001"), 100, 10000);
    addBill(env, QStringLiteral("2023"), QStringLiteral("0001"), 100, 10000);
    addBill(env, QStringLiteral("2024"), QStringLiteral("0002"), 100, 12000);
    addBill(env, QStringLiteral("2023"), QStringLiteral("0002"), 100, 11000);
    addBill(env, QStringLiteral("2024"), QStringLiteral("0003"), 150, 10000);
    addBill(env, QStringLiteral("2023"), QStringLiteral("0003"), 100, 10000);
    addBill(env, QStringLiteral("2024"), QStringLiteral("0004"), 100, 9000);
    // Object 0005 has a tax of 0 and no 2023 bill, which also reads as 0, so its tax due does not
    // differ and its row stays uncoloured.
    addBill(env, QStringLiteral("2024"), QStringLiteral("0005"), 100, 0);
    addBill(env, QStringLiteral("2023"), QStringLiteral("0006"), 100, 5000);
}

// Looks a control up by object name and aborts the whole run with qFatal when it is missing, so a
// renamed control fails at once instead of dereferencing null.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Opens the comparison form on the test environment and records every message the form's sink
// reports instead of showing it.
struct Window
{
    explicit Window(test::TestEnv &env) : form(env.master(), nullptr)
    {
        // The handler captures this, so a Window must stay where it was built; copying or moving
        // it would leave the lambda pointing at the old object.
        form.sink().setMessageHandler([this](const QString &text, RunSink::MessageKind) {
            messages << text;
            // Records whether BtFile is enabled at the moment of each message, so a test can prove
            // the button is disabled while a press is being handled.
            fileEnabledDuringMessage = child<QPushButton>(form, "BtFile")->isEnabled();
        });
        form.show();
        // The form is made the active window so that focusWidget and key clicks in the tests refer
        // to its edits.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QLineEdit *edit(const char *name) { return child<QLineEdit>(form, name); }
    QPushButton *button(const char *name) { return child<QPushButton>(form, name); }
    QTableView *grid() { return child<QTableView>(form, "DBGrid1"); }
    // Returns the display text of column c for every row of the visible grid, top to bottom; for
    // example, column 3 gives the object numbers.
    QStringList column(int c)
    {
        QStringList out;
        const QAbstractItemModel *m = grid()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }

    TFrmCompare form;
    QStringList messages;
    // Starts true, so a check for false passes only after a message really arrived while the
    // button was disabled.
    bool fileEnabledDuringMessage = true;
};

} // namespace

class TestTFrmCompare : public QObject
{
    Q_OBJECT

private slots:
    // "Compare SPPT" on the home screen opens the window modally and is enabled again after it.
    void openedModallyFromTheImportWindow()
    {
        test::TestEnv env;
        TFImpSPOP home(env.master());
        home.show();
        QVERIFY(QTest::qWaitForWindowExposed(&home));
        QPushButton *button = child<QPushButton>(home, "BtSPPT");
        QString seen;
        bool disabledMeanwhile = false;
        // The click runs the dialog in a nested event loop, so this zero-delay timer fires while
        // the dialog is open. It records the title, the first year and the button state, then
        // rejects the dialog so the click can return; any other modal widget is closed so the test
        // cannot hang.
        QTimer::singleShot(0, this, [&]() {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *form = qobject_cast<TFrmCompare *>(modal)) {
                seen = form->windowTitle() + QLatin1Char('|') + child<QLineEdit>(*form, "thn1")->text();
                disabledMeanwhile = !button->isEnabled();
                form->reject();
            } else if (modal) {
                modal->close();
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(seen, QStringLiteral("Compare Data SPPT|") + env.master().currentYear());
        QVERIFY(disabledMeanwhile);
        QVERIFY(button->isEnabled());
    }

    void openingState()
    {
        test::TestEnv env;
        Window w(env);
        QCOMPARE(w.form.windowTitle(), QStringLiteral("Compare Data SPPT"));
        const QString year = env.master().currentYear();
        QCOMPARE(w.edit("thn1")->text(), year);
        // The second year defaults to one before the current year, for example 2024 when the
        // current year is 2025.
        QCOMPARE(w.edit("thn2")->text(), QString::number(year.toInt() - 1));
        const char *edits[] = {"thn1", "thn2", "kec", "kel", "blok", "urut1", "urut2"};
        const int widths[] = {4, 4, 3, 3, 3, 4, 4};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(w.edit(edits[i])->maxLength(), widths[i]);
        for (const char *e : {"kec", "kel", "blok", "urut1", "urut2"})
            QVERIFY(w.edit(e)->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), w.edit("kec"));

        const char *checks[] = {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"};
        const QStringList texts{"LUAS BUMI", "LUAS BANGUNAN", "NJOP BUMI", "NJOP BANGUNAN", "PBB"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(child<QCheckBox>(w.form, checks[i])->text(), texts.at(i));
            QVERIFY(!child<QCheckBox>(w.form, checks[i])->isChecked());
        }
        QCOMPARE(w.button("BtFile")->text(), QStringLiteral("Proses"));
        QCOMPARE(w.button("BtExcel")->text(), QStringLiteral("Excell"));
        QVERIFY(w.button("BtFile")->isEnabled());
        QVERIFY(w.button("BtExcel")->isEnabled());

        QStringList labels;
        for (QLabel *l : w.form.findChildren<QLabel *>())
            labels << l->text();
        for (const char *l : {"TAHUN", "DENGAN TAHUN", "KEC.", "KEL.", "BLOK.", "URUT", "s/d"})
            QVERIFY2(labels.contains(QString::fromLatin1(l)), l);

        for (const char *g : {"DBGrid1", "DBGrid2"}) {
            QTableView *view = child<QTableView>(w.form, g);
            // Both grids share the same 16 columns, starting with KEC. and ending with PBB (2),
            // the tax of the second year.
            QCOMPARE(view->model()->columnCount(), 16);
            QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("KEC."));
            QCOMPARE(view->model()->headerData(15, Qt::Horizontal).toString(), QStringLiteral("PBB (2)"));
            QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
            QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        }
        // The export grid lies outside what the window shows.
        QVERIFY(!w.form.rect().intersects(child<QTableView>(w.form, "DBGrid2")->geometry()));
        // Only the grid built by the comparison lies within the window.
        QVERIFY(w.form.rect().intersects(w.grid()->geometry()));
    }

    void editsTypeUpperCaseAndMoveLikeTab()
    {
        test::TestEnv env;
        Window w(env);
        // Typed letters become upper case, and maxLength 3 drops the fourth character: "a1bc"
        // becomes "A1B".
        QTest::keyClicks(w.edit("kec"), QStringLiteral("a1bc"));
        QCOMPARE(w.edit("kec")->text(), QStringLiteral("A1B"));

        w.edit("thn1")->setFocus();
        // Return, Enter and Down move focus to the next edit and Up moves it back, as the checks
        // below expect.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.edit("thn2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), w.edit("kec"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), w.edit("kel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), w.edit("kec"));
        w.edit("urut1")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.edit("urut2"));
    }

    // A blank second year compares 2024 with 2023 and shows it; rows whose tax due differs
    // are drawn white on red from end to end, the others are not.
    void comparisonAndColouring()
    {
        test::TestEnv env;
        addSample(env);
        Window w(env);
        w.edit("thn1")->setText(QStringLiteral("2024"));
        w.edit("thn2")->clear();
        // The press fills the blank second year with the first year minus one (2024 gives 2023),
        // and the rows come from the first year's bills only, so object 0006 from 2023 is absent.
        QTest::mouseClick(w.button("BtFile"), Qt::LeftButton);
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.button("BtFile")->isEnabled());
        QCOMPARE(w.edit("thn2")->text(), QStringLiteral("2023"));
        QCOMPARE(w.column(3), QStringList({"0001", "0002", "0003", "0004", "0005"}));
        // Amounts are shown with a dot as thousands separator. Columns 15 and 11 show 0 for
        // objects 0004 and 0005, which have no 2023 bill.
        QCOMPARE(w.column(10), QStringList({"10.000", "12.000", "10.000", "9.000", "0"}));
        QCOMPARE(w.column(15), QStringList({"10.000", "11.000", "10.000", "0", "0"}));
        QCOMPARE(w.column(11), QStringList({"100", "100", "100", "0", "0"}));

        // Only a differing tax colours a row: 0002 (12.000 against 11.000) and 0004 (9.000 against
        // 0). Object 0003 differs in land area only.
        const QList<bool> red{false, true, false, true, false};
        QTableView *g = w.grid();
        // The resize puts every column in view, and clearing the selection and current index keeps
        // the highlight from covering the pixels that are sampled.
        w.form.resize(1500, 600); // every column in sight
        QCoreApplication::processEvents();
        g->clearSelection();
        g->setCurrentIndex(QModelIndex());
        g->scrollToTop();
        const QImage image = g->viewport()->grab().toImage();
        for (int r = 0; r < red.size(); ++r) {
            for (int c : {0, 5, 10, 15}) {
                const QModelIndex index = g->model()->index(r, c);
                QCOMPARE(index.data(Qt::BackgroundRole).value<QColor>() == QColor(Qt::red), red.at(r));
                QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::white), red.at(r));
            }
            // Painted: the corner of the first and of the last cell of the row.
            for (int c : {0, 15}) {
                const QRect cell = g->visualRect(g->model()->index(r, c));
                // Sampling two pixels inside the cell's corner avoids the grid lines at its edge.
                QVERIFY(image.rect().contains(cell.topLeft() + QPoint(2, 2)));
                const QColor pixel = image.pixelColor(cell.topLeft() + QPoint(2, 2));
                QCOMPARE(pixel == QColor(Qt::red), red.at(r));
            }
        }

        // A second press starts from an empty list again.
        w.edit("urut1")->setText(QStringLiteral("0002"));
        // With urut1 set to 0002 and urut2 blank, the press copies 0002 into urut2, and the list
        // holds that object alone rather than adding to the earlier rows.
        QTest::mouseClick(w.button("BtFile"), Qt::LeftButton);
        QCOMPARE(w.edit("urut2")->text(), QStringLiteral("0002"));
        QCOMPARE(w.column(3), QStringList({"0002"}));
    }

    void nonNumericFirstYearReportsTheError()
    {
        test::TestEnv env;
        addSample(env);
        Window w(env);
        QTest::mouseClick(w.button("BtFile"), Qt::LeftButton);
        // No bill exists for the current year, so this first press yields no rows and no message.
        QCOMPARE(w.grid()->model()->rowCount(), 0); // the current year has no bills
        w.edit("thn1")->setText(QStringLiteral("20X4"));
        QTest::mouseClick(w.button("BtFile"), Qt::LeftButton);
        QCOMPARE(w.messages, QStringList({"'20X4' bukan bilangan bulat yang sah"}));
        // The handler saw BtFile disabled while the error was reported.
        QVERIFY(!w.fileEnabledDuringMessage);
        QVERIFY(w.button("BtFile")->isEnabled()); // enabled again after the message
    }

    // Each row pairs the ticked check boxes with the object numbers expected in the export. LUAS
    // BUMI gives 0003 (150 against 100) plus 0004 and 0005 (100 against 0). NJOP BANGUNAN gives
    // 0004 and 0005, whose missing 2023 bill gives 0 against 40000.
    void exportOfDifferingRows_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("exported");
        QTest::newRow("nothing ticked") << QStringList{} << QStringList{};
        QTest::newRow("PBB: the red rows") << QStringList{"CheckBox5"} << QStringList{"0002", "0004"};
        QTest::newRow("LUAS BUMI") << QStringList{"CheckBox1"} << QStringList{"0003", "0004", "0005"};
        QTest::newRow("NJOP BANGUNAN") << QStringList{"CheckBox4"} << QStringList{"0004", "0005"};
    }
    void exportOfDifferingRows()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, exported);
        test::TestEnv env;
        addSample(env);
        Window w(env);

        // Before any comparison the list is empty: nothing to export.
        child<QCheckBox>(w.form, "CheckBox5")->setChecked(true);
        QTest::mouseClick(w.button("BtExcel"), Qt::LeftButton);
        QVERIFY(w.form.lastExport().isEmpty());
        child<QCheckBox>(w.form, "CheckBox5")->setChecked(false);

        w.edit("thn1")->setText(QStringLiteral("2024"));
        w.edit("thn2")->setText(QStringLiteral("2023"));
        QTest::mouseClick(w.button("BtFile"), Qt::LeftButton);
        for (const QString &c : ticked)
            child<QCheckBox>(w.form, qPrintable(c))->setChecked(true);
        QTest::mouseClick(w.button("BtExcel"), Qt::LeftButton);
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.button("BtExcel")->isEnabled());
        QTableView *exportGrid = child<QTableView>(w.form, "DBGrid2");
        // The hidden export grid holds exactly the rows that were written; when nothing is ticked
        // it is empty and no file is written.
        QCOMPARE(exportGrid->model()->rowCount(), exported.size());
        if (exported.isEmpty()) {
            QVERIFY(w.form.lastExport().isEmpty());
            return;
        }
        const QString path = w.form.lastExport();
        QVERIFY(QFileInfo::exists(path));
        // The workbook is written under the master's PrintFolder.
        QVERIFY(path.startsWith(env.master().PrintFolder));
        const SheetGrid sheet = WorkbookReader::readFirstSheet(path);
        // The sheet layout is checked: title in row 0, date in row 2, headers in row 3, data from
        // row 4 with the object number in column 3 and the taxpayer name in column 5.
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("Compare Data SPPT"));
        QCOMPARE(sheet.cell(2, 0), QStringLiteral("Per : ") + env.master().ServerDateText);
        QCOMPARE(sheet.cell(3, 0), QStringLiteral("KEC."));
        QCOMPARE(sheet.cell(3, 15), QStringLiteral("PBB (2)"));
        QStringList got;
        for (int r = 4; r < sheet.rowCount(); ++r)
            got << sheet.cell(r, 3);
        QCOMPARE(got, exported);
        QCOMPARE(sheet.cell(4, 5), QStringLiteral("WP ") + exported.first());
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestTFrmCompare)
#include "test_tfrmcompare.moc"
