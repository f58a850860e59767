/*
 * Builds the comparison dialog and drives CompareRun from it. The seven edits, read as a
 * CompareFilter, feed BtFileClick. It resolves the blanks, writes the filled-in values back to the
 * edits, runs CompareRun on the master's two connections and shows the rows in DBGrid1 through the
 * Isian model. BtExcelClick then copies the rows that differ in the ticked quantities into IsianX.
 * It exports them from DBGrid2, which is hidden off-screen, and opens the workbook. Both buttons
 * run their work inside the sink's guard. m_result and m_lastExport keep what the last run and the
 * last export produced.
 */
#include "tfrmcompare.h"

#include "comparemodel.h"
#include "enterastab.h"
#include "gridexport.h"
#include "ibmaster.h"
#include "openworkbook.h"
#include "uppercasevalidator.h"
#include "windowsink.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace pbb {

TFrmCompare::TFrmCompare(IBMaster &master, QWidget *parent) : QDialog(parent), m_master(master)
{
    setObjectName(QStringLiteral("FrmCompare"));
    setWindowTitle(QStringLiteral("Compare Data SPPT"));
    resize(1000, 600);

    auto *filters = new QHBoxLayout;
    // Puts each label just before its edit in the filter row, so the edits must already exist when
    // this is called.
    auto label = [&](const QString &text, QLineEdit *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        filters->addWidget(l);
        filters->addWidget(buddy);
    };
    // The width is the most characters an edit accepts: 4 for the years and the range ends, 3 for
    // the area codes.
    thn1 = addEdit(QStringLiteral("thn1"), 4);
    thn2 = addEdit(QStringLiteral("thn2"), 4);
    kec = addEdit(QStringLiteral("kec"), 3);
    kel = addEdit(QStringLiteral("kel"), 3);
    blok = addEdit(QStringLiteral("blok"), 3);
    urut1 = addEdit(QStringLiteral("urut1"), 4);
    urut2 = addEdit(QStringLiteral("urut2"), 4);
    label(QStringLiteral("TAHUN"), thn1);
    label(QStringLiteral("DENGAN TAHUN"), thn2);
    label(QStringLiteral("KEC."), kec);
    label(QStringLiteral("KEL."), kel);
    label(QStringLiteral("BLOK."), blok);
    label(QStringLiteral("URUT"), urut1);
    label(QStringLiteral("s/d"), urut2);
    filters->addStretch(1);

    BtFile = new QPushButton(QStringLiteral("Proses"), this);
    BtFile->setObjectName(QStringLiteral("BtFile"));
    // Not auto-default, so Enter in an edit does not press this button as the dialog's default.
    BtFile->setAutoDefault(false);
    filters->addWidget(BtFile);

    auto *exportRow = new QHBoxLayout;
    auto check = [&](const QString &name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(name);
        exportRow->addWidget(c);
        return c;
    };
    CheckBox1 = check(QStringLiteral("CheckBox1"), QStringLiteral("LUAS BUMI"));
    CheckBox2 = check(QStringLiteral("CheckBox2"), QStringLiteral("LUAS BANGUNAN"));
    CheckBox3 = check(QStringLiteral("CheckBox3"), QStringLiteral("NJOP BUMI"));
    CheckBox4 = check(QStringLiteral("CheckBox4"), QStringLiteral("NJOP BANGUNAN"));
    CheckBox5 = check(QStringLiteral("CheckBox5"), QStringLiteral("PBB"));
    exportRow->addStretch(1);
    BtExcel = new QPushButton(QStringLiteral("Excell"), this);
    BtExcel->setObjectName(QStringLiteral("BtExcel"));
    BtExcel->setAutoDefault(false);
    exportRow->addWidget(BtExcel);

    Isian = new CompareModel(this);
    Isian->setObjectName(QStringLiteral("Isian"));
    IsianX = new CompareModel(this);
    IsianX->setObjectName(QStringLiteral("IsianX"));
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), Isian);
    // The export grid only feeds the export: it lies outside the window's visible area.
    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), IsianX);
    // DBGrid2 is not in any layout, so this geometry holds and keeps it out of sight. NoFocus
    // keeps it out of the keyboard's reach.
    DBGrid2->setGeometry(-10000, -10000, 900, 200);
    DBGrid2->setFocusPolicy(Qt::NoFocus);

    auto *main = new QVBoxLayout(this);
    main->addLayout(filters);
    main->addLayout(exportRow);
    main->addWidget(DBGrid1, 1);

    EnterAsTab::install({thn1, thn2, kec, kel, blok, urut1, urut2});
    // Each widget hands Tab to the next one. The loop starts at 1 to pair each widget with the one
    // before it.
    QWidget *order[] = {thn1,      thn2,      kec,       kel,       blok,      urut1,   urut2,  BtFile,
                        CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, BtExcel, DBGrid1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_sink = std::make_unique<WindowSink>(this, nullptr, nullptr, nullptr);
    m_sink->setTitle(windowTitle());

    connect(BtFile, &QPushButton::clicked, this, &TFrmCompare::BtFileClick);
    connect(BtExcel, &QPushButton::clicked, this, &TFrmCompare::BtExcelClick);
}

TFrmCompare::~TFrmCompare() = default;

QLineEdit *TFrmCompare::addEdit(const QString &name, int width)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(width);
    // Room for one character more than the limit, plus a margin. With width 4 that is five
    // advances of "W" plus 12 pixels.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * (width + 1) + 12);
    // Codes are typed in upper case whatever the keyboard's state.
    e->setValidator(new UpperCaseValidator(e));
    return e;
}

QTableView *TFrmCompare::makeGrid(const QString &name, CompareModel *model)
{
    auto *g = new QTableView(this);
    g->setObjectName(name);
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    for (int c = 0; c < CompareModel::ColumnCount; ++c)
        g->setColumnWidth(c, CompareModel::columnWidth(c));
    return g;
}

void TFrmCompare::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show. Filling the edits only the first time keeps what was typed
    // when the dialog is shown again.
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
}

void TFrmCompare::formShow()
{
    // A year text N puts N−1 in the second edit. A year that is no integer leaves it blank.
    const QString year = m_master.currentYear();
    thn1->setText(year);
    bool ok = false;
    const int y = year.toInt(&ok);
    // Without a server date there is no year to start from; the comparison then asks for one.
    thn2->setText(ok ? QString::number(y - 1) : QString());
    kec->clear();
    kel->clear();
    blok->clear();
    urut1->clear();
    urut2->clear();
    // The years are already filled in, so typing starts at the area codes.
    kec->setFocus();
}

CompareChoices TFrmCompare::choices() const
{
    // CheckBox1 to CheckBox5 map to the five choices in the order of the enum.
    CompareChoices c;
    c.setFlag(CompareChoice::LuasBumi, CheckBox1->isChecked());
    c.setFlag(CompareChoice::LuasBng, CheckBox2->isChecked());
    c.setFlag(CompareChoice::NjopBumi, CheckBox3->isChecked());
    c.setFlag(CompareChoice::NjopBng, CheckBox4->isChecked());
    c.setFlag(CompareChoice::Pbb, CheckBox5->isChecked());
    return c;
}

void TFrmCompare::BtFileClick()
{
    // Disabled during the run so a second click cannot start another one. It is enabled again
    // after the guard returns, whether or not the work failed.
    BtFile->setEnabled(false);
    CompareFilter f;
    f.thn1 = thn1->text();
    f.thn2 = thn2->text();
    f.kec = kec->text();
    f.kel = kel->text();
    f.blok = blok->text();
    f.urut1 = urut1->text();
    f.urut2 = urut2->text();
    m_sink->guard([&] {
        // resolve throws on a first year that is no integer before anything below runs. The edits
        // and lists then keep their earlier contents.
        const CompareFilter used = CompareRun::resolve(f, m_master.currentYear());
        // The edits show the years and the range end that the comparison filled in.
        thn1->setText(used.thn1);
        thn2->setText(used.thn2);
        urut2->setText(used.urut2);
        // A new comparison starts from empty lists.
        Isian->clear();
        IsianX->clear();
        // A fresh CompareRun for each click, with dbOra as the national session and basdat as the
        // master database.
        CompareRun run(m_master.dbOra(), m_master.basdat(), m_master.currentYear());
        m_result = run.run(used, *m_sink);
        Isian->setRows(m_result.rows);
    });
    BtFile->setEnabled(true);
}

void TFrmCompare::BtExcelClick()
{
    // Cleared first, so lastExport() is empty whenever no workbook is written: no list yet, no row
    // differing in the ticked quantities, or a failed export.
    m_lastExport.clear();
    IsianX->clear();
    if (Isian->rows().isEmpty())
        return;
    BtExcel->setEnabled(false);
    // differing returns no rows when nothing is ticked, so no export follows.
    IsianX->setRows(CompareRun::differing(Isian->rows(), choices()));
    if (!IsianX->rows().isEmpty()) {
        m_sink->guard([&] {
            // The export reads the hidden grid showing IsianX. The workbook is opened only after
            // the export has returned its path; a throw leaves m_lastExport empty.
            m_lastExport = ExportGridToWorkbook(
                exportGridFromView(*DBGrid2), windowTitle(), m_master.InstitutionTitle,
                QStringLiteral("Per : ") + m_master.ServerDateText, m_master.PrintFolder);
            openWorkbook(m_lastExport);
        });
    }
    BtExcel->setEnabled(true);
}

} // namespace pbb
