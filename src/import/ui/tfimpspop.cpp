/*
 * Runs the SPOP/LSPOP import window: the user picks a category and a workbook, the sheet is loaded
 * and checked, its rows are listed, and the import runs. BtFileClick and CbOpsiClick both lead to
 * loadSheet, which fills m_grid and the ListedRowsModel and counts the rows the import would
 * refuse. BtProsClick builds an ImportContext from that loaded state and calls runImport, and the
 * context's callback moves the list selection to each grid row as it is handled. m_loadedPath,
 * m_loadedCategory, m_loadedRowCount and m_refusedRows record what is loaded, and CbOpsiClick and
 * BtProsClick read them. The file chooser, workbook opener and dialog factories are function
 * members set in the constructor, and each is checked for emptiness before it is called.
 */
#include "tfimpspop.h"

#include "enterastab.h"
#include "gridexport.h"
#include "ibmaster.h"
#include "importcheck.h"
#include "importformat.h"
#include "openworkbook.h"
#include "uppercasevalidator.h"
#include "widgethelpers.h"
#include "windowsink.h"

#include "tfrmcompare.h"
#include "tfrmekse_tetap.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace pbb {

namespace {

// SPOP, LSPOP and LSPOP THOK go through the staging database and its assessment window; the
// other categories write the national schema and have a format to fill.
bool goesThroughStaging(ImportCategory c)
{
    return c == ImportCategory::Spop || c == ImportCategory::Lspop || c == ImportCategory::LspopThok;
}

} // namespace

/// The in-memory view of ISIAN_SPPT behind `DBGrid1`: one line per listed row, never written
/// to the table.
class ListedRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The order matches columns 0 to 7 of data() and the columns of the exported template.
    static QStringList fieldNames()
    {
        return {QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
                QStringLiteral("NO_URUT"),      QStringLiteral("KD_JNS_OP"),    QStringLiteral("NM_WP"),
                QStringLiteral("NJOP_BUMI"),    QStringLiteral("NJOP_BNG")};
    }

    void setRows(QVector<ListedRow> rows)
    {
        // The grid-row index is rebuilt on every reset. If two lines share a grid row,
        // QHash::insert keeps the later line.
        beginResetModel();
        m_rows = std::move(rows);
        m_byGridRow.clear();
        for (int i = 0; i < m_rows.size(); ++i)
            m_byGridRow.insert(m_rows.at(i).gridRow, i);
        endResetModel();
    }
    void clear() { setRows({}); }
    /// The list line of a grid row, -1 when that row is not listed.
    int lineOf(int gridRow) const { return m_byGridRow.value(gridRow, -1); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A flat table: a valid parent has no children.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    /// The template's eight fields, then the building number, shown for the building categories only.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display and edit roles carry data.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const ListedRow &r = m_rows.at(index.row());
        switch (index.column()) {
        case 0:
            return r.kdKecamatan;
        case 1:
            return r.kdKelurahan;
        case 2:
            return r.kdBlok;
        case 3:
            return r.noUrut;
        case 4:
            return r.kdJnsOp;
        case 5:
            return r.nmWp;
        case 6:
            return r.njopBumi;
        case 7:
            return r.njopBng;
        case 8:
            // Column 8, the building number, is hidden unless an LSPOP category is chosen.
            return r.noBng;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList captions{
            QStringLiteral("KEC."),      QStringLiteral("KEL."),     QStringLiteral("BLOK."),
            QStringLiteral("URUT"),      QStringLiteral("JNS"),      QStringLiteral("NAMA"),
            QStringLiteral("NJOP_BUMI"), QStringLiteral("NJOP_BNG"), QStringLiteral("BNG")};
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return captions.value(section);
        // The vertical header numbers list lines from 1, not grid rows.
        return section + 1;
    }

private:
    QVector<ListedRow> m_rows;
    QHash<int, int> m_byGridRow;
};

TFImpSPOP::TFImpSPOP(IBMaster &master, QWidget *parent) : QWidget(parent), m_master(master)
{
    setObjectName(QStringLiteral("FImpSPOP"));
    setWindowTitle(QStringLiteral("IMPORT SPOP/ LSPOP 2021"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(1109, 659);
    // buildControls must run before the WindowSink is made, because the sink is given Memo2, PBar,
    // LbJam and StBar, which buildControls creates.
    buildControls();

    m_sink = std::make_unique<WindowSink>(this, Memo2, PBar, LbJam, StBar);
    m_sink->setTitle(windowTitle());

    // The four function members are used by BtFileClick, exportTemplate and openModal.
    m_chooseFile = [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    m_openWorkbook = [](const QString &path) { openWorkbook(path); };
    m_makeExecute = [this](QWidget *parent) -> QDialog * { return new TFrmEkse_TETAP(m_master, parent); };
    m_makeCompare = [this](QWidget *parent) -> QDialog * { return new TFrmCompare(m_master, parent); };
}

TFImpSPOP::~TFImpSPOP() = default;

QString TFImpSPOP::workbookFilter()
{
    return QStringLiteral("Excell (97-2003) (*.xls);;Excell (2007-keatas) (*.xlsx)");
}

void TFImpSPOP::buildControls()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *panels = new QHBoxLayout;
    panels->setContentsMargins(6, 6, 6, 6);
    root->addLayout(panels, 1);

    // Left panel, top to bottom.
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel1"));
    left->setFixedWidth(560);
    auto *l = new QVBoxLayout(left);
    l->setContentsMargins(0, 0, 0, 0);

    auto *fileRow = new QHBoxLayout;
    BtFile = new QPushButton(QStringLiteral("Load File"), left);
    BtFile->setObjectName(QStringLiteral("BtFile"));
    Edit1 = new QLineEdit(left);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    BtFormat = new QPushButton(QStringLiteral("Cetak Format"), left);
    BtFormat->setObjectName(QStringLiteral("BtFormat"));
    BtFormat->setMinimumWidth(BtFormat->fontMetrics().horizontalAdvance(BtFormat->text()) + 24);
    fileRow->addWidget(BtFile);
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(BtFormat);
    l->addLayout(fileRow);

    CbOpsi = new QGroupBox(QStringLiteral("Kategori"), left);
    CbOpsi->setObjectName(QStringLiteral("CbOpsi"));
    auto *items = new QGridLayout(CbOpsi);
    m_categories = new QButtonGroup(this);
    const QStringList names = importCategoryNames();
    // perColumn rounds up to spread the items over at most three columns. With 10 names it is 4,
    // so item 9 goes to row 9 % 4 = 1, column 9 / 4 = 2.
    const int perColumn = (int(names.size()) + 2) / 3;
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QRadioButton(names.at(i), CbOpsi);
        item->setObjectName(QStringLiteral("CbOpsi_%1").arg(i));
        // Each button's id is its position in importCategoryNames(), and category() and
        // CbOpsiClick cast that id directly to ImportCategory.
        m_categories->addButton(item, i);
        items->addWidget(item, i % perColumn, i / perColumn);
    }
    // setChecked does not emit idClicked, so CbOpsiClick does not run for this first choice; the
    // starting enable states come from the lines here and from FormShow.
    m_categories->button(0)->setChecked(true);
    connect(m_categories, &QButtonGroup::idClicked, this, &TFImpSPOP::CbOpsiClick);
    l->addWidget(CbOpsi);

    auto *yearRow = new QHBoxLayout;
    lb_pjk = new QLabel(QStringLiteral("THN PAJAK"), left);
    lb_pjk->setObjectName(QStringLiteral("lb_pjk"));
    pajak = new QLineEdit(left);
    pajak->setObjectName(QStringLiteral("pajak"));
    pajak->setMaxLength(4);
    pajak->setValidator(new UpperCaseValidator(pajak));
    pajak->setFixedWidth(60);
    pajak->setEnabled(false);
    yearRow->addWidget(lb_pjk);
    yearRow->addWidget(pajak);
    yearRow->addStretch(1);
    l->addLayout(yearRow);

    auto *kindRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("JENIS NON AKTIF"), left);
    Label1->setObjectName(QStringLiteral("Label1"));
    cb_Twr = new QComboBox(left);
    cb_Twr->setObjectName(QStringLiteral("cb_Twr"));
    cb_Twr->addItems({QStringLiteral("STANDARD"), QStringLiteral("TOWER"), QStringLiteral("INDIVIDU"),
                      QStringLiteral("HAPUS")});
    cb_Twr->setCurrentIndex(0);
    cb_Twr->setEnabled(false);
    kindRow->addWidget(Label1);
    kindRow->addWidget(cb_Twr);
    kindRow->addStretch(1);
    l->addLayout(kindRow);

    CheckBox1 = new QCheckBox(QStringLiteral("Masuk Pelayanan"), left);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    l->addWidget(CheckBox1);

    auto *assessRow = new QHBoxLayout;
    CheckBox2 = new QCheckBox(QStringLiteral("Langsung SPPT Tahun :"), left);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setEnabled(false);
    thn = new QLineEdit(left);
    thn->setObjectName(QStringLiteral("thn"));
    thn->setMaxLength(4);
    thn->setValidator(new UpperCaseValidator(thn));
    thn->setFixedWidth(60);
    thn->setEnabled(false);
    assessRow->addWidget(CheckBox2);
    assessRow->addWidget(thn);
    assessRow->addStretch(1);
    l->addLayout(assessRow);

    BtPros = new QPushButton(QStringLiteral("Proses"), left);
    BtPros->setObjectName(QStringLiteral("BtPros"));
    BtPros->setEnabled(false);
    l->addWidget(BtPros);

    // The clock label lies over the gauge.
    auto *gauge = new QGridLayout;
    PBar = new QProgressBar(left);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setRange(0, 100);
    PBar->setValue(0);
    PBar->setTextVisible(false);
    LbJam = new QLabel(QStringLiteral("00:00:00"), left);
    LbJam->setObjectName(QStringLiteral("LbJam"));
    LbJam->setAlignment(Qt::AlignCenter);
    LbJam->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both widgets share cell (0,0). The clock label ignores the mouse, so clicks pass through to
    // the gauge under it.
    gauge->addWidget(PBar, 0, 0);
    gauge->addWidget(LbJam, 0, 0);
    l->addLayout(gauge);

    m_list = new ListedRowsModel(this);
    DBGrid1 = new QTableView(left);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_list);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // Columns 6 and 7 (the NJOP values) stay hidden. CbOpsiClick toggles column 8 by category.
    DBGrid1->setColumnHidden(6, true);
    DBGrid1->setColumnHidden(7, true);
    DBGrid1->setColumnHidden(8, true);
    DBGrid1->setColumnWidth(8, 40);
    DBGrid1->setColumnWidth(0, 50);
    DBGrid1->setColumnWidth(1, 50);
    DBGrid1->setColumnWidth(2, 50);
    DBGrid1->setColumnWidth(3, 50);
    DBGrid1->setColumnWidth(4, 40);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(DBGrid1, 1);

    auto *bottomRow = new QHBoxLayout;
    BtTetap = new QPushButton(QStringLiteral("Penetapan + Penilaian"), left);
    BtTetap->setObjectName(QStringLiteral("BtTetap"));
    BtTetap->setEnabled(false);
    BtSPPT = new QPushButton(QStringLiteral("Compare SPPT"), left);
    BtSPPT->setObjectName(QStringLiteral("BtSPPT"));
    bottomRow->addWidget(BtTetap, 1);
    bottomRow->addWidget(BtSPPT, 1);
    l->addLayout(bottomRow);
    panels->addWidget(left);

    // Right panel: the log and the build stamp.
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel2"));
    auto *r = new QVBoxLayout(right);
    r->setContentsMargins(0, 0, 0, 0);
    Memo2 = new QPlainTextEdit(right);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    r->addWidget(Memo2, 1);
    Label2 = new QLabel(right);
    Label2->setObjectName(QStringLiteral("Label2"));
    r->addWidget(Label2);
    panels->addWidget(right, 1);

    StBar = new QStatusBar(this);
    StBar->setObjectName(QStringLiteral("StBar"));
    StBar->setSizeGripEnabled(false);
    root->addWidget(StBar);

    QWidget::setTabOrder(BtFile, Edit1);
    QWidget::setTabOrder(Edit1, BtFormat);
    // The tab chain runs through the file row, then each category button in id order, then the
    // remaining controls.
    QWidget::setTabOrder(BtFormat, m_categories->button(0));
    QWidget *previous = m_categories->button(0);
    for (int i = 1; i < names.size(); ++i) {
        QWidget::setTabOrder(previous, m_categories->button(i));
        previous = m_categories->button(i);
    }
    const QList<QWidget *> order{pajak,  cb_Twr,  CheckBox1, CheckBox2, thn,
                                 BtPros, DBGrid1, BtTetap,   BtSPPT,    Memo2};
    for (QWidget *w : order) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    // Data-entry fields move on with Enter/Down and back with Up.
    EnterAsTab::install({pajak, thn, cb_Twr});

    connect(BtFile, &QPushButton::clicked, this, &TFImpSPOP::BtFileClick);
    connect(BtPros, &QPushButton::clicked, this, &TFImpSPOP::BtProsClick);
    connect(BtFormat, &QPushButton::clicked, this, &TFImpSPOP::BtFormatClick);
    connect(BtTetap, &QPushButton::clicked, this, &TFImpSPOP::BtTetapClick);
    connect(BtSPPT, &QPushButton::clicked, this, &TFImpSPOP::BtSPPTClick);
}

void TFImpSPOP::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show requested by the application recentres the window and resets it. A spontaneous
    // show from the window system keeps the loaded state.
    if (event->spontaneous())
        return;
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFImpSPOP::FormShow()
{
    resetLists();
    LbJam->setText(QStringLiteral("00:00:00"));
    // Both year fields start from the master's current year.
    thn->setText(m_master.currentYear());
    pajak->setText(thn->text());
    BtFormat->setEnabled(false);
    BtPros->setEnabled(false);
    BtTetap->setEnabled(false);
    Label2->setText(QStringLiteral("Last Update ") + m_master.LastUpdateStamp);
    // The print folder is created ahead of time so that template exports have a place to be
    // written.
    if (!m_master.PrintFolder.isEmpty())
        QDir().mkpath(m_master.PrintFolder);
    lb_pjk->setVisible(false);
    pajak->setVisible(false);
}

void TFImpSPOP::resetLists()
{
    m_list->clear();
    m_templateRows.clear();
}

ImportCategory TFImpSPOP::category() const
{
    // checkedId() is -1 when no button is checked, and the max turns that into category 0.
    return ImportCategory(std::max(0, m_categories->checkedId()));
}

void TFImpSPOP::CbOpsiClick(int index)
{
    using C = ImportCategory;
    const auto k = C(index);
    const bool staged = goesThroughStaging(k);
    BtFile->setEnabled(true);
    CheckBox1->setEnabled(staged);
    BtTetap->setText(staged ? QStringLiteral("Penetapan + Penilaian") : QStringLiteral("Penilaian"));
    BtFormat->setEnabled(!staged);
    // The direct-assessment year is offered only for Penetapan and MskIndividu.
    CheckBox2->setEnabled(k == C::Penetapan || k == C::MskIndividu);
    thn->setEnabled(CheckBox2->isEnabled());
    cb_Twr->setEnabled(k == C::NonAktif);
    // MskIndividu selects INDIVIDU (index 2), even though the combo is enabled only for NonAktif.
    cb_Twr->setCurrentIndex(k == C::MskIndividu ? 2 : 0);
    lb_pjk->setVisible(k == C::NilaiBumi || k == C::NilaiBangunan);
    pajak->setVisible(k == C::NilaiBumi || k == C::NilaiBangunan);
    // Two buildings of one object list the same NOP: their numbers tell them apart.
    DBGrid1->setColumnHidden(8, k != C::Lspop && k != C::LspopThok);
    // Each category reads other columns: a sheet loaded under another one is read and checked again.
    if (!m_loadedPath.isEmpty() && k != m_loadedCategory)
        loadSheet(m_loadedPath);
}

void TFImpSPOP::BtFileClick()
{
    const QString path = m_chooseFile ? m_chooseFile(this, workbookFilter()) : QString();
    // A cancelled dialog drops everything loaded and disables BtFile itself. The next CbOpsiClick
    // enables it again.
    if (path.isEmpty()) {
        CheckBox1->setChecked(false);
        resetLists();
        m_grid = SheetGrid();
        m_loadedRowCount = 0;
        m_loadedPath.clear();
        BtFile->setEnabled(false);
        BtPros->setEnabled(false);
        Memo2->clear();
        BtTetap->setEnabled(true);
        return;
    }
    loadSheet(path);
}

void TFImpSPOP::loadSheet(QString path)
{
    // All loaded state is reset first. If the load fails, m_loadedPath stays empty, so a later
    // category change does not try to reload it.
    CheckBox1->setChecked(false);
    resetLists();
    m_grid = SheetGrid();
    m_loadedRowCount = 0;
    m_loadedPath.clear();
    m_refusedRows = 0;
    BtPros->setEnabled(false);
    BtTetap->setEnabled(false);
    Memo2->clear();
    Edit1->setText(QDir::toNativeSeparators(path));
    // A corrected sheet can be loaded again at any time.
    BtFile->setEnabled(true);

    LoadedWorkbook loaded;
    // guard's result decides whether the load went on. When it is false the method returns with
    // the cleared state.
    if (!m_sink->guard([&] {
            WaitCursor wait;
            loaded = loadWorkbookForImport(path, category());
        }))
        return;
    m_grid = std::move(loaded.grid);
    m_list->setRows(std::move(loaded.rows));
    if (m_list->rowCount() > 0)
        DBGrid1->selectRow(0);

    // The rows "Proses" would refuse, listed before it is pressed, so the sheet can be fixed first.
    const ImportCategory chosen = category();
    // The sheet is checked under the category chosen at this moment, and that category is recorded
    // below as m_loadedCategory.
    const ImportCheck check = checkImportSheet(chosen, m_grid);
    logImportCheck(*m_sink, chosen, check);
    // BtProsClick uses this count to warn before a run.
    m_refusedRows = check.rejectedRows();

    QString ready = QStringLiteral("Data siap di-import...!");
    if (!check.clean())
        ready += QStringLiteral("\n%1 baris akan ditolak, %2 baris perlu diperiksa (lihat daftar di bawah).")
                     .arg(check.rejectedRows())
                     .arg(check.warningRows());
    m_sink->message(ready, check.clean() ? RunSink::MessageKind::Information : RunSink::MessageKind::Warning);
    BtPros->setEnabled(true);
    // The loaded path and category are stored only after a successful load, and CbOpsiClick
    // compares against them.
    m_loadedRowCount = loaded.LoadedRowCount;
    m_loadedPath = path;
    m_loadedCategory = chosen;
    BtTetap->setEnabled(true);
}

void TFImpSPOP::moveListTo(int gridRow)
{
    const int line = m_list->lineOf(gridRow);
    // A grid row that is not listed leaves the selection where it is.
    if (line < 0)
        return;
    DBGrid1->selectRow(line);
}

void TFImpSPOP::BtProsClick()
{
    const ImportCategory k = category();
    // The run stops at the first row it refuses; the user chooses with the count in front of him.
    if (m_refusedRows > 0 &&
        !m_sink->ask(QStringLiteral("%1 baris akan ditolak: proses berhenti pada baris pertama yang ditolak. "
                                    "Tetap proses?")
                         .arg(m_refusedRows)))
        return;
    BtPros->setEnabled(false);
    // The run lets the window process events after each commit; a new load or another category
    // must not change the grid under it.
    BtFile->setEnabled(false);
    CbOpsi->setEnabled(false);
    const bool formatEnabled = BtFormat->isEnabled();
    BtFormat->setEnabled(false);

    // The context takes the year, the check state and the combo text as they are at the moment of
    // the press.
    ImportContext ctx{m_master,
                      m_grid,
                      m_loadedRowCount,
                      thn->text().trimmed(),
                      CheckBox2->isChecked(),
                      cb_Twr->currentText(),
                      *m_sink,
                      [this](int gridRow) { moveListTo(gridRow); }};
    m_sink->guard([&] {
        WindowSink::Batch batch(*m_sink);
        runImport(k, ctx);
    });

    // The controls come back even when the run threw, because guard returns either way.
    CbOpsi->setEnabled(true);
    BtFormat->setEnabled(formatEnabled);
    BtFile->setEnabled(true);
    BtPros->setEnabled(true);
    // Only SPOP and LSPOP enable the execute button after a run; LSPOP THOK leaves it as it was.
    if (k == ImportCategory::Spop || k == ImportCategory::Lspop)
        BtTetap->setEnabled(true);
}

void TFImpSPOP::openModal(QPushButton *button, const DialogFactory &factory)
{
    // The button stays disabled while the modal dialog runs. The unique_ptr deletes the dialog
    // after exec returns, and an empty factory opens nothing.
    button->setEnabled(false);
    m_sink->guard([&] {
        std::unique_ptr<QDialog> window(factory ? factory(this) : nullptr);
        if (window)
            window->exec();
    });
    button->setEnabled(true);
}

void TFImpSPOP::BtTetapClick()
{
    // This category only shows a message and opens no dialog.
    if (category() == ImportCategory::UpdateObjSbj) {
        m_sink->message(QStringLiteral("Lewat penetapan massal PELAYANAN..."));
        return;
    }
    openModal(BtTetap, m_makeExecute);
}

void TFImpSPOP::BtSPPTClick()
{
    openModal(BtSPPT, m_makeCompare);
}

void TFImpSPOP::BtFormatClick()
{
    const ImportCategory k = category();
    // The staged categories have no template; their button is also disabled by CbOpsiClick.
    if (goesThroughStaging(k))
        return;
    m_sink->guard([&] { exportTemplate(importCategoryName(k)); });
}

void TFImpSPOP::exportTemplate(const QString &categoryText)
{
    ExportGrid grid;
    // MskIndividu exports a grid built from the master. When that grid has no rows, only a message
    // is shown.
    if (category() == ImportCategory::MskIndividu) {
        grid = mskIndividuFormat(m_master);
        if (grid.rows.isEmpty()) {
            m_sink->message(QStringLiteral("Apanya yang ditransfer......?????"));
            return;
        }
    } else {
        // One more blank line in the template list for every click until the next load.
        ListedRow blank;
        blank.kdKecamatan = blank.kdKelurahan = blank.kdBlok = blank.noUrut = blank.kdJnsOp = blank.nmWp =
            QStringLiteral(" ");
        // m_templateRows is cleared only by resetLists (on a load or a show), so three clicks
        // export three blank rows.
        m_templateRows.append(blank);

        const QStringList fields = ListedRowsModel::fieldNames();
        for (int i = 0; i < fields.size(); ++i) {
            ExportColumn c;
            c.caption = fields.at(i);
            // Fields 0 to 4 are text with a width of 64, the name (5) is 200 wide, and the two
            // NJOP fields (6 and 7) are floats 100 wide.
            c.kind = i >= 6 ? ExportColumn::Kind::Float : ExportColumn::Kind::Text;
            c.widthPixels = i == 5 ? 200 : i >= 6 ? 100 : 64;
            grid.columns.append(c);
        }
        for (const ListedRow &row : std::as_const(m_templateRows))
            grid.rows.append({row.kdKecamatan, row.kdKelurahan, row.kdBlok, row.noUrut, row.kdJnsOp, row.nmWp,
                              row.njopBumi, row.njopBng});
    }
    // The width of a 'W' in the table's font is the unit the export uses for letter widths.
    grid.letterWidthPixels = DBGrid1->fontMetrics().horizontalAdvance(QLatin1Char('W'));

    m_lastExport = ExportGridToWorkbook(
        grid, QStringLiteral("FORMAT IMPORT ") + categoryText, QStringLiteral("PBB-ZUZARER"),
        QStringLiteral("Per : ") + m_master.ServerDateText.trimmed(), m_master.PrintFolder);
    // The written path is shown in the status bar and then opened, when an opener is set.
    StBar->showMessage(QDir::toNativeSeparators(m_lastExport));
    if (m_openWorkbook)
        m_openWorkbook(m_lastExport);
}

} // namespace pbb
