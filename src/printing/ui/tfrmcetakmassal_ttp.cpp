/*
 * A mass-printing dialog that builds its controls in code and, on its first show, lists the
 * opening selection in IsiX. Two paths fill the print list m_printList: "&Proses" runs
 * PrintRowsRun::byFilter over the filter fields and the chosen books, and "Proses &Import !!!"
 * runs bySelection over IsiX. IsiX is filled by the opening, by BtInput, by an imported workbook
 * or by BtNjoptkp. CheckBox4 switches between the two paths, enabling one set of buttons and
 * emptying IsiX. "&Cetak" loads the template for the chosen option and paper, then prints it
 * directly or previews it. Messages go through m_sink, a WindowSink over Memo1 and Pbar, and each
 * database action runs inside m_sink->guard.
 */
#include "tfrmcetakmassal_ttp.h"

#include "allowanceremoval.h"
#include "billlist.h"
#include "designeropener.h"
#include "enterastab.h"
#include "ibmaster.h"
#include "lookups.h"
#include "openworkbook.h"
#include "reportfiles.h"
#include "reportpreview.h"
#include "reporttemplate.h"
#include "selectionlist.h"
#include "tfrmassist.h"
#include "uppercasevalidator.h"
#include "widgethelpers.h"
#include "windowsink.h"
#include "workbookreader.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pbb {

namespace {

// Lays the radios out in a grid `columns` wide (3 items over 3 columns make one row). Each button
// id is its item index, and the object names are name_0, name_1 and so on. The first button is
// checked so that opsiText() and kertasText() always find a checked button.
QGroupBox *radioGroup(const QString &name, const QString &caption, const QStringList &items, int columns,
                      QButtonGroup *&buttons, QWidget *parent)
{
    auto *box = named(new QGroupBox(caption, parent), name);
    auto *grid = new QGridLayout(box);
    buttons = new QButtonGroup(box);
    buttons->setObjectName(name + QStringLiteral("Items"));
    for (int i = 0; i < items.size(); ++i) {
        auto *r = named(new QRadioButton(items.at(i), box), name + QLatin1Char('_') + QString::number(i));
        buttons->addButton(r, i);
        grid->addWidget(r, i / columns, i % columns);
    }
    buttons->button(0)->setChecked(true);
    return box;
}

} // namespace

// m_sink is created after buildControls() because it writes to Memo1 and Pbar. The preview,
// designer and file-chooser callbacks are stored in members, and the click handlers call those
// members rather than the dialogs themselves.
TFrmCetakMassal_Ttp::TFrmCetakMassal_Ttp(IBMaster &master, PrintSelection selection, QWidget *parent)
    : QDialog(parent), m_master(master), m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("FrmCetakMassal_Ttp"));
    setWindowTitle(QStringLiteral("Aplikasi Cetak Masal"));
    setModal(true);
    // A fixed window with only a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildControls();
    m_sink = std::make_unique<WindowSink>(this, Memo1, Pbar, nullptr);
    m_sink->setTitle(windowTitle());
    // The preview window is modal and lives only for the duration of the call.
    m_preview = [this](const ReportTemplate &tpl, const ReportRows &rows) {
        ReportPreviewWindow preview(tpl, rows, this);
        preview.exec();
    };
    // The designer previews what is about to be printed, or a specimen when nothing is.
    m_designer = [this](const QString &path) { openTemplateDesigner(path, this, m_printList); };
    // Opens in PrintFolder and offers .xls and .xlsx. A cancelled dialog returns an empty path,
    // which BtAmbilClick treats as no file.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), m_master.PrintFolder,
            QStringLiteral("Excell (97-2003) (*.xls);;Excell (2007-keatas) (*.xlsx)"));
    };
}

TFrmCetakMassal_Ttp::~TFrmCetakMassal_Ttp() = default;

// Builds a left control panel (maroon, 390 pixels wide) laid out as a grid whose row counter r
// advances as widgets are placed, and a right side holding the selection grid and its buttons.
void TFrmCetakMassal_Ttp::buildControls()
{
    auto *root = new QHBoxLayout(this);

    // Control panel on the left.
    Panel1 = named(new QFrame(this), QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    Panel1->setFixedWidth(390);
    QPalette maroon = Panel1->palette();
    maroon.setColor(QPalette::Window, QColor(128, 0, 0));
    maroon.setColor(QPalette::WindowText, Qt::white);
    Panel1->setPalette(maroon);
    root->addWidget(Panel1);
    auto *panel = new QGridLayout(Panel1);
    int r = 0;

    // The width allows one more 'W' than maxLength, plus 12 pixels: with 'W' 10 pixels wide and
    // maxLength 4 that gives 62.
    auto edit = [this](const QString &name, int maxLength) {
        auto *e = named(new QLineEdit(Panel1), name);
        e->setMaxLength(maxLength);
        e->setValidator(new UpperCaseValidator(e, false, maxLength));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * (maxLength + 1) + 12);
        return e;
    };
    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, Panel1);
        l->setBuddy(buddy);
        return l;
    };
    thn = edit(QStringLiteral("thn"), 4);
    kec = edit(QStringLiteral("kec"), 3);
    kel = edit(QStringLiteral("kel"), 3);
    blok = edit(QStringLiteral("blok"), 3);
    urut1 = edit(QStringLiteral("urut1"), 4);
    urut2 = edit(QStringLiteral("urut2"), 4);
    // The year and the three codes each take a row of their own; the serial range below shares one
    // row with its "S/D" label.
    for (auto [text, field] :
         {std::pair{QStringLiteral("TAHUN"), thn}, std::pair{QStringLiteral("KEC."), kec},
          std::pair{QStringLiteral("KEL."), kel}, std::pair{QStringLiteral("BLOK"), blok}}) {
        panel->addWidget(label(text, field), r, 0);
        panel->addWidget(field, r++, 1);
    }
    panel->addWidget(label(QStringLiteral("NO.URUT"), urut1), r, 0);
    panel->addWidget(urut1, r, 1);
    panel->addWidget(label(QStringLiteral("S/D"), urut2), r, 2);
    panel->addWidget(urut2, r, 3);
    BtInput = named(new QToolButton(Panel1), QStringLiteral("BtInput"));
    BtInput->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BtInput->setToolTip(QStringLiteral("Tambah"));
    BtInput->setVisible(false);
    BtInput->setEnabled(false);
    // It comes and goes with "NOP TERPILIH !!!": its column keeps its width so the fields stay put.
    QSizePolicy keepPlace = BtInput->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    BtInput->setSizePolicy(keepPlace);
    panel->addWidget(BtInput, r++, 4);

    CbBuku = named(new QComboBox(Panel1), QStringLiteral("CbBuku"));
    // The chosen text is handed unchanged to the runs as the list of books, for example "1,2,3".
    CbBuku->addItems({QStringLiteral("1"), QStringLiteral("1,2"), QStringLiteral("1,2,3"),
                      QStringLiteral("1,2,3,4"), QStringLiteral("1,2,3,4,5"), QStringLiteral("2"),
                      QStringLiteral("2,3"), QStringLiteral("2,3,4"), QStringLiteral("2,3,4,5"),
                      QStringLiteral("3"), QStringLiteral("3,4"), QStringLiteral("3,4,5"),
                      QStringLiteral("4"), QStringLiteral("4,5"), QStringLiteral("5")});
    CbBuku->setCurrentIndex(0);
    panel->addWidget(label(QStringLiteral("BUKU"), CbBuku), r, 0);
    panel->addWidget(CbBuku, r++, 1, 1, 2);

    tgl_cetak = named(new QDateEdit(Panel1), QStringLiteral("tgl_cetak"));
    tgl_cetak->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    tgl_cetak->setCalendarPopup(true);
    panel->addWidget(label(QStringLiteral("TGL."), tgl_cetak), r, 0);
    panel->addWidget(tgl_cetak, r++, 1, 1, 3);

    opsi = radioGroup(QStringLiteral("opsi"), QStringLiteral("Opsi Cetak"),
                      {QStringLiteral("TUNGGAL"), QStringLiteral("GANDA"), QStringLiteral("DEMO")}, 3,
                      opsiItems, Panel1);
    panel->addWidget(opsi, r++, 0, 1, 5);
    CheckBox3 =
        named(new QCheckBox(QStringLiteral("Full Search NPWPD"), Panel1), QStringLiteral("CheckBox3"));
    CheckBox4 = named(new QCheckBox(QStringLiteral("NOP TERPILIH !!!"), Panel1), QStringLiteral("CheckBox4"));
    panel->addWidget(CheckBox3, r, 0, 1, 2);
    panel->addWidget(CheckBox4, r++, 2, 1, 3);
    BtOke = named(new QPushButton(QStringLiteral("&Proses"), Panel1), QStringLiteral("BtOke"));
    panel->addWidget(BtOke, r++, 0, 1, 5);

    PnlTower = named(new QGroupBox(QStringLiteral("EXCELL TO CETAK"), Panel1), QStringLiteral("PnlTower"));
    auto *tower = new QHBoxLayout(PnlTower);
    BtF_Exc = named(new QPushButton(QStringLiteral("Format Excell"), PnlTower), QStringLiteral("BtF_Exc"));
    BtAmbil = named(new QPushButton(QStringLiteral("&Ambil Excell"), PnlTower), QStringLiteral("BtAmbil"));
    tower->addWidget(BtF_Exc);
    tower->addWidget(BtAmbil);
    PnlTower->setEnabled(false);
    panel->addWidget(PnlTower, r++, 0, 1, 5);

    Memo1 = named(new QPlainTextEdit(Panel1), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setAutoFillBackground(true);
    panel->addWidget(Memo1, r++, 0, 1, 5);
    // The log row takes the spare height of the panel.
    panel->setRowStretch(r - 1, 1);
    Pbar = named(new QProgressBar(Panel1), QStringLiteral("Pbar"));
    Pbar->setTextVisible(false);
    Pbar->setVisible(false);
    panel->addWidget(Pbar, r++, 0, 1, 5);

    Kertas = radioGroup(QStringLiteral("Kertas"), QStringLiteral("Model Kertas"),
                        {QStringLiteral("Model 1"), QStringLiteral("Model 2")}, 2, KertasItems, Panel1);
    panel->addWidget(Kertas, r++, 0, 1, 5);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Set Size"), Panel1), QStringLiteral("CheckBox1"));
    Psize = named(new QDoubleSpinBox(Panel1), QStringLiteral("Psize"));
    Psize->setRange(1, 99999);
    Psize->setDecimals(1);
    Psize->setValue(reportDefaultRowHeightMm);
    panel->addWidget(CheckBox1, r, 0, 1, 2);
    panel->addWidget(label(QStringLiteral("Paper Height"), Psize), r, 2);
    panel->addWidget(Psize, r++, 3, 1, 2);
    CheckBox2 = named(new QCheckBox(QStringLiteral("Langsung Cetak"), Panel1), QStringLiteral("CheckBox2"));
    panel->addWidget(CheckBox2, r++, 0, 1, 5);
    BtCetak = named(new QPushButton(QStringLiteral("&Cetak"), Panel1), QStringLiteral("BtCetak"));
    BtDesign = named(new QPushButton(QStringLiteral("&Design"), Panel1), QStringLiteral("BtDesign"));
    BtDesign->setVisible(false);
    panel->addWidget(BtCetak, r, 0, 1, 3);
    panel->addWidget(BtDesign, r++, 3, 1, 2);

    // The selection grid on the right.
    auto *right = new QVBoxLayout;
    root->addLayout(right, 1);
    IsiX = new SelectionList(this);
    IsiX->setObjectName(QStringLiteral("IsiX"));
    DBGrid1 = named(new QTableView(this), QStringLiteral("DBGrid1"));
    DBGrid1->setModel(IsiX);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    right->addWidget(DBGrid1, 1);
    auto *buttons = new QHBoxLayout;
    BtOkeX = named(new QPushButton(QStringLiteral("Proses &Import !!!"), this), QStringLiteral("BtOkeX"));
    BtOkeX->setEnabled(false);
    BtClear = named(new QPushButton(QStringLiteral("&Batal"), this), QStringLiteral("BtClear"));
    BtTutup = named(new QPushButton(QStringLiteral("&Tutup"), this), QStringLiteral("BtTutup"));
    buttons->addWidget(BtOkeX);
    buttons->addStretch(1);
    buttons->addWidget(BtClear);
    buttons->addWidget(BtTutup);
    right->addLayout(buttons);

    // With autoDefault off, pressing Enter in a field does not click a focused or default button;
    // EnterAsTab handles Enter in the fields.
    for (QPushButton *b : {BtOke, BtF_Exc, BtAmbil, BtCetak, BtDesign, BtOkeX, BtClear, BtTutup})
        b->setAutoDefault(false);

    // Must come before the next widgets, whose geometry is computed from width() and height().
    setFixedSize(1000, 640);

    // Beyond the right and bottom edges of the client area: reachable by code, not seen.
    BtNjoptkp = named(new QPushButton(QStringLiteral("Generated NJOPTKP>0 u/ Luas=0"), this),
                      QStringLiteral("BtNjoptkp"));
    BtNjoptkp->setAutoDefault(false);
    BtNjoptkp->setGeometry(width() + 20, 20, 240, 28);
    IsiExcell = new QStandardItemModel(0, 7, this);
    IsiExcell->setObjectName(QStringLiteral("IsiExcell"));
    IsiExcell->setHorizontalHeaderLabels(
        {QStringLiteral("TAHUN"), QStringLiteral("KEC."), QStringLiteral("KEL."), QStringLiteral("BLOK"),
         QStringLiteral("URUT"), QStringLiteral("JNS"), QStringLiteral("NAMA WP")});
    DBGrid2 = named(new QTableView(this), QStringLiteral("DBGrid2"));
    DBGrid2->setModel(IsiExcell);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setGeometry(20, height() + 20, 700, 160);

    // Enter moves on from these inputs as Tab would.
    EnterAsTab::install({thn, urut1, urut2, kec, kel, blok, CbBuku});
    // The filter sees F9 on the three code fields, Delete on either grid and focus leaving CbBuku.
    for (QWidget *w :
         {static_cast<QWidget *>(kec), static_cast<QWidget *>(kel), static_cast<QWidget *>(blok),
          static_cast<QWidget *>(CbBuku), static_cast<QWidget *>(DBGrid1), static_cast<QWidget *>(DBGrid2)})
        w->installEventFilter(this);
    // The 24 widgets are chained pairwise into one tab sequence in the order listed.
    QWidget *order[] = {thn,       kec,       kel,       blok,     urut1,   urut2,   BtInput, CbBuku,
                        tgl_cetak, CheckBox3, CheckBox4, BtOke,    BtF_Exc, BtAmbil, Kertas,  CheckBox1,
                        Psize,     CheckBox2, BtCetak,   BtDesign, DBGrid1, BtOkeX,  BtClear, BtTutup};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // activated fires only on a user choice, including re-choosing the same item; BtClearClick's
    // setCurrentIndex(0) therefore logs nothing.
    connect(CbBuku, &QComboBox::activated, this, &TFrmCetakMassal_Ttp::CbBukuExit);
    connect(CheckBox4, &QCheckBox::toggled, this, &TFrmCetakMassal_Ttp::CheckBox4Click);
    connect(BtClear, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtClearClick);
    connect(BtTutup, &QPushButton::clicked, this, &QDialog::close);
    connect(BtOke, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtOkeClick);
    connect(BtOkeX, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtOkeXClick);
    connect(BtCetak, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtCetakClick);
    connect(BtDesign, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtDesignClick);
    connect(BtF_Exc, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtF_ExcClick);
    connect(BtAmbil, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtAmbilClick);
    connect(BtInput, &QToolButton::clicked, this, &TFrmCetakMassal_Ttp::BtInputClick);
    connect(BtNjoptkp, &QPushButton::clicked, this, &TFrmCetakMassal_Ttp::BtNjoptkpClick);
}

// m_shown makes FormShow run only on the first show, not each time the window is shown again.
void TFrmCetakMassal_Ttp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// The order matters: CheckBox4Click empties IsiX, so the opening selection is loaded after it;
// loading first would wipe the opening rows.
void TFrmCetakMassal_Ttp::FormShow()
{
    tgl_cetak->setDate(m_master.ServerDate.date());
    thn->setText(m_master.currentYear());
    PnlTower->setEnabled(true);
    BtDesign->setVisible(true);
    Memo1->clear();
    m_sink->log(QStringLiteral("Info Proses..."));
    Psize->setValue(reportDefaultRowHeightMm);
    IsiX->reset();
    m_printList.clear();
    IsiExcell->removeRows(0, IsiExcell->rowCount());

    // Opened from the executed-process window: dark green instead of the design's maroon.
    if (m_selection.fromExecuted) {
        QPalette green = Panel1->palette();
        green.setColor(QPalette::Window, QColor(0, 64, 0));
        Panel1->setPalette(green);
        QPalette memo = Memo1->palette();
        memo.setColor(QPalette::Base, QColor(0, 64, 0));
        memo.setColor(QPalette::Text, Qt::white);
        Memo1->setPalette(memo);
    }

    // setChecked(true) on a box that is already checked emits no toggled signal, so in that case
    // the handler is called directly.
    if (CheckBox4->isChecked())
        CheckBox4Click();
    else
        CheckBox4->setChecked(true); // runs CheckBox4Click

    // Errors from the load are handled by the guard; rows appended before a failing object stay in
    // the list.
    m_sink->guard([&] {
        WaitCursor wait;
        loadOpeningSelection(m_master, m_selection, *m_sink, *IsiX);
    });
}

// The field texts are taken as typed, without trimming.
BillFilter TFrmCetakMassal_Ttp::filter() const
{
    BillFilter f;
    f.year = thn->text();
    f.kec = kec->text();
    f.kel = kel->text();
    f.blok = blok->text();
    f.urut1 = urut1->text();
    f.urut2 = urut2->text();
    return f;
}

// The fallback matches the first radio, which radioGroup checks at build time.
QString TFrmCetakMassal_Ttp::opsiText() const
{
    return opsiItems->checkedButton() ? opsiItems->checkedButton()->text() : QStringLiteral("TUNGGAL");
}

QString TFrmCetakMassal_Ttp::kertasText() const
{
    return KertasItems->checkedButton() ? KertasItems->checkedButton()->text() : QStringLiteral("Model 1");
}

PrintRowsOptions TFrmCetakMassal_Ttp::printOptions() const
{
    PrintRowsOptions o;
    o.option = opsiText();
    o.fullSearchNpwpd = CheckBox3->isChecked();
    o.printDate = tgl_cetak->date();
    return o;
}

// Used both to find the template path in BtDesignClick and to load the template in BtCetakClick,
// so both resolve the same file.
PrintChoice TFrmCetakMassal_Ttp::printChoice() const
{
    PrintChoice c;
    c.option = opsiText();
    c.paperModel = kertasText();
    c.setSize = CheckBox1->isChecked();
    c.rowHeightMm = Psize->value();
    return c;
}

// Handled keys return true so the widget never sees them. A focus-out on CbBuku is only observed
// and still reaches the combo box.
bool TFrmCetakMassal_Ttp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F9 && (watched == kec || watched == kel || watched == blok)) {
            lookup(static_cast<QLineEdit *>(watched));
            return true;
        }
        if (key == Qt::Key_Delete && (watched == DBGrid1 || watched == DBGrid2)) {
            DBGrid1KeyDown();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == CbBuku) {
        CbBukuExit();
    }
    return QDialog::eventFilter(watched, event);
}

// Each level needs the levels above it: the year always, a district for a village or block, and a
// village for a block. With kec "010" and kel empty, F9 on blok does nothing.
void TFrmCetakMassal_Ttp::lookup(QLineEdit *field)
{
    const QString year = thn->text().trimmed(), k = kec->text().trimmed(), l = kel->text().trimmed();
    if (year.isEmpty() || ((field == kel || field == blok) && k.isEmpty()) || (field == blok && l.isEmpty()))
        return;
    // The block list has no names: typing finds a block by its code.
    const QString searchField = field == blok ? QStringLiteral("KODE") : QStringLiteral("NAMA");
    m_sink->guard([&] {
        TfrmAssistQelm_PBB dialog(this);
        dialog.setSearchVisible(true);
        dialog.setSearchField(searchField);
        dialog.openList(field == kec   ? districtList(m_master)
                        : field == kel ? villageList(m_master, k)
                                       : blockList(m_master, k, l, year));
        if (dialog.listIsEmpty()) {
            m_sink->message(QStringLiteral("Datanipun mboten wonten..."));
            field->clear();
            field->setFocus();
            return;
        }
        dialog.showList(QStringLiteral("LISTING TABLE DATA"));
        // The chosen code is copied only when the list was left with Enter (carriage return); any
        // other way of leaving keeps the field as it was.
        if (LastKey == QChar(13)) {
            field->setText(dialog.value(QStringLiteral("KODE")));
            field->setFocus();
        }
        dialog.closeList();
    });
}

// Clears the log each time, so it shows only the current book choice.
void TFrmCetakMassal_Ttp::CbBukuExit()
{
    Memo1->clear();
    m_sink->log(QStringLiteral("Info Proses..."));
    m_sink->log(QStringLiteral("Buku...") + CbBuku->currentText());
}

// Checked selects the selection path (BtInput, BtOkeX); unchecked selects the filter path (BtOke).
// Either way IsiX is emptied.
void TFrmCetakMassal_Ttp::CheckBox4Click()
{
    const bool on = CheckBox4->isChecked();
    BtOke->setEnabled(!on);
    BtInput->setVisible(on);
    BtInput->setEnabled(on);
    BtOkeX->setEnabled(on);
    IsiX->reset();
}

// setChecked(false) emits only when the box was checked, so the buttons are also set here
// explicitly for the case where it was already unchecked. This is also the only place that
// re-enables BtOke after a search that found nothing.
void TFrmCetakMassal_Ttp::BtClearClick()
{
    thn->setText(m_master.currentYear());
    for (QLineEdit *e : {kec, kel, blok, urut1, urut2})
        e->clear();
    BtInput->setVisible(false);
    CbBuku->setCurrentIndex(0);
    tgl_cetak->setDate(m_master.ServerDate.date());
    CheckBox4->setChecked(false); // runs CheckBox4Click when it was checked
    BtOke->setEnabled(true);
    BtOkeX->setEnabled(false);
    IsiX->reset();
}

// found starts true, so a run that ends in a guarded error leaves BtOke enabled. m_printList is
// cleared first, so a failed run leaves nothing to print.
void TFrmCetakMassal_Ttp::BtOkeClick()
{
    BtOke->setEnabled(false);
    m_printList.clear();
    IsiX->reset();
    bool found = true;
    m_sink->guard([&] {
        WaitCursor wait;
        WindowSink::Batch batch(*m_sink);
        PrintRowsRun run(m_master, *m_sink);
        PrintRowsResult result = run.byFilter(filter(), CbBuku->currentText(), printOptions());
        found = result.found;
        if (found) {
            m_printList = std::move(result.rows);
            m_printCount = int(m_printList.size());
        }
    });
    // Nothing found: "&Proses" waits for "&Batal".
    if (found)
        BtOke->setEnabled(true);
}

// The result is taken as it is; with a non-empty IsiX there are bills to place.
void TFrmCetakMassal_Ttp::BtOkeXClick()
{
    if (IsiX->isEmpty()) {
        m_sink->message(QStringLiteral("Data tidak ditemukan..."));
        return;
    }
    m_printList.clear();
    m_sink->guard([&] {
        WaitCursor wait;
        WindowSink::Batch batch(*m_sink);
        PrintRowsRun run(m_master, *m_sink);
        PrintRowsResult result = run.bySelection(IsiX->rows(), printOptions());
        m_printList = std::move(result.rows);
        m_printCount = int(m_printList.size());
    });
}

// BtCetak stays disabled while the template loads and prints, and is re-enabled after the guard
// whatever happened. m_printCount goes to the template loader with the choice.
void TFrmCetakMassal_Ttp::BtCetakClick()
{
    if (m_printList.isEmpty())
        return;
    BtCetak->setEnabled(false);
    m_sink->guard([&] {
        try {
            const ReportTemplate tpl = loadPrintTemplate(m_master.PrintFolder, printChoice(), m_printCount);
            if (CheckBox2->isChecked()) {
                // Direct printing needs at least one installed printer; with none, a warning is
                // shown and nothing is printed or previewed.
                if (QPrinterInfo::availablePrinterNames().isEmpty()) {
                    m_sink->message(
                        QStringLiteral("Tidak ada printer: SPPT tidak dapat dicetak langsung.\r"
                                       "Matikan \"Langsung Cetak\" untuk melihat dan menyimpan hasilnya."),
                        RunSink::MessageKind::Warning);
                } else {
                    WaitCursor wait;
                    ReportRenderer renderer(tpl);
                    renderer.printTo(m_printList, QString());
                }
            } else {
                m_preview(tpl, m_printList);
            }
        } catch (const ReportTemplateMissing &e) {
            // A missing template is the user's to fix, not a fault.
            m_sink->message(e.message(), RunSink::MessageKind::Warning);
        }
    });
    BtCetak->setEnabled(true);
}

// Checks that the template file exists and shows the same missing-template message the print path
// uses, before the designer is involved.
void TFrmCetakMassal_Ttp::BtDesignClick()
{
    const QString path = printTemplatePath(m_master.PrintFolder, printChoice());
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_sink->message(reportMissingTemplateMessage(), RunSink::MessageKind::Warning);
        return;
    }
    m_sink->guard([&] { m_designer(path); });
}

// One row of single spaces across all seven columns gives the exported sheet its headers and a row
// to fill in. When the workbook cannot be opened, its path is logged so the user can find the
// file.
void TFrmCetakMassal_Ttp::BtF_ExcClick()
{
    IsiExcell->removeRows(0, IsiExcell->rowCount());
    QList<QStandardItem *> blank;
    for (int c = 0; c < IsiExcell->columnCount(); ++c)
        blank << new QStandardItem(QStringLiteral(" "));
    IsiExcell->appendRow(blank);
    BtF_Exc->setEnabled(false);
    m_sink->guard([&] {
        WaitCursor wait;
        m_lastFormat = ExportGridToWorkbook(
            exportGridFromView(*DBGrid2), QStringLiteral("FORMAT IMPORT CETAK"),
            QStringLiteral("PBB-ZUZARER"), QStringLiteral("Per : ") + m_master.ServerDateText.trimmed(),
            m_master.PrintFolder);
        if (!openWorkbook(m_lastFormat))
            m_sink->log(m_lastFormat);
    });
    BtF_Exc->setEnabled(true);
}

// The list is emptied and the import button disabled before the file dialog, so a cancel leaves
// both that way. BtOkeX is enabled once the sheet has been read, before any rows are added: a
// failed read leaves it disabled, while a failure while adding leaves it enabled.
void TFrmCetakMassal_Ttp::BtAmbilClick()
{
    IsiX->reset();
    BtOkeX->setEnabled(false);
    const QString path = m_chooseFile();
    if (path.isEmpty())
        return;
    m_sink->guard([&] {
        WaitCursor wait;
        const SheetGrid sheet = WorkbookReader::readFirstSheet(path);
        BtOkeX->setEnabled(true);
        BillListRun(m_master).addFromWorkbook(sheet, CbBuku->currentText(), *IsiX);
    });
}

// f goes to addOne by reference and the serial fields are written back from it afterwards, so
// addOne's changes to the range appear in the window. After a guarded error nothing is updated.
void TFrmCetakMassal_Ttp::BtInputClick()
{
    BillFilter f = filter();
    BillListRun::InputOutcome outcome;
    if (!m_sink->guard([&] { outcome = BillListRun(m_master).addOne(f, CbBuku->currentText(), *IsiX); }))
        return;
    urut1->setText(f.urut1);
    urut2->setText(f.urut2);
    using O = BillListRun::InputOutcome;
    switch (outcome) {
    case O::MissingKec:
    case O::MissingKel:
    case O::MissingBlok:
    case O::MissingUrut1: {
        QLineEdit *field = outcome == O::MissingKec    ? kec
                           : outcome == O::MissingKel  ? kel
                           : outcome == O::MissingBlok ? blok
                                                       : urut1;
        m_sink->message(BillListRun::message(outcome));
        field->setFocus();
        break;
    }
    case O::NotFound:
        m_sink->message(BillListRun::message(outcome));
        break;
    case O::Appended:
    case O::Refreshed:
        urut1->setFocus();
        break;
    }
}

// filter() is evaluated before run() starts, so the candidates callback that clears the fields
// does not change the filter being used.
void TFrmCetakMassal_Ttp::BtNjoptkpClick()
{
    BtNjoptkp->setEnabled(false);
    Pbar->setVisible(true);
    m_sink->guard([&] {
        WaitCursor wait;
        WindowSink::Batch batch(*m_sink);
        AllowanceRemovalRun run(m_master, *m_sink);
        run.setCandidatesListed([this] {
            for (QLineEdit *e : {kec, kel, blok, urut1, urut2})
                e->clear();
        });
        const AllowanceRemovalRun::Result result = run.run(filter(), *IsiX);
        if (result.cancelled) {
            BtNjoptkp->setEnabled(true);
            return;
        }
        BtOkeX->setEnabled(true);
        Pbar->setVisible(false);
    });
    BtNjoptkp->setEnabled(true);
}

// Deletes the current row of DBGrid1, even when the Delete key came from DBGrid2. With no valid
// current index, row 0 is removed.
void TFrmCetakMassal_Ttp::DBGrid1KeyDown()
{
    if (IsiX->isEmpty())
        return;
    // The list always has a current row, the first one until the user moves.
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    IsiX->removeAt(row);
}

} // namespace pbb
