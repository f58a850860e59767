/*
 * A modal pick list over rows supplied by the caller, with an optional search box. The dialog
 * filters key presses of both its grid and its search box: Enter or Escape sets LastKey and
 * closes, Up and Down in the box are passed on to the grid, and a typing key in the grid moves
 * into the box. Each change of the box's text runs Edit1Change, which makes current the first row
 * whose search-column text begins with it. Callers fill the list with openList before showList,
 * then read value on the current row.
 */
#include "tfrmassist.h"

#include "rowsmodel.h"
#include "sendkeys.h"
#include "uppercasevalidator.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace pbb {

// A namespace-level global shared by every lookup dialog; choose writes it just before the dialog
// closes, and the key filter writes it on every character key.
QChar LastKey;

namespace {

bool typingKey(int vk)
{
    // Digits, letters, and 87..122 as the grid has always taken them: the numeric pad and
    // F1 to F11 start a search too.
    return (vk >= 48 && vk <= 57) || (vk >= 65 && vk <= 90) || (vk >= 87 && vk <= 122);
}

int pressedCharacter(const QKeyEvent *e)
{
    // Returns 13 or 27 for the closing keys whatever text Qt attaches to them, otherwise the first
    // character typed, so 'a' gives 97 and an arrow key, which types nothing, gives 0.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyCode::Enter;
    case Qt::Key_Escape:
        return KeyCode::Escape;
    default:
        return e->text().isEmpty() ? 0 : e->text().at(0).unicode();
    }
}

} // namespace

TfrmAssist::TfrmAssist(const QSize &clientSize, SearchBox searchBox, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAssist"));
    setWindowTitle(QStringLiteral("Assist"));
    setFixedSize(clientSize);

    auto *picture = new QLabel(QStringLiteral("ASSIST"), this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedHeight(40);
    picture->setStyleSheet(
        QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                       "stop:0 #1f3d7a, stop:1 #6f8fcf); color: white; font-weight: bold; }"));

    m_model = new RowsModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    // The dialog sees the grid's key presses before the view acts on them, which is how Enter and
    // typing are caught.
    m_grid->installEventFilter(this);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { choose(KeyCode::Enter); });

    m_searchLabel = new QLabel(QStringLiteral("Cari : "), this);
    m_searchLabel->setObjectName(QStringLiteral("Label1"));
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("Edit1"));
    // UpperAlnum15 gets a validator limited to 15 letters or digits, and setMaxLength makes the
    // box itself stop at 15 as well.
    m_search->setValidator(searchBox == SearchBox::UpperAlnum15 ? new UpperCaseValidator(m_search, true, 15)
                                                                : new UpperCaseValidator(m_search));
    if (searchBox == SearchBox::UpperAlnum15)
        m_search->setMaxLength(15);
    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, &TfrmAssist::Edit1Change);
    m_searchLabel->setVisible(false);
    m_search->setVisible(false);

    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_searchLabel);
    searchRow->addWidget(m_search, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(picture);
    layout->addWidget(m_grid, 1);
    layout->addLayout(searchRow);
}

TfrmAssist::~TfrmAssist() = default;

void TfrmAssist::openList(const Rows &rows)
{
    // The old rows are cleared first; a non-empty list then starts with row 0 current and
    // selected.
    closeList();
    m_model->setRows(rows);
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
}

void TfrmAssist::closeList()
{
    m_model->clear();
}

bool TfrmAssist::listIsEmpty() const
{
    return m_model->rowCount() == 0;
}

int TfrmAssist::listCount() const
{
    return m_model->rowCount();
}

void TfrmAssist::setSearchVisible(bool visible)
{
    m_searchLabel->setVisible(visible);
    m_search->setVisible(visible);
}

int TfrmAssist::showList(const QString &caption)
{
    setWindowTitle(caption);
    return exec();
}

int TfrmAssist::currentRow() const
{
    const QModelIndex i = m_grid->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfrmAssist::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex i = m_model->index(row, 0);
    // ClearAndSelect with Rows selects the whole row and drops any earlier selection.
    m_grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    m_grid->scrollTo(i);
}

QString TfrmAssist::value(const QString &column) const
{
    const int row = currentRow();
    if (row < 0)
        return {};
    return m_model->rows().text(row, column);
}

void TfrmAssist::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each show puts the focus in the grid, so the grid branch of the key filter handles the first
    // keystroke even when the search box is visible.
    m_grid->setFocus();
}

void TfrmAssist::Edit1Change(const QString &text)
{
    if (listIsEmpty())
        return;
    const Rows &rows = m_model->rows();
    int col = rows.column(m_searchField);
    if (col < 0)
        col = 0;
    // Cells are trimmed and compared case-sensitively with the upper-cased text, so 'BU' finds
    // 'BUDI' but not 'Budi'; the first match wins, no match keeps the current row, and empty text
    // matches row 0.
    const QString key = text.toUpper();
    for (int r = 0; r < rows.size(); ++r) {
        const QVariant v = rows.value(r, col);
        if (v.toString().trimmed().startsWith(key, Qt::CaseSensitive)) {
            setCurrentRow(r);
            return;
        }
    }
}

void TfrmAssist::choose(int key)
{
    // LastKey is set before accept or reject so it is ready when exec returns; any key other than
    // Enter counts as leaving.
    LastKey = QChar(key);
    if (key == KeyCode::Enter)
        accept();
    else
        reject();
}

bool TfrmAssist::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_grid && watched != m_search))
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int ch = pressedCharacter(key);
    if (ch == KeyCode::Enter || ch == KeyCode::Escape) {
        choose(ch);
        return true;
    }
    const int vk = virtualKey(key);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Focus moves first because SendKeys delivers to the window's focus widget; the grid then
    // receives Up (242) or Down (243) and moves its current row.
    if (watched == m_search && plain && (vk == 38 || vk == 40)) {
        m_grid->setFocus();
        SendKeys(keyCodes({vk == 38 ? KeyCode::Up : KeyCode::Down}), m_grid);
        return true;
    }
    if (ch)
        LastKey = QChar(ch);
    if (watched == m_grid && plain && typingKey(vk) && m_search->isVisibleTo(this)) {
        // Typing in the list starts a new search with that key.
        m_search->clear();
        // Clearing a box that held text has already run Edit1Change with empty text, selecting row
        // 0 before the new key narrows the search.
        m_search->setFocus();
        if (focusWidget() != m_search)
            return false; // the key would come straight back to the list
        // The virtual key is resent as a SendKeys code, so vk 65 is typed as 'a' when no modifier
        // is held through SendKeys, and the validator turns it into 'A'.
        SendKeys(QString(QChar(vk)), m_search);
        return true;
    }
    return false;
}

TfrmAssistK::TfrmAssistK(QWidget *parent) : TfrmAssist(QSize(394, 373), SearchBox::UpperCase, parent)
{
    setObjectName(QStringLiteral("frmAssistK"));
}

TfrmAssistQelm_PBB::TfrmAssistQelm_PBB(QWidget *parent)
    : TfrmAssist(QSize(588, 373), SearchBox::UpperAlnum15, parent)
{
    setObjectName(QStringLiteral("frmAssistQelm_PBB"));
}

} // namespace pbb
