/*
 * Drives the mass-printing window TFrmCetakMassal_Ttp through its widgets with QTest. The Window
 * wrapper installs handlers that record message boxes, questions, previews and designer requests
 * into lists, so the tests check those lists and no dialog ever blocks. The helpers stage SPOP
 * rows, seed bills, places, books and tariffs, and copy the built-in report templates into
 * PrintFolder. CheckBox4 switches between selection mode, where a list is built from a search, a
 * workbook or the add button, and filter mode, where BtOke reads bills by the typed codes. The
 * last test opens the window from TFrmEkse_TETAP after a run.
 */
#include "gridexport.h"
#include "importruns.h"
#include "printfixture.h"
#include "reportfiles.h"
#include "reporttemplate.h"
#include "selection.h"
#include "selectionlist.h"
#include "sheetrows.h"
#include "tfrmcetakmassal_ttp.h"
#include "tfrmekse_tetap.h"
#include "windowsink.h"
#include "workbookreader.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace pbb;
using pbb::test::BillSpec;
using pbb::test::spopKeyCells;
using pbb::test::stageCells;
using pbb::test::TestEnv;

namespace {

// A window under test whose message boxes and questions are recorded instead of shown.
struct Window
{
    // The printing window is opened from the executed-process window.
    explicit Window(TestEnv &env, PrintSelection selection = {.fromExecuted = true, .staged = {}})
        : w(env.master(), std::move(selection))
    {
        // Messages of every kind go to one list, so the tests can compare exact texts.
        w.sink().setMessageHandler([this](const QString &t, RunSink::MessageKind) { messages << t; });
        // Each question is recorded and answered with `answer`, which is yes unless a test changes
        // it.
        w.sink().setAskHandler([this](const QString &t) {
            questions << t;
            return answer;
        });
        // The preview records the template path, its first-page height and the row count instead
        // of showing a report.
        w.setPreviewOpener([this](const ReportTemplate &tpl, const ReportRows &rows) {
            previewed << tpl.path();
            previewHeight = tpl.firstPageHeight();
            previewRows = int(rows.size());
        });
        w.setDesignerOpener([this](const QString &path) { designed << path; });
        w.show();
        // An active window is needed for the focus and key tests below.
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window not active");
    }
    // Empty lines are skipped, so the memo compares as a list of its non-empty entries.
    QStringList memo() const { return w.Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    TFrmCetakMassal_Ttp w;
    QStringList messages, questions, previewed, designed;
    double previewHeight = 0;
    int previewRows = 0;
    bool answer = true;
};

// Stages one object of `year` through the SPOP import, as the office does.
void stage(TestEnv &env, const QString &year, const QString &urut, const QString &name)
{
    // One SPOP row keyed by year and serial is staged.
    stageCells(env, ImportCategory::Spop, {spopKeyCells(year, urut, name)});
}

// Two staged objects of 2024 (0001 with bills of kinds 0 and 1, 0002 without a bill), read as
// the executed-process window's search reads the print selection.
PrintSelection searchedSelection(TestEnv &env)
{
    stage(env, "2024", "0001", "BUDI");
    stage(env, "2024", "0002", "SITI");
    // Serial 0001 gets bills of kinds 0 and 1, while 0002 stays without a bill.
    BillSpec b;
    test::addBill(env, b);
    b.jns = "1";
    b.name = QStringLiteral("JENIS SATU");
    test::addBill(env, b);
    SelectionFilter f;
    f.terpilih = true;
    f.year = QStringLiteral("2024");
    // selectStaged reads the chosen 2024 staged rows from the transfer connection, as the search
    // does.
    return {.fromExecuted = true,
            .staged = selectStaged(env.master().transfer(), f, SelectionPurpose::PrintSelection,
                                   env.master().currentYear())};
}

void threeBills(TestEnv &env)
{
    // Places, books and tariffs are needed for lookups, book limits and printing; the three
    // default bills 0001 to 0003 share the block.
    test::addPlaces(env);
    test::addBooks(env);
    test::addTariffs(env);
    for (int i = 1; i <= 3; ++i) {
        BillSpec b;
        b.urut = QStringLiteral("000%1").arg(i);
        test::addBill(env, b);
    }
}

void installTemplates(TestEnv &env)
{
    // QFile::copy does not overwrite an existing file, so this helper runs at most once per
    // environment.
    QVERIFY(QDir().mkpath(env.master().PrintFolder));
    for (const QString &name : reportDefaultTemplateNames())
        QVERIFY(
            QFile::copy(reportBuiltInTemplatePath(name), env.master().PrintFolder + QLatin1Char('/') + name));
}

void filterMode(TFrmCetakMassal_Ttp &w, const QString &urut1 = {}, const QString &urut2 = {})
{
    // Unchecking CheckBox4 leaves selection mode, and the codes match the fixture bills.
    w.CheckBox4->setChecked(false);
    w.thn->setText("2024");
    w.kec->setText("010");
    w.kel->setText("002");
    w.blok->setText("003");
    w.urut1->setText(urut1);
    w.urut2->setText(urut2);
}

} // namespace

class TestCetakMassalWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensInSelectionMode()
    {
        TestEnv env;
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Aplikasi Cetak Masal"));
        // The memo's second line reports that no SPOP rows were given.
        QCOMPARE(t.memo(), QStringList({"Info Proses...", "QUERY SPOP mboten wonten..."}));
        QVERIFY(t.messages.isEmpty());
        QCOMPARE(w.thn->text(), env.master().currentYear());
        QCOMPARE(w.tgl_cetak->date(), env.master().ServerDate.date());
        QCOMPARE(w.tgl_cetak->displayFormat(), QStringLiteral("dd-MM-yyyy"));
        QCOMPARE(w.Psize->value(), 200.0);
        // The book box offers fifteen entries, from "1" at index 0 to "5" at index 14.
        QCOMPARE(w.CbBuku->count(), 15);
        QCOMPARE(w.CbBuku->currentText(), QStringLiteral("1"));
        QCOMPARE(w.CbBuku->itemText(14), QStringLiteral("5"));
        QCOMPARE(w.opsiItems->checkedButton()->text(), QStringLiteral("TUNGGAL"));
        QCOMPARE(w.KertasItems->checkedButton()->text(), QStringLiteral("Model 1"));
        QCOMPARE(w.opsi->title(), QStringLiteral("Opsi Cetak"));
        QCOMPARE(w.Kertas->title(), QStringLiteral("Model Kertas"));
        // Selection mode.
        QVERIFY(w.CheckBox4->isChecked());
        // In selection mode, "&Proses" is disabled while the add and import buttons are available.
        QVERIFY(!w.BtOke->isEnabled());
        QVERIFY(w.BtInput->isVisible() && w.BtInput->isEnabled());
        QVERIFY(w.BtOkeX->isEnabled());
        QVERIFY(w.PnlTower->isEnabled());
        QVERIFY(w.BtDesign->isVisible());
        QVERIFY(!w.Pbar->isVisible());
        QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
        // Column 5 of the selection grid holds the taxpayer name, which the later checks rely on.
        QCOMPARE(w.DBGrid1->model()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("NAMA WP"));
        QCOMPARE(w.DBGrid2->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("TAHUN"));
        // The allowance button and the workbook grid lie beyond the window's edges.
        QVERIFY(!w.rect().intersects(w.BtNjoptkp->geometry()));
        // BtNjoptkp lies outside the visible area, so later tests reach it with click() rather
        // than a mouse click.
        QVERIFY(!w.rect().intersects(w.DBGrid2->geometry()));
        QCOMPARE(w.BtNjoptkp->text(), QStringLiteral("Generated NJOPTKP>0 u/ Luas=0"));
        QCOMPARE(w.Panel1->palette().color(QPalette::Window), QColor(0, 64, 0));
        // Codes are typed in upper case, at most their width.
        w.blok->setFocus();
        // The block field upper-cases its input and takes three characters, so "ab12" becomes
        // "AB1".
        QTest::keyClicks(w.blok, QStringLiteral("ab12"));
        QCOMPARE(w.blok->text(), QStringLiteral("AB1"));
    }

    void panelColourSaysWhereItWasOpenedFrom_data()
    {
        QTest::addColumn<bool>("fromExecuted");
        QTest::addColumn<QColor>("panel");
        // Opened from the executed-process window, the panel is dark green; from elsewhere it is
        // dark red.
        QTest::newRow("executed-process window") << true << QColor(0, 64, 0);
        QTest::newRow("elsewhere") << false << QColor(128, 0, 0);
    }
    void panelColourSaysWhereItWasOpenedFrom()
    {
        QFETCH(bool, fromExecuted);
        QFETCH(QColor, panel);
        TestEnv env;
        Window t(env, {.fromExecuted = fromExecuted, .staged = {}});
        QCOMPARE(t.w.Panel1->palette().color(QPalette::Window), panel);
    }

    void opensWithTheObjectsTheSearchFound()
    {
        TestEnv env;
        const PrintSelection selection = searchedSelection(env);
        const QString s1 = selection.staged.text(0, "SUBJEK_PAJAK_ID");
        const QString s2 = selection.staged.text(1, "SUBJEK_PAJAK_ID");
        Window t(env, selection);
        // The memo reports, for each staged subject, whether a bill exists for it.
        QCOMPARE(t.memo(),
                 QStringList({"Info Proses...", "QUERY SPOP wonten...", "ORACLE : " + s1 + " wonten.",
                              "ORACLE : " + s2 + " mboten wonten."}));
        // Only 0001 is listed, because 0002 has no bill.
        QCOMPARE(t.w.selectionList().size(), 1);
        QAbstractItemModel *grid = t.w.DBGrid1->model();
        QCOMPARE(grid->data(grid->index(0, 3)).toString(), QStringLiteral("0001"));
        QCOMPARE(grid->data(grid->index(0, 4)).toString(), QStringLiteral("0")); // lowest kind only
        QCOMPARE(grid->data(grid->index(0, 5)).toString(), QStringLiteral("BUDI SANTOSO"));
        QCOMPARE(t.w.selectionList().at(0).QR2CODE,
                 QStringLiteral("http://pbb.torvankab.go.id/x?yz=240100020030001"));

        // "Proses &Import !!!" prints the list; Delete in either grid takes the current row out.
        QTest::mouseClick(t.w.BtOkeX, Qt::LeftButton);
        // The one listed bill gives one print row.
        QCOMPARE(t.w.printRowCount(), 1);
        QCOMPARE(t.memo().last(), QStringLiteral("Jumlah Data : 1 Data."));
        // Both grids show the same list, so Delete in DBGrid2 removes the row from it.
        QTest::keyClick(t.w.DBGrid2, Qt::Key_Delete);
        QCOMPARE(t.w.selectionList().size(), 0);
        QTest::keyClick(t.w.DBGrid1, Qt::Key_Delete); // empty list: nothing happens
        QCOMPARE(t.w.selectionList().size(), 0);
        // An empty list: the message, and the print list of the last run stays.
        QTest::mouseClick(t.w.BtOkeX, Qt::LeftButton);
        // An empty list only shows the message and leaves the previous print list in place.
        QCOMPARE(t.messages, QStringList{"Data tidak ditemukan..."});
        QCOMPARE(t.w.printList().size(), 1);
    }

    // The add button shows only in selection mode; the fields around it must not move when it comes
    // and goes, or a typed code ends up under the mouse of another field.
    void fieldsKeepTheirPlacesAcrossModes()
    {
        // Places are keyed by object name, or by class and label text for unnamed widgets, so
        // every field has a stable key in both modes.
        TestEnv env;
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        const auto places = [&w] {
            // Activating the layout first gives current geometry after a mode switch.
            w.Panel1->layout()->activate();
            QMap<QString, QRect> at;
            for (QWidget *c : w.Panel1->findChildren<QWidget *>()) {
                // BtInput is left out because it is the one widget expected to appear and
                // disappear.
                if (c == w.BtInput || !c->isVisibleTo(&w))
                    continue;
                const QString key =
                    c->objectName().isEmpty()
                        ? QString::fromLatin1(c->metaObject()->className()) + QLatin1Char(':') +
                              (qobject_cast<QLabel *>(c) ? qobject_cast<QLabel *>(c)->text() : QString())
                        : c->objectName();
                at.insert(key, QRect(c->mapTo(&w, QPoint(0, 0)), c->size()));
            }
            return at;
        };
        QVERIFY(w.CheckBox4->isChecked() && w.BtInput->isVisible());
        const QMap<QString, QRect> selection = places();
        QVERIFY(selection.contains(QStringLiteral("urut2")));
        QVERIFY(selection.contains(QStringLiteral("QLabel:S/D")));

        QTest::mouseClick(w.CheckBox4, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(!w.BtInput->isVisible());
        const QMap<QString, QRect> filtering = places();
        // The same widgets are visible in both modes, and each must keep its rectangle.
        QCOMPARE(filtering.keys(), selection.keys());
        for (auto it = selection.cbegin(); it != selection.cend(); ++it)
            QVERIFY2(filtering.value(it.key()) == it.value(), qPrintable(it.key()));

        QTest::mouseClick(w.CheckBox4, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Switching back restores exactly the first layout.
        QCOMPARE(places(), selection);
    }

    void modeSwitchesAndCancel()
    {
        TestEnv env;
        Window t(env, searchedSelection(env));
        TFrmCetakMassal_Ttp &w = t.w;
        // The searched selection starts with one row.
        QCOMPARE(w.selectionList().size(), 1);
        QTest::mouseClick(w.CheckBox4, Qt::LeftButton); // to filter mode
        QVERIFY(w.BtOke->isEnabled());
        QVERIFY(!w.BtOkeX->isEnabled());
        QVERIFY(!w.BtInput->isVisible());
        QVERIFY(!w.BtInput->isEnabled());
        QCOMPARE(w.selectionList().size(), 0);          // every change of mode empties the list
        QTest::mouseClick(w.CheckBox4, Qt::LeftButton); // back
        QVERIFY(!w.BtOke->isEnabled());
        QVERIFY(w.BtOkeX->isEnabled());
        QVERIFY(w.BtInput->isVisible());

        w.thn->setText("1999");
        w.kec->setText("010");
        w.urut2->setText("0002");
        w.CbBuku->setCurrentIndex(3);
        w.tgl_cetak->setDate(QDate(2020, 1, 1));
        // BtClear resets year, codes, book and date, and also returns to filter mode.
        QTest::mouseClick(w.BtClear, Qt::LeftButton);
        QCOMPARE(w.thn->text(), env.master().currentYear());
        QVERIFY(w.kec->text().isEmpty() && w.urut2->text().isEmpty());
        QCOMPARE(w.CbBuku->currentIndex(), 0);
        QCOMPARE(w.tgl_cetak->date(), env.master().ServerDate.date());
        QVERIFY(!w.CheckBox4->isChecked());
        QVERIFY(w.BtOke->isEnabled());
        QVERIFY(!w.BtOkeX->isEnabled());
        QVERIFY(!w.BtInput->isVisible());
    }

    void processByFilter()
    {
        TestEnv env;
        threeBills(env);
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        filterMode(w);
        w.opsiItems->button(1)->setChecked(true); // GANDA
        // With GANDA, the three bills of the block give two print rows.
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        QVERIFY(t.messages.isEmpty());
        QCOMPARE(w.printRowCount(), 2);
        QCOMPARE(w.printList().at(0).value("NOPX").toString(), QStringLiteral("35.19.010.002.003.0002.0"));
        QVERIFY(w.BtOke->isEnabled());
        QCOMPARE(t.memo().first(), QStringLiteral("No. 1 ===> Proses...35.19.010.002.003.0001.0"));

        // Nothing in book 5: the message, an empty print list, "&Proses" waits for "&Batal".
        w.CbBuku->setCurrentIndex(14);
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        QCOMPARE(t.messages, QStringList{"Data tidak ditemukan..."});
        QVERIFY(w.printList().isEmpty());
        // The count stays two, because it is only updated when bills are found.
        QCOMPARE(w.printRowCount(), 2); // the count changes only when bills are found
        // After an empty result "&Proses" remains disabled until BtClear enables it again.
        QVERIFY(!w.BtOke->isEnabled());
        QTest::mouseClick(w.BtClear, Qt::LeftButton);
        QVERIFY(w.BtOke->isEnabled());
    }

    void printingChoosesTheTemplate()
    {
        TestEnv env;
        threeBills(env);
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        // Nothing to print: nothing happens.
        QTest::mouseClick(w.BtCetak, Qt::LeftButton);
        // With no print rows, the button neither previews nor shows a message.
        QVERIFY(t.previewed.isEmpty() && t.messages.isEmpty());
        QVERIFY(w.BtCetak->isEnabled());

        filterMode(w);
        QTest::mouseClick(w.BtOke, Qt::LeftButton);
        QCOMPARE(w.printRowCount(), 3);
        QTest::mouseClick(w.BtCetak, Qt::LeftButton);
        // Without templates in PrintFolder the window reports the missing file instead of
        // previewing, and the designer button does the same.
        QCOMPARE(t.messages, QStringList{"File tidak ditemukan...\rMohon cek parameter..."});
        QVERIFY(t.previewed.isEmpty());
        QTest::mouseClick(w.BtDesign, Qt::LeftButton);
        QCOMPARE(t.messages.size(), 2);
        QVERIFY(t.designed.isEmpty());

        installTemplates(env);
        t.messages.clear();
        QTest::mouseClick(w.BtCetak, Qt::LeftButton);
        QCOMPARE(t.previewed.size(), 1);
        // TUNGGAL with Model 1 chooses SPPT_1_A.FR3, and Model 2 chooses SPPT_1_B.FR3.
        QVERIFY(t.previewed.last().endsWith("/SPPT_1_A.FR3"));
        QCOMPARE(t.previewRows, 3);
        QVERIFY(w.BtCetak->isEnabled());
        // "Set Size": Psize for each print row.
        w.CheckBox1->setChecked(true);
        w.KertasItems->button(1)->setChecked(true);
        QTest::mouseClick(w.BtCetak, Qt::LeftButton);
        QVERIFY(t.previewed.last().endsWith("/SPPT_1_B.FR3"));
        // With Set Size checked, the page height is Psize × print rows: 200 × 3 = 600.
        QCOMPARE(t.previewHeight, 600.0);
        // DEMO whatever the model; the designer gets the same choice.
        w.opsiItems->button(2)->setChecked(true);
        QTest::mouseClick(w.BtCetak, Qt::LeftButton);
        QVERIFY(t.previewed.last().endsWith("/SPPT_DEMO.FR3"));
        // The designer opens the same DEMO template that printing chose.
        QTest::mouseClick(w.BtDesign, Qt::LeftButton);
        QCOMPARE(t.designed.size(), 1);
        QVERIFY(t.designed.last().endsWith("/SPPT_DEMO.FR3"));
        // Straight to the printer: there is none offscreen, and the window says so.
        w.CheckBox2->setChecked(true);
        QTest::mouseClick(w.BtCetak, Qt::LeftButton);
        // Printing straight to the printer opens no preview, so the count stays at three.
        QCOMPARE(t.previewed.size(), 3);
        QCOMPARE(t.messages.size(), 1);
        QVERIFY(t.messages.first().startsWith("Tidak ada printer"));
        QVERIFY(w.BtCetak->isEnabled());
    }

    void workbookFormatHasOneBlankRow()
    {
        TestEnv env;
        Window t(env);
        // The format button writes a workbook of headings, captions and one blank line.
        QTest::mouseClick(t.w.BtF_Exc, Qt::LeftButton);
        QVERIFY(t.messages.isEmpty());
        QTest::mouseClick(t.w.BtF_Exc, Qt::LeftButton); // twice: still one row
        const QString path = t.w.lastFormatWorkbook();
        QVERIFY(QFile::exists(path));
        const SheetGrid sheet = WorkbookReader::readFirstSheet(path);
        // The layout matches what BillListRun reads: three heading rows, captions on row 3, then
        // data.
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("FORMAT IMPORT CETAK"));
        QCOMPARE(sheet.cell(1, 0), QStringLiteral("PBB-ZUZARER"));
        QCOMPARE(sheet.cell(2, 0), QStringLiteral("Per : ") + env.master().ServerDateText);
        const QStringList captions{"TAHUN", "KEC.", "KEL.", "BLOK", "URUT", "JNS", "NAMA WP"};
        for (int c = 0; c < captions.size(); ++c) {
            QCOMPARE(sheet.cell(3, c), captions.at(c));
            // The single data row holds one blank character in each cell.
            QCOMPARE(sheet.cell(4, c), QStringLiteral(" "));
        }
        // Pressing the button twice still gives five rows, not six.
        QCOMPARE(sheet.rowCount(), 5);
        QCOMPARE(t.w.DBGrid2->model()->rowCount(), 1);
    }

    void selectionFromWorkbookAndAddButton()
    {
        TestEnv env;
        threeBills(env);
        // A filled NOP workbook: the format's headings, then the lines.
        ExportGrid grid;
        for (const char *caption : {"TAHUN", "KEC.", "KEL.", "BLOK", "URUT", "JNS", "NAMA WP"})
            grid.columns.append(ExportColumn{QString::fromLatin1(caption)});
        // 0003 appears twice, so the list should hold two rows, in workbook order.
        grid.rows = {{"2024", "010", "002", "003", "0003"},
                     {"2024", "010", "002", "003", "0001"},
                     {"2024", "010", "002", "003", "0003"}};
        const QString book =
            ExportGridToWorkbook(grid, "FORMAT IMPORT CETAK", "PBB-ZUZARER", "Per : 01/01/2024", env.dir());
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        // An empty path stands for a cancelled file dialog; the list stays empty and the import
        // button stays off.
        w.setFileChooser([] { return QString(); });
        QTest::mouseClick(w.BtAmbil, Qt::LeftButton); // cancelled: list empty, import disabled
        QVERIFY(!w.BtOkeX->isEnabled());
        w.setFileChooser([&] { return book; });
        QTest::mouseClick(w.BtAmbil, Qt::LeftButton);
        QVERIFY(t.messages.isEmpty());
        QVERIFY(w.BtOkeX->isEnabled());
        QCOMPARE(w.selectionList().size(), 2);
        QCOMPARE(w.selectionList().at(0).NO_URUT, QStringLiteral("0003"));

        // The add button checks its fields, then adds the first bill of the range.
        QTest::mouseClick(w.BtInput, Qt::LeftButton);
        // The first missing field is reported and receives the focus.
        QCOMPARE(t.messages, QStringList{"Kecamatan masih kosong"});
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.kec));
        w.thn->setText("2024");
        w.kec->setText("010");
        w.kel->setText("002");
        w.blok->setText("003");
        w.urut1->setText("0002");
        // Serial 0002 with no upper serial is found and appended, the serial fields are cleared,
        // and the focus returns to urut1.
        QTest::mouseClick(w.BtInput, Qt::LeftButton);
        QCOMPARE(w.selectionList().size(), 3);
        QVERIFY(w.urut1->text().isEmpty() && w.urut2->text().isEmpty());
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.urut1));
        w.urut1->setText("0099");
        QTest::mouseClick(w.BtInput, Qt::LeftButton);
        QCOMPARE(t.messages.last(), QStringLiteral("Data tidak ditemukan..."));
        // On a failed search the upper serial is filled from the lower one.
        QCOMPARE(w.urut2->text(), QStringLiteral("0099"));
    }

    void keysAndLookups()
    {
        TestEnv env;
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        // Leaving or changing the book box logs the choice.
        w.CbBuku->setFocus();
        // Moving the book box to "1,2" logs the new choice in the memo.
        QTest::keyClick(w.CbBuku, Qt::Key_Down);
        QCOMPARE(w.CbBuku->currentText(), QStringLiteral("1,2"));
        QCOMPARE(t.memo(), QStringList({"Info Proses...", "Buku...1,2"}));
        // Enter moves on like Tab.
        w.thn->setFocus();
        QTest::keyClick(w.thn, Qt::Key_Return);
        // QTRY_VERIFY waits, because the focus may move only after the key event has been handled.
        QTRY_VERIFY(w.kec->hasFocus());
        QTest::keyClick(w.kec, Qt::Key_Up);
        QTRY_VERIFY(w.thn->hasFocus());

        // F9: the block list needs a village; an empty list empties the field.
        w.kec->setText("010");
        w.blok->setText("003");
        // Without a village the block list does not open, and the field keeps its text.
        QTest::keyClick(w.blok, Qt::Key_F9);
        QVERIFY(t.messages.isEmpty());
        QCOMPARE(w.blok->text(), QStringLiteral("003"));
        // With no places seeded, the district list is empty, so the window shows a message and
        // clears the field.
        QTest::keyClick(w.kec, Qt::Key_F9);
        QCOMPARE(t.messages, QStringList{"Datanipun mboten wonten..."});
        QVERIFY(w.kec->text().isEmpty());

        // With districts listed, Enter in the list takes the code of the current row.
        test::addPlaces(env);
        // F9 opens a modal list that blocks keyClick until it closes, so a timer presses Return in
        // it from the event loop.
        QTimer::singleShot(100, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        });
        QTest::keyClick(w.kec, Qt::Key_F9);
        QCOMPARE(w.kec->text(), QStringLiteral("010"));
        // A successful pick adds no message.
        QCOMPARE(t.messages.size(), 1);
    }

    void allowanceRemovalFillsTheList()
    {
        TestEnv env;
        BillSpec b;
        // The allowance makes the seeded bill a candidate for removal.
        b.njoptkp = 10000000;
        test::addBill(env, b);
        Window t(env);
        TFrmCetakMassal_Ttp &w = t.w;
        filterMode(w);
        w.thn->setText("2023"); // no candidate in that year
        t.answer = false;
        // No 2024 candidate lies in 2023, so the run asks about the backup; the no cancels it and
        // re-enables the button.
        w.BtNjoptkp->click();
        QCOMPARE(t.questions.size(), 1);
        QVERIFY(w.BtNjoptkp->isEnabled());
        QCOMPARE(w.selectionList().size(), 0);

        w.thn->setText("2024");
        w.BtNjoptkp->click();
        QCOMPARE(w.selectionList().size(), 1);
        QCOMPARE(w.selectionList().at(0).PBB_YG_HARUS_DIBAYAR_SPPT, 50000.0);
        // After a run the code fields are cleared, the list is ready to print and the progress bar
        // is hidden again.
        QVERIFY(w.kec->text().isEmpty() && w.blok->text().isEmpty());
        QVERIFY(w.BtOkeX->isEnabled());
        QVERIFY(!w.Pbar->isVisible());
        QVERIFY(w.BtNjoptkp->isEnabled());
        QCOMPARE(t.memo().last(), QStringLiteral("PROSES UPDATE SPPT 010.002.003.0001.0..BUDI SANTOSO"));
    }

    void opensAfterARunOfTheExecutedProcessWindow()
    {
        TestEnv env;
        // The bill belongs to the year after the current one, which the executed-process window
        // handles.
        const QString next = QString::number(env.master().currentYear().toInt() + 1);
        stage(env, next, "0005", "BUDI");
        BillSpec b;
        b.year = next;
        b.urut = "0005";
        test::addBill(env, b);
        TFrmEkse_TETAP ekse(env.master());
        QStringList messages;
        ekse.sink().setMessageHandler([&](const QString &t, RunSink::MessageKind) { messages << t; });
        int listed = -1;
        // The opener builds the printing window on the stack as a child of the caller and records
        // the size of its list before it is destroyed.
        ekse.setPrintingOpener([&](QWidget *parent, const PrintSelection &selection) {
            TFrmCetakMassal_Ttp printing(env.master(), selection, parent);
            printing.show();
            listed = printing.selectionList().size();
        });
        ekse.show();
        QTest::mouseClick(ekse.BtCari, Qt::LeftButton);
        ekse.CheckBox4->setChecked(true); // "Langsung Cetak"
        // With "Langsung Cetak" checked, the run opens the printing window at its end.
        QTest::mouseClick(ekse.BtOke, Qt::LeftButton);
        // The run marked the staged row; the printing window still lists its object's bill.
        QCOMPARE(
            env.master().transfer().scalar(Statement{"SELECT COUNT(*) FROM SPPT_LSPOP WHERE FUPD=1"}).toInt(),
            1);
        QCOMPARE(messages, QStringList());
        // The printing window still lists the bill of the staged object, and no message was shown.
        QCOMPARE(listed, 1);
    }
};

// QTEST_MAIN creates the QApplication that the widget tests need.
QTEST_MAIN(TestCetakMassalWindow)
#include "test_cetakmassal_window.moc"
