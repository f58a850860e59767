/*
 * A modal dialog that selects staged rows by its filter controls, lists them in a seven-column
 * grid and passes the same filter with the run options to TransferRun when "&Proses" is pressed.
 * "&Cari" fills two pieces of shared state: m_list, the rows shown in the grid, which gates
 * Proses, Cek and Excel, and m_printSelection, which Cetak, or a finished run with "Langsung
 * Cetak", hands to the printing window. Each action does its work inside the sink's guard. The run
 * reads the filter from the controls again at click time, so it need not match the rows on screen.
 */
#include "tfrmekse_tetap.h"

#include "applocale.h"
#include "enterastab.h"
#include "gridexport.h"
#include "ibmaster.h"
#include "lookups.h"
#include "openprinting.h"
#include "openworkbook.h"
#include "processedcheck.h"
#include "tfrmassist.h"
#include "transferrun.h"
#include "widgethelpers.h"
#include "windowsink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QTime>
#include <QVBoxLayout>

namespace pbb {

namespace {

// Builds a filter edit that keeps its text in upper case; a maxLength of 0 (as for Edit8) leaves
// Qt's default limit in place.
QLineEdit *upperEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    // Every edit of the filter forces upper case.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        // textEdited fires only on user edits, not on setText, so this handler never triggers
        // itself. The check skips setText when the text is already upper case, and the cursor is
        // put back because setText moves it to the end.
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
    return e;
}

} // namespace

// buildControls must run before the sink is made, because WindowSink is given Memo1, PBar, LbJam
// and StBar, which exist only after it. m_openPrinting defaults to the program's printing window.
TFrmEkse_TETAP::TFrmEkse_TETAP(IBMaster &master, QWidget *parent) : QDialog(parent), m_master(master)
{
    setObjectName(QStringLiteral("FrmEkse_TETAP"));
    setWindowTitle(QStringLiteral("Executed Proccess"));
    setModal(true);
    buildControls();
    m_sink = std::make_unique<WindowSink>(this, Memo1, PBar, LbJam, StBar);
    m_sink->setTitle(windowTitle());
    m_openPrinting = [this](QWidget *parent, const PrintSelection &selection) {
        openPrintingWindow(m_master, selection, parent);
    };
}

TFrmEkse_TETAP::~TFrmEkse_TETAP() = default;

void TFrmEkse_TETAP::buildControls()
{
    auto *root = new QVBoxLayout(this);
    Label1 = named(new QLabel(QStringLiteral(".: PROSES PENETAPAN SPOP/ LSPOP (Pelayanan)"), this),
                   QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    Label1->setFont(big);
    root->addWidget(Label1);

    auto *top = new QHBoxLayout;
    root->addLayout(top);

    // Filter column.
    auto *filterBox = new QGridLayout;
    // The filter column takes two parts of the width for every one part of the options column.
    top->addLayout(filterBox, 2);
    int r = 0;
    cbJadi = named(new QCheckBox(QStringLiteral("SPPT sdh Jadi"), this), QStringLiteral("cbJadi"));
    cbAwal = named(new QCheckBox(QStringLiteral("Awal"), this), QStringLiteral("cbAwal"));
    filterBox->addWidget(cbJadi, r, 0);
    filterBox->addWidget(cbAwal, r++, 1);
    CheckBox5 = named(new QCheckBox(QStringLiteral("TANGGAL INPUT"), this), QStringLiteral("CheckBox5"));
    tgl_a = named(new QDateEdit(this), QStringLiteral("tgl_a"));
    tgl_b = named(new QDateEdit(this), QStringLiteral("tgl_b"));
    for (QDateEdit *d : {tgl_a, tgl_b}) {
        d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
        d->setCalendarPopup(true);
    }
    filterBox->addWidget(CheckBox5, r, 0);
    filterBox->addWidget(tgl_a, r, 1);
    filterBox->addWidget(new QLabel(QStringLiteral("s/d"), this), r, 2);
    filterBox->addWidget(tgl_b, r++, 3);
    CheckBox3 = named(new QCheckBox(QStringLiteral("User"), this), QStringLiteral("CheckBox3"));
    // The three user fields are read-only. They are filled only by the F3/F10 look-up, and Edit7
    // carries an 18-character limit.
    Edit7 = upperEdit(QStringLiteral("Edit7"), 18, this);
    Edit8 = upperEdit(QStringLiteral("Edit8"), 0, this);
    Edit9 = upperEdit(QStringLiteral("Edit9"), 10, this);
    for (QLineEdit *e : {Edit7, Edit8, Edit9})
        e->setReadOnly(true);
    filterBox->addWidget(CheckBox3, r, 0);
    filterBox->addWidget(Edit7, r, 1);
    filterBox->addWidget(Edit8, r, 2);
    filterBox->addWidget(Edit9, r++, 3);
    LbHint = named(new QLabel(QStringLiteral("(F3/F10)"), this), QStringLiteral("LbHint"));
    filterBox->addWidget(LbHint, r++, 0);

    CheckBox1 = named(new QCheckBox(QStringLiteral("TERPILIH"), this), QStringLiteral("CheckBox1"));
    filterBox->addWidget(CheckBox1, r++, 0);
    Edit6 = upperEdit(QStringLiteral("Edit6"), 4, this);
    nopel = upperEdit(QStringLiteral("nopel"), 11, this);
    Edit1 = upperEdit(QStringLiteral("Edit1"), 3, this);
    Edit2 = upperEdit(QStringLiteral("Edit2"), 3, this);
    Edit3 = upperEdit(QStringLiteral("Edit3"), 3, this);
    Edit4 = upperEdit(QStringLiteral("Edit4"), 4, this);
    Edit5 = upperEdit(QStringLiteral("Edit5"), 4, this);
    // Each pair is a label and its edit, one per grid row. Edit5 joins the URUT row as the end of
    // the urut range.
    const QList<QPair<QString, QLineEdit *>> fields{
        {QStringLiteral("TAHUN"), Edit6}, {QStringLiteral("NO.PEL."), nopel},
        {QStringLiteral("KEC."), Edit1},  {QStringLiteral("KEL."), Edit2},
        {QStringLiteral("BLOK."), Edit3}, {QStringLiteral("URUT"), Edit4}};
    for (const auto &f : fields) {
        filterBox->addWidget(new QLabel(f.first, this), r, 0);
        filterBox->addWidget(f.second, r, 1);
        if (f.second == Edit4) {
            filterBox->addWidget(new QLabel(QStringLiteral("s/d"), this), r, 2);
            filterBox->addWidget(Edit5, r, 3);
        }
        ++r;
    }

    // Options and buttons column.
    auto *side = new QVBoxLayout;
    top->addLayout(side, 1);
    cbNilai = named(new QCheckBox(QStringLiteral("Penilaian"), this), QStringLiteral("cbNilai"));
    CheckBox2 =
        named(new QCheckBox(QStringLiteral("Langsung SPPT (Penetapan)"), this), QStringLiteral("CheckBox2"));
    CheckBox4 = named(new QCheckBox(QStringLiteral("Langsung Cetak"), this), QStringLiteral("CheckBox4"));
    side->addWidget(cbNilai);
    side->addWidget(CheckBox2);
    side->addWidget(CheckBox4);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(new QLabel(QStringLiteral("Cek Utk Tahun"), this));
    Edit10 = upperEdit(QStringLiteral("Edit10"), 4, this);
    checkRow->addWidget(Edit10);
    side->addLayout(checkRow);
    BtCari = named(new QPushButton(QStringLiteral("&Cari"), this), QStringLiteral("BtCari"));
    BtCetak = named(new QPushButton(QStringLiteral("&Cetak"), this), QStringLiteral("BtCetak"));
    BtExcel = named(new QPushButton(QStringLiteral("&Excell"), this), QStringLiteral("BtExcel"));
    BtOke = named(new QPushButton(QStringLiteral("&Proses"), this), QStringLiteral("BtOke"));
    BtCek = named(new QPushButton(QStringLiteral("&Cek Double  Proses !!!"), this), QStringLiteral("BtCek"));
    BtTutup = named(new QPushButton(QStringLiteral("&Tutup"), this), QStringLiteral("BtTutup"));
    // With autoDefault off, Enter in the dialog does not press whichever button has focus, so
    // EnterAsTab's handling of Enter reaches the edits.
    for (QPushButton *b : {BtCari, BtCetak, BtExcel, BtOke, BtCek, BtTutup}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    side->addStretch();

    DBGrid1 = named(new QTableView(this), QStringLiteral("DBGrid1"));
    // Six text columns come from the staged row, and the seventh holds the formatted TANGGAL (see
    // showList).
    m_model = new QStandardItemModel(0, 7, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("KEC."), QStringLiteral("KEL."),
                                        QStringLiteral("BLOK"), QStringLiteral("URUT"), QStringLiteral("JNS"),
                                        QStringLiteral("NOP."), QStringLiteral("TANGGAL")});
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    auto *middle = new QHBoxLayout;
    root->addLayout(middle, 1);
    middle->addWidget(DBGrid1, 2);
    Memo1 = named(new QPlainTextEdit(QStringLiteral("Description"), this), QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    middle->addWidget(Memo1, 1);

    auto *progress = new QHBoxLayout;
    LbAwal = named(new QLabel(this), QStringLiteral("LbAwal"));
    Label2 = named(new QLabel(QStringLiteral("PROGRESS"), this), QStringLiteral("Label2"));
    PBar = named(new QProgressBar(this), QStringLiteral("PBar"));
    // A 0..0 range makes Qt draw a busy indicator instead of a percentage.
    PBar->setRange(0, 0);
    PBar->setValue(0);
    PBar->setTextVisible(false);
    LbJam = named(new QLabel(QStringLiteral("00:00:00"), this), QStringLiteral("LbJam"));
    progress->addWidget(LbAwal);
    progress->addWidget(Label2);
    progress->addWidget(PBar, 1);
    progress->addWidget(LbJam);
    root->addLayout(progress);
    StBar = named(new QStatusBar(this), QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);
    root->addWidget(StBar);
    resize(960, 640);

    // Each filter field stays disabled until its check box (TERPILIH, User or TANGGAL INPUT) is
    // ticked.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, nopel})
        e->setEnabled(false);
    for (QLineEdit *e : {Edit7, Edit8, Edit9})
        e->setEnabled(false);
    tgl_a->setEnabled(false);
    tgl_b->setEnabled(false);

    EnterAsTab::install({Edit6, nopel, Edit1, Edit2, Edit3, Edit4, Edit5, Edit10, Edit7});
    // The dialog watches Edit7's keys so that F3 and F10 open the staff look-up (see eventFilter).
    Edit7->installEventFilter(this);

    connect(CheckBox1, &QCheckBox::clicked, this, &TFrmEkse_TETAP::CheckBox1Click);
    connect(CheckBox3, &QCheckBox::clicked, this, &TFrmEkse_TETAP::CheckBox3Click);
    connect(CheckBox5, &QCheckBox::clicked, this, &TFrmEkse_TETAP::CheckBox5Click);
    connect(BtCari, &QPushButton::clicked, this, &TFrmEkse_TETAP::BtCariClick);
    connect(BtOke, &QPushButton::clicked, this, &TFrmEkse_TETAP::BtOkeClick);
    connect(BtCek, &QPushButton::clicked, this, &TFrmEkse_TETAP::BtCekClick);
    connect(BtExcel, &QPushButton::clicked, this, &TFrmEkse_TETAP::BtExcelClick);
    connect(BtCetak, &QPushButton::clicked, this, &TFrmEkse_TETAP::BtCetakClick);
    connect(BtTutup, &QPushButton::clicked, this, &QDialog::close);
}

// Qt calls showEvent on every show, and m_shown limits the setup to the first one. The NJOPTKP
// table loads then, the clock label restarts, the grid empties, both year fields take the master's
// current year and both dates take the server date.
void TFrmEkse_TETAP::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_sink->guard([&] { LoadNjoptkp(m_master); });
    LbAwal->setText(QStringLiteral("Jam : ") + QTime::currentTime().toString(AppLocale::longTimeFormat()));
    LbJam->setText(QStringLiteral("00:00:00"));
    Memo1->clear();
    showList(Rows());
    Edit6->setText(m_master.currentYear());
    CheckBox5->setChecked(false);
    tgl_a->setEnabled(false);
    tgl_b->setEnabled(false);
    tgl_a->setDate(m_master.ServerDate.date());
    tgl_b->setDate(m_master.ServerDate.date());
    Edit10->setText(m_master.currentYear());
    BtCari->setFocus();
}

// A snapshot of every filter control, taken fresh by each search and each run. Disabled fields
// still contribute their text, which the click handlers clear.
SelectionFilter TFrmEkse_TETAP::filter() const
{
    SelectionFilter f;
    f.jadi = cbJadi->isChecked();
    f.awal = cbAwal->isChecked();
    f.byDate = CheckBox5->isChecked();
    f.from = tgl_a->date();
    f.to = tgl_b->date();
    f.byUser = CheckBox3->isChecked();
    f.nip = Edit7->text();
    f.userName = Edit8->text();
    f.idUser = Edit9->text();
    f.terpilih = CheckBox1->isChecked();
    f.year = Edit6->text();
    f.nopel = nopel->text();
    f.kec = Edit1->text();
    f.kel = Edit2->text();
    f.blok = Edit3->text();
    f.urutFrom = Edit4->text();
    f.urutTo = Edit5->text();
    return f;
}

// This replaces m_list, so Proses, Cek and Excel act on exactly what the grid shows. Removing the
// old rows before setRowCount keeps no stale items from the previous list.
void TFrmEkse_TETAP::showList(const Rows &rows)
{
    m_list = rows;
    m_model->removeRows(0, m_model->rowCount());
    const char *columns[] = {"KD_KECAMATAN", "KD_KELURAHAN", "KD_BLOK",
                             "NO_URUT",      "KD_JNS_OP",    "SUBJEK_PAJAK_ID"};
    m_model->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        for (int c = 0; c < 6; ++c)
            m_model->setItem(i, c, new QStandardItem(rows.text(i, QLatin1String(columns[c]))));
        const QVariant date = rows.value(i, "TANGGAL");
        m_model->setItem(i, 6, new QStandardItem(AppLocale::instance().formatDate(date.toDate())));
    }
}

// Toggling either way clears the NOP fields and resets the year to the current one. A filter that
// is turned off therefore carries no leftover values into filter().
void TFrmEkse_TETAP::CheckBox1Click()
{
    const bool on = CheckBox1->isChecked();
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, nopel})
        e->setEnabled(on);
    for (QLineEdit *e : {nopel, Edit1, Edit2, Edit3, Edit4, Edit5})
        e->clear();
    Edit6->setText(m_master.currentYear());
    if (on)
        Edit6->setFocus();
    else
        CheckBox1->setFocus();
}

// The user fields are cleared on both ticking and unticking, so a new look-up is needed after each
// toggle.
void TFrmEkse_TETAP::CheckBox3Click()
{
    const bool on = CheckBox3->isChecked();
    for (QLineEdit *e : {Edit7, Edit8, Edit9}) {
        e->setEnabled(on);
        e->clear();
    }
    if (on)
        Edit7->setFocus();
    else
        CheckBox3->setFocus();
}

// Each toggle puts both dates back to the server date, whatever range was entered before.
void TFrmEkse_TETAP::CheckBox5Click()
{
    const bool on = CheckBox5->isChecked();
    tgl_a->setEnabled(on);
    tgl_b->setEnabled(on);
    if (on)
        tgl_a->setFocus();
    else
        CheckBox5->setFocus();
    tgl_a->setDate(m_master.ServerDate.date());
    tgl_b->setDate(m_master.ServerDate.date());
}

bool TFrmEkse_TETAP::eventFilter(QObject *watched, QEvent *event)
{
    // F3 and F10 are consumed here (returning true), so Edit7 never receives them. Every other key
    // or event goes on to QDialog.
    if (watched == Edit7 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_F10) {
            Edit7Lookup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The staff list opens in an assist dialog searched by IDUSER. The three fields change only when
// the list was closed with Enter (LastKey 13), so any other key leaves them as they were. An empty
// list clears them.
void TFrmEkse_TETAP::Edit7Lookup()
{
    m_sink->guard([&] {
        TfrmAssistK dialog(this);
        dialog.setSearchVisible(true);
        dialog.setSearchField(QStringLiteral("IDUSER"));
        dialog.openList(staffList(m_master));
        if (dialog.listIsEmpty()) {
            m_sink->message(QStringLiteral("Datanipun mboten wonten..."));
            for (QLineEdit *e : {Edit7, Edit8, Edit9})
                e->clear();
            Edit7->setFocus();
        } else {
            dialog.showList(QStringLiteral("LISTING TABLE DATA"));
            if (LastKey == QChar(13)) {
                Edit7->setText(dialog.value(QStringLiteral("NIP")));
                Edit8->setText(dialog.value(QStringLiteral("NAMA")));
                Edit9->setText(dialog.value(QStringLiteral("IDUSER")));
                Edit7->setFocus();
            }
        }
        // closeList runs on both branches, after an empty list as well as after a pick.
        dialog.closeList();
    });
}

void TFrmEkse_TETAP::BtCariClick()
{
    // The button stays disabled while the search runs and is enabled again after the guard,
    // whether or not the search threw.
    BtCari->setEnabled(false);
    LbJam->setText(QStringLiteral("00:00:00"));
    Memo1->clear();
    m_sink->guard([&] {
        SelectionFilter f = filter();
        const Rows rows =
            selectStaged(m_master.transfer(), f, SelectionPurpose::GridAndRun, m_master.currentYear());
        // Whatever range end the filter holds after selection is written back into Edit5, so the
        // field shows the urut bound the search used.
        Edit5->setText(f.urutTo);
        // An empty result clears the grid but leaves m_printSelection from the previous search
        // untouched, so Cetak still lists that earlier selection.
        if (rows.isEmpty()) {
            showList(rows);
            m_sink->message(QStringLiteral("Data tidak ditemukan..."));
            BtCari->setEnabled(true);
            BtCari->setFocus();
            return;
        }
        // The printing window lists the bills of what this search found; a failed read leaves
        // it nothing to list.
        SelectionFilter pf = filter();
        // The staged rows are emptied before the second read, so a throw there leaves the printing
        // window nothing, not stale rows.
        m_printSelection.staged = Rows();
        m_printSelection.staged =
            selectStaged(m_master.transfer(), pf, SelectionPurpose::PrintSelection, m_master.currentYear());
        // The grid and m_list change only after both reads succeed. If either throws, the previous
        // list stays in place.
        showList(rows);
    });
    BtCari->setEnabled(true);
}

void TFrmEkse_TETAP::BtOkeClick()
{
    LbAwal->setText(QStringLiteral("Jam : ") + QTime::currentTime().toString(AppLocale::longTimeFormat()));
    Memo1->clear();
    LbJam->setText(QStringLiteral("00:00:00"));
    // With "Langsung SPPT" the run also bills what an earlier run transferred without a bill,
    // so an empty list does not stop it (the command line's process --assess does the same).
    if (m_list.isEmpty() && !CheckBox2->isChecked()) {
        m_sink->message(QStringLiteral("Data tidak ditemukan..."));
        return;
    }
    BtOke->setEnabled(false);
    // If the run throws inside the guard, result keeps its defaults, so openPrinting stays false
    // and the printing window does not open.
    TransferRun::Result result;
    m_sink->guard([&] {
        WaitCursor wait;
        TransferRun::Options o;
        o.filter = filter();
        o.nilai = cbNilai->isChecked();
        o.langsungSppt = CheckBox2->isChecked();
        o.langsungCetak = CheckBox4->isChecked();
        // The bill generation reads the year with surrounding spaces trimmed, while the year edit
        // keeps its text as typed.
        o.year = Edit6->text().trimmed();
        // The batch lives for exactly the run's scope inside the lambda, and it is closed before
        // the button is enabled again.
        WindowSink::Batch batch(*m_sink);
        TransferRun run(m_master, *m_sink);
        result = run.run(o);
    });
    BtOke->setEnabled(true);
    if (result.openPrinting)
        openPrinting();
}

void TFrmEkse_TETAP::BtCekClick()
{
    // A blank year or a lone "-" is replaced by the current year, even when the list is empty and
    // no check follows.
    QString year = Edit10->text();
    if (year.trimmed().isEmpty() || year.trimmed() == QLatin1String("-"))
        Edit10->setText(m_master.currentYear());
    if (m_list.isEmpty()) {
        BtCek->setEnabled(true);
        return;
    }
    BtCek->setEnabled(false);
    m_sink->guard([&] {
        // The year is read again from Edit10, which may just have been reset above, so the check
        // uses the value on screen.
        year = Edit10->text();
        WindowSink::Batch batch(*m_sink);
        ProcessedCheck(m_master, *m_sink).run(m_list, year);
        Edit10->setText(year);
    });
    BtCek->setEnabled(true);
}

void TFrmEkse_TETAP::BtExcelClick()
{
    // Exports what the grid view shows, so it needs a prior search with results.
    if (m_list.isEmpty()) {
        m_sink->message(QStringLiteral("Mboten wonten ingkang dipun Transfer......?????"));
        return;
    }
    BtExcel->setEnabled(false);
    m_sink->guard([&] {
        WaitCursor wait;
        // The workbook carries the window title, the institution title and the heading label, and
        // is written under the master's print folder. Its path goes to the status bar before the
        // workbook is opened.
        const QString path =
            ExportGridToWorkbook(exportGridFromView(*DBGrid1), windowTitle(), m_master.InstitutionTitle,
                                 Label1->text(), m_master.PrintFolder);
        StBar->showMessage(path);
        openWorkbook(path);
    });
    BtExcel->setEnabled(true);
}

void TFrmEkse_TETAP::BtCetakClick()
{
    openPrinting();
}

// Shared by Cetak and the end of a run with "Langsung Cetak". It hands over the selection from the
// last search that found rows, or an empty one before any such search.
void TFrmEkse_TETAP::openPrinting()
{
    m_sink->guard([&] { m_openPrinting(this, m_printSelection); });
}

} // namespace pbb
