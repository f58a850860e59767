/*
 * Qt Test suite that drives the TFImpSPOP import window only through its named child controls and
 * then checks their captions, enabled and visible states, the Memo2 log, the recorded messages and
 * the rows staged in SPPT_LSPOP. Fixture builds a TestEnv, constructs the window over its master,
 * swaps the message box, question box, workbook opener and file chooser for recording lambdas, and
 * shows the window. Spreadsheet inputs are written into the environment's directory by writeSpop
 * or writeFixture. A load always means replacing the file chooser and then clicking BtFile, so
 * BtFile must be enabled at that moment.
 */
#include "ibmaster.h"
#include "testenv.h"
#include "tfimpspop.h"
#include "windowsink.h"
#include "workbookreader.h"
#include "xlsxfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace pbb;
using namespace pbb::test;

namespace {

/// The window over a fresh office, shown, with its message boxes recorded instead of shown.
struct Fixture
{
    // Declared before window because members are initialized in declaration order and window is
    // built from env.master().
    TestEnv env;
    TFImpSPOP window{env.master()};
    // messages and kinds are parallel lists, appended together by the message handler, so the same
    // index in each describes one message.
    QStringList messages;
    QList<RunSink::MessageKind> kinds;
    // Paths handed to the workbook opener; the workbook is recorded here instead of being opened.
    QStringList opened;
    QStringList questions;
    // Return value of the ask handler, read at the time of each question, so a test can set it to
    // false to decline the next question.
    bool answer = true;

    Fixture()
    {
        // Records each question text and answers with the current value of answer.
        window.sink().setAskHandler([this](const QString &text) {
            questions << text;
            return answer;
        });
        window.sink().setMessageHandler([this](const QString &text, RunSink::MessageKind kind) {
            messages << text;
            kinds << kind;
        });
        window.setWorkbookOpener([this](const QString &path) { opened << path; });
        // The default chooser returns an empty path, so a click on BtFile behaves like a cancelled
        // file dialog; the tests marked "cancelled" rely on this.
        window.setFileChooser([](QWidget *, const QString &) { return QString(); });
        // Shown before any test acts; the focus test and the modal-dialog test need a visible
        // window.
        window.show();
    }

    // Looks the control up by objectName among all descendants and aborts the whole run through
    // qFatal when the name is absent, so a renamed control fails loudly instead of dereferencing
    // null.
    template <typename T> T *get(const char *name)
    {
        T *w = window.findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    bool enabled(const char *name) { return get<QWidget>(name)->isEnabled(); }
    // Visibility is judged relative to the window, so only the control's own or its ancestors'
    // hidden state counts.
    bool visible(const char *name) { return get<QWidget>(name)->isVisibleTo(&window); }
    // A real mouse click: on a disabled button Qt delivers nothing, so clicking a disabled button
    // does nothing.
    void click(const char *name) { QTest::mouseClick(get<QPushButton>(name), Qt::LeftButton); }
    // Clicks radio button CbOpsi_k, so the window's own category handlers run; for example k = 3
    // clicks "CbOpsi_3", the PENETAPAN item.
    void chooseCategory(int k) { get<QRadioButton>(qPrintable(QStringLiteral("CbOpsi_%1").arg(k)))->click(); }
    void loadFile(const QString &path)
    {
        // The chooser stays replaced after the load, so any later click on BtFile in the same test
        // loads this path again.
        window.setFileChooser([path](QWidget *, const QString &) { return path; });
        click("BtFile");
    }
};

// Writes the heading row from spopHeading followed by the given rows; an empty FixtureRow becomes
// a blank sheet row. The file name is fixed, so a second call in one directory overwrites the
// first file, and a write failure aborts the run.
QString writeSpop(const QString &dir, const QList<FixtureRow> &rows)
{
    FixtureSheet s;
    s.rows << spopHeading() << rows;
    const QString path = dir + QStringLiteral("/spop.xlsx");
    if (!writeFixture(path, s))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TestTFImpSPOP : public QObject
{
    Q_OBJECT

private slots:
    void controlsAfterShow()
    {
        Fixture f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral("IMPORT SPOP/ LSPOP 2021"));
        QCOMPARE(f.window.size(), QSize(1109, 659));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(f.window.minimumSize(), f.window.maximumSize());

        // Pairs of objectName and expected caption for the five push buttons.
        const QList<QPair<const char *, QString>> captions{{"BtFile", "Load File"},
                                                           {"BtFormat", "Cetak Format"},
                                                           {"BtPros", "Proses"},
                                                           {"BtTetap", "Penetapan + Penilaian"},
                                                           {"BtSPPT", "Compare SPPT"}};
        for (const auto &c : captions)
            QCOMPARE(f.get<QPushButton>(c.first)->text(), c.second);
        QCOMPARE(f.get<QGroupBox>("CbOpsi")->title(), QStringLiteral("Kategori"));
        QCOMPARE(f.get<QLabel>("lb_pjk")->text(), QStringLiteral("THN PAJAK"));
        QCOMPARE(f.get<QLabel>("Label1")->text(), QStringLiteral("JENIS NON AKTIF"));
        QCOMPARE(f.get<QCheckBox>("CheckBox1")->text(), QStringLiteral("Masuk Pelayanan"));
        QCOMPARE(f.get<QCheckBox>("CheckBox2")->text(), QStringLiteral("Langsung SPPT Tahun :"));
        QComboBox *kinds = f.get<QComboBox>("cb_Twr");
        QCOMPARE(kinds->count(), 4);
        QCOMPARE(
            QStringList({kinds->itemText(0), kinds->itemText(1), kinds->itemText(2), kinds->itemText(3)}),
            QStringList({"STANDARD", "TOWER", "INDIVIDU", "HAPUS"}));
        QStringList items;
        // The nine category radio buttons are CbOpsi_0 to CbOpsi_8 in this order; categoryClick
        // relies on index k matching int(category()).
        for (int i = 0; i < 9; ++i)
            items << f.get<QRadioButton>(qPrintable(QStringLiteral("CbOpsi_%1").arg(i)))->text();
        QCOMPARE(items, QStringList({"SPOP", "LSPOP", "LSPOP THOK", "PENETAPAN", "NON AKTIF", "MSK INDIVIDU",
                                     "NILAI BUMI", "NILAI BANGUNAN", "UPDATE OBJ/SBJ"}));
        QVERIFY(f.get<QRadioButton>("CbOpsi_0")->isChecked());
        QVERIFY(f.window.category() == ImportCategory::Spop);
        // The list's model may carry hidden columns, so only the visible headers are compared.
        QTableView *list = f.get<QTableView>("DBGrid1");
        QStringList headers;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            if (!list->isColumnHidden(c))
                headers << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, QStringList({"KEC.", "KEL.", "BLOK.", "URUT", "JNS", "NAMA"}));
        QVERIFY(f.get<QLineEdit>("Edit1")->isReadOnly());
        QVERIFY(f.get<QPlainTextEdit>("Memo2")->isReadOnly());
        QVERIFY(f.get<QProgressBar>("PBar"));

        // Initial states.
        QVERIFY(f.enabled("BtFile"));
        QVERIFY(!f.enabled("BtFormat"));
        QVERIFY(!f.enabled("BtPros"));
        QVERIFY(!f.enabled("BtTetap"));
        QVERIFY(f.enabled("BtSPPT"));
        QVERIFY(!f.visible("lb_pjk") && !f.visible("pajak") && !f.enabled("pajak"));
        QVERIFY(!kinds->isEnabled());
        QCOMPARE(kinds->currentText(), QStringLiteral("STANDARD"));
        QVERIFY(f.enabled("CheckBox1") && !f.get<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(!f.enabled("CheckBox2") && !f.enabled("thn"));
        // Both year fields start with the master's current year.
        const QString year = f.env.master().currentYear();
        QCOMPARE(f.get<QLineEdit>("thn")->text(), year);
        QCOMPARE(f.get<QLineEdit>("pajak")->text(), year);
        QCOMPARE(f.get<QLabel>("LbJam")->text(), QStringLiteral("00:00:00"));
        QCOMPARE(f.get<QLabel>("Label2")->text(),
                 QStringLiteral("Last Update ") + f.env.master().LastUpdateStamp);
        // The print folder exists as a directory once the window is built; Cetak Format writes its
        // templates there.
        QVERIFY(QFileInfo(f.env.master().PrintFolder).isDir());
    }

    // One row per category: whether CheckBox1 is enabled, the BtTetap caption, whether BtFormat is
    // enabled, whether CheckBox2 and thn are enabled (assess), whether cb_Twr is enabled and its
    // text, and whether the tax year label and field are shown. For example, PENETAPAN (3)
    // disables CheckBox1, captions BtTetap "Penilaian", and enables BtFormat, CheckBox2 and thn.
    void categoryClick_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("checkBox1");
        QTest::addColumn<QString>("tetap");
        QTest::addColumn<bool>("format");
        QTest::addColumn<bool>("assess");
        QTest::addColumn<bool>("kindEnabled");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taxYear");
        // The two BtTetap captions: the SPOP, LSPOP and LSPOP THOK categories use both, the rest
        // use value.
        const QString both = QStringLiteral("Penetapan + Penilaian"), value = QStringLiteral("Penilaian");
        QTest::newRow("SPOP") << 0 << true << both << false << false << false << "STANDARD" << false;
        QTest::newRow("LSPOP") << 1 << true << both << false << false << false << "STANDARD" << false;
        QTest::newRow("LSPOP THOK") << 2 << true << both << false << false << false << "STANDARD" << false;
        QTest::newRow("PENETAPAN") << 3 << false << value << true << true << false << "STANDARD" << false;
        QTest::newRow("NON AKTIF") << 4 << false << value << true << false << true << "STANDARD" << false;
        QTest::newRow("MSK INDIVIDU") << 5 << false << value << true << true << false << "INDIVIDU" << false;
        QTest::newRow("NILAI BUMI") << 6 << false << value << true << false << false << "STANDARD" << true;
        QTest::newRow("NILAI BANGUNAN")
            << 7 << false << value << true << false << false << "STANDARD" << true;
        QTest::newRow("UPDATE OBJ/SBJ")
            << 8 << false << value << true << false << false << "STANDARD" << false;
    }
    void categoryClick()
    {
        QFETCH(int, k);
        QFETCH(bool, checkBox1);
        QFETCH(QString, tetap);
        QFETCH(bool, format);
        QFETCH(bool, assess);
        QFETCH(bool, kindEnabled);
        QFETCH(QString, kind);
        QFETCH(bool, taxYear);
        Fixture f;
        // Start from another category so every rule has something to change.
        f.chooseCategory(k == 4 ? 5 : 4);
        f.click("BtFile"); // cancelled: Load File is disabled now
        QVERIFY(!f.enabled("BtFile"));
        // BtTetap's state before the second choice; the final check shows that changing category
        // leaves it unchanged.
        const bool tetapBefore = f.enabled("BtTetap");

        f.chooseCategory(k);
        QCOMPARE(int(f.window.category()), k);
        // Choosing a category enables BtFile again after the cancelled load disabled it.
        QVERIFY(f.enabled("BtFile"));
        QCOMPARE(f.enabled("CheckBox1"), checkBox1);
        QCOMPARE(f.get<QPushButton>("BtTetap")->text(), tetap);
        QCOMPARE(f.enabled("BtFormat"), format);
        QCOMPARE(f.enabled("CheckBox2"), assess);
        QCOMPARE(f.enabled("thn"), assess);
        QCOMPARE(f.enabled("cb_Twr"), kindEnabled);
        QCOMPARE(f.get<QComboBox>("cb_Twr")->currentText(), kind);
        QCOMPARE(f.visible("lb_pjk"), taxYear);
        QCOMPARE(f.visible("pajak"), taxYear);
        // Proses and the assessment button keep their state.
        QVERIFY(!f.enabled("BtPros"));
        QCOMPARE(f.enabled("BtTetap"), tetapBefore);
    }

    void nilaiBumiShowsTheTaxYear()
    {
        Fixture f;
        // NILAI BUMI shows the tax year field but keeps it disabled, filled with the calendar year
        // from QDate::currentDate().
        f.chooseCategory(6);
        QVERIFY(f.visible("lb_pjk"));
        QVERIFY(f.visible("pajak"));
        QVERIFY(!f.enabled("pajak"));
        QCOMPARE(f.get<QLineEdit>("pajak")->text(), QString::number(QDate::currentDate().year()));
        f.chooseCategory(0);
        QVERIFY(!f.visible("lb_pjk"));
        QVERIFY(!f.visible("pajak"));
    }

    void mskIndividuForcesIndividu()
    {
        Fixture f;
        // NON AKTIF enables cb_Twr, so the selection can be moved to TOWER (index 1) before MSK
        // INDIVIDU forces it to INDIVIDU (index 2).
        f.chooseCategory(4);
        f.get<QComboBox>("cb_Twr")->setCurrentIndex(1);
        f.chooseCategory(5);
        QCOMPARE(f.get<QComboBox>("cb_Twr")->currentIndex(), 2);
        QCOMPARE(f.get<QComboBox>("cb_Twr")->currentText(), QStringLiteral("INDIVIDU"));
        QVERIFY(!f.enabled("cb_Twr"));
        QVERIFY(f.enabled("CheckBox2"));
        QVERIFY(f.enabled("thn"));
    }

    void cancelledFileDialog()
    {
        Fixture f;
        QString filterSeen;
        // Captures the filter the window passes to the chooser and returns an empty path, as a
        // cancelled dialog would.
        f.window.setFileChooser([&](QWidget *, const QString &filter) {
            filterSeen = filter;
            return QString();
        });
        f.click("BtFile");
        QCOMPARE(filterSeen, QStringLiteral("Excell (97-2003) (*.xls);;Excell (2007-keatas) (*.xlsx)"));
        // A cancelled dialog disables BtFile, keeps BtPros disabled, enables BtTetap, shows no
        // message and loads no rows.
        QVERIFY(!f.enabled("BtFile"));
        QVERIFY(!f.enabled("BtPros"));
        QVERIFY(f.enabled("BtTetap"));
        QVERIFY(f.messages.isEmpty());
        QCOMPARE(f.window.LoadedRowCount(), 0);
    }

    void loadListsTheDataRows()
    {
        Fixture f;
        // Checked beforehand so the test can show that a load clears it.
        f.get<QCheckBox>("CheckBox1")->setChecked(true);
        // An old log entry that the load must replace.
        f.get<QPlainTextEdit>("Memo2")->setPlainText(QStringLiteral("log lama"));
        const QString path =
            writeSpop(f.env.dir(), {spopRow("2024", "010", "001", "002", "0001", "0", "ANI"), FixtureRow{},
                                    spopRow("2024", "010", "001", "002", "0002", "0", "BUDI")});
        f.loadFile(path);
        QCOMPARE(f.messages, QStringList{QStringLiteral("Data siap di-import...!")});
        QCOMPARE(f.window.LoadedRowCount(), 2);
        QCOMPARE(f.window.StringGrid1().rowCount(), 6);
        QVERIFY(f.get<QLineEdit>("Edit1")->text().endsWith(QStringLiteral("spop.xlsx")));
        QVERIFY(!f.get<QCheckBox>("CheckBox1")->isChecked());
        // The old log goes; the check of the loaded rows takes its place.
        QCOMPARE(f.get<QPlainTextEdit>("Memo2")->toPlainText(),
                 QStringLiteral("Periksa SPOP: 2 baris data\nHasil periksa: semua baris dapat di-import"));
        QAbstractItemModel *list = f.get<QTableView>("DBGrid1")->model();
        QCOMPARE(list->rowCount(), 2);
        // Model columns 3 and 5 hold the URUT and NAMA values of the second listed row.
        QCOMPARE(list->index(1, 3).data().toString(), QStringLiteral("0002"));
        QCOMPARE(list->index(1, 5).data().toString(), QStringLiteral("BUDI"));
        QVERIFY(f.enabled("BtFile")); // a corrected sheet can be loaded again
        QVERIFY(f.enabled("BtPros"));
        QVERIFY(f.enabled("BtTetap"));

        // A second load of a heading-only sheet empties the list and still arms Proses.
        FixtureSheet heading;
        heading.rows << spopHeading();
        const QString empty = f.env.dir() + QStringLiteral("/kosong.xlsx");
        // A sheet that holds only the heading row.
        QVERIFY(writeFixture(empty, heading));
        f.chooseCategory(0);
        f.loadFile(empty);
        QCOMPARE(list->rowCount(), 0);
        QCOMPARE(f.window.LoadedRowCount(), 0);
        // Even with no data rows, the load reports the same ready message and enables Proses.
        QCOMPARE(f.messages.last(), QStringLiteral("Data siap di-import...!"));
        QVERIFY(f.enabled("BtPros"));
    }

    // After the load the log lists the cells "Proses" would stop at; "Proses" itself still
    // imports the rows before the first of them and stops there.
    void loadChecksTheRowsForTheChosenCategory()
    {
        Fixture f;
        // A row with an empty name whose land area is then made non-numeric, so it breaks one rule
        // that rejects the row and one that only notes it.
        FixtureRow bad = spopRow("2024", "010", "001", "002", "0002", "0", "");
        // Index 23 is column X, counting column A as index 0.
        bad[23] = QStringLiteral("12a"); // X, the land area
        const QString path =
            writeSpop(f.env.dir(), {spopRow("2024", "010", "001", "002", "0001", "0", "ANI"), bad,
                                    spopRow("2024", "010", "001", "002", "0003", "0", "CICI")});
        f.loadFile(path);
        // Sheet row 1 is the heading and ANI is row 2, so the bad record is reported as row 3.
        QCOMPARE(f.get<QPlainTextEdit>("Memo2")->toPlainText(),
                 QStringLiteral("Periksa SPOP: 3 baris data\n"
                                "Baris 3 kolom X: \"12a\" bukan angka\n"
                                "Baris 3 kolom O: \"\" nama kosong (tetap di-import)\n"
                                "Hasil periksa: 1 baris akan ditolak, 0 baris perlu diperiksa"));
        QCOMPARE(f.messages.last(),
                 QStringLiteral("Data siap di-import...!\n1 baris akan ditolak, 0 baris perlu "
                                "diperiksa (lihat daftar di bawah)."));
        // When rows would be rejected, the ready message gets a summary line and is shown as a
        // Warning.
        QCOMPARE(f.kinds.last(), RunSink::MessageKind::Warning);
        QVERIFY(f.enabled("BtPros"));

        // "Proses" asks first; declined, nothing is staged and the sheet stays loaded.
        f.answer = false;
        // Proses asks before it runs, because rows would be rejected; the handler records the
        // question and declines it.
        f.click("BtPros");
        QCOMPARE(f.questions.size(), 1);
        QVERIFY(f.questions.first().startsWith(QStringLiteral("1 baris akan ditolak")));
        // Nothing reached the SPPT_LSPOP table of the transfer database.
        QCOMPARE(f.env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                     .toInt(),
                 0);
        QVERIFY(f.enabled("BtPros"));

        f.answer = true;
        // Accepted this time: ANI in row 2 is staged, then the run stops at row 3 with a Critical
        // message that starts like the log line, so CICI is never staged and the count is 1.
        f.click("BtPros");
        QCOMPARE(f.kinds.last(), RunSink::MessageKind::Critical);
        QVERIFY(f.messages.last().startsWith(QStringLiteral("Baris 3 kolom X: \"12a\"")));
        QCOMPARE(f.env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                     .toInt(),
                 1);

        // Another category reads the loaded sheet again by its own columns and rules.
        f.chooseCategory(1);
        QCOMPARE(f.window.LoadedRowCount(), 3);
        QVERIFY(f.get<QPlainTextEdit>("Memo2")->toPlainText().startsWith(
            QStringLiteral("Periksa LSPOP: 3 baris data\n")));
    }

    // Two buildings of one object share its NOP: the list shows their numbers for the building
    // categories and hides the column for the others.
    void buildingCategoriesListTheBuildingNumber()
    {
        Fixture f;
        FixtureSheet s;
        s.rows << spopHeading();
        // Two records with the same NOP that differ only in the building number in column N (index
        // 13); column L (index 11) carries the name that the building categories read.
        for (const char *bng : {"1", "2"}) {
            FixtureRow r = spopRow("2024", "010", "001", "002", "0001", "0", "X");
            r[11] = QStringLiteral("ANI");    // L, the name in a building sheet
            r[13] = QString::fromLatin1(bng); // N, the building number
            s.rows << r;
        }
        const QString path = f.env.dir() + QStringLiteral("/lspop.xlsx");
        QVERIFY(writeFixture(path, s));
        QTableView *grid = f.get<QTableView>("DBGrid1");
        const auto visibleHeaders = [grid] {
            QStringList headers;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    headers << grid->model()->headerData(c, Qt::Horizontal).toString();
            return headers;
        };
        // Joins the URUT value in column 3 with the last model column into "URUT/BNG", for example
        // "0001/1".
        const auto buildingColumn = [grid] {
            QStringList cells;
            const int c = grid->model()->columnCount() - 1;
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                cells << grid->model()->index(r, 3).data().toString() + QLatin1Char('/') +
                             grid->model()->index(r, c).data().toString();
            return cells;
        };

        // LSPOP and LSPOP THOK each load the same file and must both show the BNG column and the
        // name from column L.
        for (int category : {1, 2}) {
            f.chooseCategory(category);
            f.loadFile(path);
            QCOMPARE(visibleHeaders(), QStringList({"KEC.", "KEL.", "BLOK.", "URUT", "JNS", "NAMA", "BNG"}));
            QCOMPARE(buildingColumn(), QStringList({"0001/1", "0001/2"}));
            QCOMPARE(grid->model()->index(0, 5).data().toString(), QStringLiteral("ANI"));
        }
        f.chooseCategory(0); // SPOP reads the sheet again; it has no building number
        QCOMPARE(visibleHeaders(), QStringList({"KEC.", "KEL.", "BLOK.", "URUT", "JNS", "NAMA"}));
        // After SPOP rereads the sheet, the last column is hidden and its cells are empty, so each
        // entry ends with the slash.
        QCOMPARE(buildingColumn(), QStringList({"0001/", "0001/"}));
    }

    void failedLoadLeavesOnlyLoadFileEnabled()
    {
        Fixture f;
        const QString path = f.env.dir() + QStringLiteral("/rusak.xlsx");
        // Plain text saved under an .xlsx name, so reading the workbook fails.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ini bukan workbook");
        file.close();
        f.loadFile(path);
        // The failure is one Critical message naming the file; BtPros and BtTetap end up disabled
        // and only BtFile stays usable.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.kinds.first(), RunSink::MessageKind::Critical);
        QVERIFY(f.messages.first().contains(QStringLiteral("rusak.xlsx")));
        QVERIFY(f.enabled("BtFile"));
        QVERIFY(!f.enabled("BtPros"));
        QVERIFY(!f.enabled("BtTetap"));
        // A category change after the failed load keeps BtFile enabled.
        f.chooseCategory(1);
        QVERIFY(f.enabled("BtFile"));
    }

    void cetakFormatGrowsByOneBlankRow()
    {
        Fixture f;
        // PENETAPAN enables BtFormat.
        f.chooseCategory(3);
        // Each click adds one blank record to the template and hands a new workbook path to the
        // opener, so two clicks give two rows and two different paths, both under PrintFolder.
        f.click("BtFormat");
        f.click("BtFormat");
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
        QCOMPARE(f.opened.size(), 2);
        QCOMPARE(f.window.templateRows().size(), 2);
        QVERIFY(f.opened.at(0) != f.opened.at(1));
        QVERIFY(f.opened.last().startsWith(f.env.master().PrintFolder));

        // The last workbook has three title rows, the column captions in row 3, and one blank
        // record per click after them.
        const SheetGrid sheet = WorkbookReader::readFirstSheet(f.opened.last());
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("FORMAT IMPORT PENETAPAN"));
        QCOMPARE(sheet.cell(1, 0), QStringLiteral("PBB-ZUZARER"));
        QCOMPARE(sheet.cell(2, 0), QStringLiteral("Per : ") + f.env.master().ServerDateText);
        QStringList captions;
        for (int c = 0; c < 8; ++c)
            captions << sheet.cell(3, c);
        QCOMPARE(captions, QStringList({"KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK", "NO_URUT", "KD_JNS_OP",
                                        "NM_WP", "NJOP_BUMI", "NJOP_BNG"}));
        QCOMPARE(sheet.rowCount(), 6); // four heading rows and two blank records
        for (int r = 4; r < 6; ++r) {
            // Blank records hold a single space in text cells and 0 in the two NJOP columns.
            QCOMPARE(sheet.cell(r, 0), QStringLiteral(" "));
            QCOMPARE(sheet.cell(r, 5), QStringLiteral(" "));
            QCOMPARE(sheet.cell(r, 6), QStringLiteral("0"));
            QCOMPARE(sheet.cell(r, 7), QStringLiteral("0"));
        }

        // A load starts the template again.
        f.click("BtFile");
        // NILAI BANGUNAN, whose title names the category.
        f.chooseCategory(7);
        f.click("BtFormat");
        QCOMPARE(f.window.templateRows().size(), 1);
        QCOMPARE(WorkbookReader::readFirstSheet(f.opened.last()).cell(0, 0),
                 QStringLiteral("FORMAT IMPORT NILAI BANGUNAN"));
    }

    void mskIndividuTemplate()
    {
        Fixture f;
        f.chooseCategory(5);
        // With DAT_NILAI_INDIVIDU empty, the message is shown and no workbook is opened.
        f.click("BtFormat");
        QCOMPARE(f.messages, QStringList{QStringLiteral("Apanya yang ditransfer......?????")});
        QVERIFY(f.opened.isEmpty());

        f.env.national(QStringLiteral(
            "INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
            "NO_URUT, "
            "KD_JNS_OP, NO_BNG, NO_FORMULIR_INDIVIDU, NILAI_INDIVIDU, TGL_PENILAIAN_INDIVIDU, "
            "NIP_PENILAI_INDIVIDU) "
            "VALUES ('35', '19', '020', '001', '001', '0007', '0', 1, '20240001', 1500.5, '2024-03-05', "
            "'196501011990031001')"));
        // A second record with no TGL_PENILAIAN_INDIVIDU, used to check the empty date cell.
        f.env.national(QStringLiteral(
            "INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
            "NO_URUT, "
            "KD_JNS_OP, NO_BNG, NO_FORMULIR_INDIVIDU, NILAI_INDIVIDU, NIP_PENILAI_INDIVIDU) VALUES "
            "('35', '19', '010', '002', '003', '0004', '0', 2, '20240002', 2000, '196501011990031001')"));
        f.click("BtFormat");
        QCOMPARE(f.opened.size(), 1);
        const SheetGrid sheet = WorkbookReader::readFirstSheet(f.opened.last());
        QCOMPARE(sheet.cell(0, 0), QStringLiteral("FORMAT IMPORT MSK INDIVIDU"));
        QCOMPARE(sheet.cell(3, 0), QStringLiteral("KD_KECAMATAN"));
        QCOMPARE(sheet.cell(3, 9), QStringLiteral("NIP_PENILAI_INDIVIDU"));
        QCOMPARE(sheet.rowCount(), 6);
        // The record with KD_KECAMATAN 010 comes first in the sheet although it was inserted
        // second.
        QCOMPARE(sheet.cell(4, 0), QStringLiteral("010"));
        QCOMPARE(sheet.cell(4, 5), QStringLiteral("2"));
        QCOMPARE(sheet.cell(5, 0), QStringLiteral("020"));
        // The value 1500.5 is written with a comma decimal mark, and the date '2024-03-05' is
        // written as 05/03/2024; a missing date gives an empty cell.
        QCOMPARE(sheet.cell(5, 7), QStringLiteral("1500,5"));
        QCOMPARE(sheet.cell(5, 8), QStringLiteral("05/03/2024"));
        QCOMPARE(sheet.cell(4, 8), QString());
    }

    void updateObjSbjHasNoAssessmentWindow()
    {
        Fixture f;
        int opened = 0;
        // Counts calls to the assessment window factory to show that UPDATE OBJ/SBJ never asks it
        // for a window.
        f.window.setExecuteWindowFactory([&](QWidget *parent) {
            ++opened;
            return new QDialog(parent);
        });
        f.chooseCategory(8);
        f.click("BtFile"); // cancelled: enables the button
        f.click("BtTetap");
        // Instead of a window, BtTetap shows a message and stays enabled.
        QCOMPARE(f.messages, QStringList{QStringLiteral("Lewat penetapan massal PELAYANAN...")});
        QCOMPARE(opened, 0);
        QVERIFY(f.enabled("BtTetap"));
    }

    void windowsOpenModally_data()
    {
        // The button under test; both buttons share the same dialog factory below.
        QTest::addColumn<QString>("button");
        QTest::newRow("Penetapan + Penilaian") << "BtTetap";
        QTest::newRow("Compare SPPT") << "BtSPPT";
    }
    void windowsOpenModally()
    {
        QFETCH(QString, button);
        Fixture f;
        f.click("BtFile"); // cancelled: enables BtTetap
        bool disabledWhileOpen = false, modal = false;
        QPointer<QDialog> shown;
        // The factory builds the dialog and queues a zero-delay call on it; the call runs only
        // once the dialog's own event loop is running. It checks that the button is disabled and
        // that the dialog is modal and visible, then accepts the dialog to end it. The call
        // captures d by value and everything else by reference, which holds because the click does
        // not return until the dialog closes.
        const auto factory = [&](QWidget *parent) {
            auto *d = new QDialog(parent);
            shown = d;
            QTimer::singleShot(0, d, [&, d] {
                disabledWhileOpen = !f.enabled(qPrintable(button));
                modal = d->isModal() && d->isVisible();
                d->accept();
            });
            return d;
        };
        f.window.setExecuteWindowFactory(factory);
        // The same factory serves both buttons, so each data row goes through the same checks.
        f.window.setCompareWindowFactory(factory);
        f.click(qPrintable(button));
        QVERIFY(disabledWhileOpen);
        QVERIFY(modal);
        // QPointer turns null when its QDialog is deleted, which shows the window freed the dialog
        // after it closed.
        QVERIFY(shown.isNull()); // freed when it closed
        QVERIFY(f.enabled(qPrintable(button)));
    }

    void prosesRunsTheCategory()
    {
        Fixture f;
        const QString path =
            writeSpop(f.env.dir(), {spopRow("2024", "010", "001", "002", "0001", "0", "ANI"), FixtureRow{},
                                    FixtureRow{}, spopRow("2024", "010", "001", "002", "0002", "0", "BUDI")});
        // The two blank rows between ANI and BUDI are skipped when loading.
        f.loadFile(path);
        // Clears the load message so any message left afterwards comes from Proses.
        f.messages.clear();
        f.click("BtPros");
        QVERIFY2(f.messages.isEmpty(), qPrintable(f.messages.join('\n')));
        // One log line per staged row, with the NOP built from KEC, KEL, BLOK, URUT and JNS;
        // spopRow("2024", "010", "001", "002", "0001", "0", "ANI") gives NOP.010.001.002.0001.0.
        QCOMPARE(f.get<QPlainTextEdit>("Memo2")->toPlainText(),
                 QStringLiteral("Proses NOP.010.001.002.0001.0 - ANI\nProses NOP.010.001.002.0002.0 - BUDI"));
        QProgressBar *gauge = f.get<QProgressBar>("PBar");
        // The gauge's maximum is one more than the StringGrid1 row count, and a complete run
        // leaves it full.
        QCOMPARE(gauge->maximum(), f.window.StringGrid1().rowCount() + 1);
        QCOMPARE(gauge->value(), gauge->maximum());
        // The list's current row ends on the last processed record, index 1.
        QCOMPARE(f.get<QTableView>("DBGrid1")->currentIndex().row(), 1);
        QVERIFY(f.enabled("BtFile"));
        QVERIFY(f.enabled("BtPros"));
        QVERIFY(f.enabled("BtTetap"));
        QVERIFY(f.enabled("CbOpsi"));
        QCOMPARE(f.env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                     .toInt(),
                 2);
    }

    void prosesErrorIsShownAndButtonsComeBack()
    {
        Fixture f;
        // PENETAPAN enables BtFormat, so the later check can show that the buttons restored after
        // the error follow SPOP, where BtFormat is disabled.
        f.chooseCategory(3);
        QVERIFY(f.enabled("BtFormat"));
        f.chooseCategory(0);
        // The second row carries an extra value on which Proses fails.
        const QString path = writeSpop(f.env.dir(), {spopRow("2024", "010", "001", "002", "0001", "0", "ANI"),
                                                     spopRow("2024", "010", "001", "002", "0002", "0", "BUDI",
                                                             QStringLiteral("bukan tanggal"))});
        f.loadFile(path);
        // Both parallel lists are cleared, so the only entries left afterwards come from Proses.
        f.messages.clear();
        f.kinds.clear();
        f.click("BtPros");
        // Exactly one Critical message, while the log still starts with the line for the row
        // staged before the failure.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(f.kinds.first(), RunSink::MessageKind::Critical);
        QVERIFY(f.get<QPlainTextEdit>("Memo2")->toPlainText().startsWith(
            QStringLiteral("Proses NOP.010.001.002.0001.0 - ANI")));
        QVERIFY(f.enabled("BtFile"));
        QVERIFY(f.enabled("BtPros"));
        QVERIFY(f.enabled("CbOpsi"));
        QVERIFY(!f.enabled("BtFormat"));
        // The row before the failing one stays staged.
        QCOMPARE(f.env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                     .toInt(),
                 1);
    }

    void enterDownUpMoveTheFocus()
    {
        Fixture f;
        // Makes the window active so that keyboard focus changes show up in focusWidget().
        QApplication::setActiveWindow(&f.window);
        f.chooseCategory(3); // CheckBox2 and thn enabled; Proses is still disabled
        QLineEdit *thn = f.get<QLineEdit>("thn");
        thn->setFocus();
        QCOMPARE(f.window.focusWidget(), thn);
        // Return moves focus forward from thn; BtPros is disabled here, so focus lands on DBGrid1.
        QTest::keyClick(thn, Qt::Key_Return);
        QCOMPARE(f.window.focusWidget(), f.get<QWidget>("DBGrid1")); // BtPros is skipped while disabled
        thn->setFocus();
        QTest::keyClick(thn, Qt::Key_Down);
        QCOMPARE(f.window.focusWidget(), f.get<QWidget>("DBGrid1"));
        thn->setFocus();
        // Up moves focus back from thn to CheckBox2.
        QTest::keyClick(thn, Qt::Key_Up);
        QCOMPARE(f.window.focusWidget(), f.get<QWidget>("CheckBox2"));

        // The drop-down moves on with Right and back with Left; the disabled fields after it
        // (CheckBox1, CheckBox2, thn, Proses) are passed over.
        f.chooseCategory(4);
        QComboBox *kinds = f.get<QComboBox>("cb_Twr");
        kinds->setFocus();
        QTest::keyClick(kinds, Qt::Key_Right);
        QCOMPARE(f.window.focusWidget(), f.get<QWidget>("DBGrid1"));
        kinds->setFocus();
        QTest::keyClick(kinds, Qt::Key_Left);
        // pajak is hidden for this category: back to the category group, its last item.
        QCOMPARE(f.window.focusWidget(), f.get<QWidget>("CbOpsi_8"));
        // Left and Right only moved the focus; the selection is still STANDARD.
        QCOMPARE(kinds->currentIndex(), 0);
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot as a test; the .moc include
// supplies the Q_OBJECT code for this class, which is defined inside the .cpp file.
QTEST_MAIN(TestTFImpSPOP)
#include "test_tfimpspop.moc"
