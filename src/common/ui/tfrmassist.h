#pragma once

#include "connection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableView;

namespace pbb {

class RowsModel;

/// The last key pressed in a lookup dialog (Enter 13 when a row was chosen, Escape 27 when the
/// dialog was left). Callers read it after the dialog has closed.
extern QChar LastKey;

/// A modal lookup list: the caller gives the rows of a look-up, the user types to jump to a row
/// and picks one with Enter or a double click (Escape leaves without a choice). The dialog reads
/// no database: the look-up's errors reach the caller before the list opens.
///
/// Use: create it owned by the window, setSearchVisible(true), setSearchField("NAMA"),
/// openList(rows); if listIsEmpty() show the caller's message, otherwise
/// showList("LISTING TABLE DATA") and, when LastKey is Enter, read value("KODE").
class TfrmAssist : public QDialog
{
    Q_OBJECT
public:
    enum class SearchBox {
        UpperCase,    // any text, upper case
        UpperAlnum15, // at most 15 letters or digits, upper case
    };

    TfrmAssist(const QSize &clientSize, SearchBox searchBox, QWidget *parent = nullptr);
    ~TfrmAssist() override;

    /// Closes the list and shows `rows` instead.
    void openList(const Rows &rows);
    void closeList();
    bool listIsEmpty() const;
    int listCount() const;

    /// Shows or hides the label "Cari : " and the search box (hidden until the caller asks).
    void setSearchVisible(bool visible);
    /// The column the search box locates on (falls back to the first column when the list has
    /// no such column).
    void setSearchField(const QString &field) { m_searchField = field; }
    QString searchField() const { return m_searchField; }

    /// Sets the caption, shows the dialog modally and returns its result (Accepted on Enter).
    int showList(const QString &caption);

    int currentRow() const;
    void setCurrentRow(int row);
    /// The trimmed text of a column of the current row; empty when there is no current row.
    QString value(const QString &column) const;

    QTableView *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Edit1Change(const QString &text);
    void choose(int key);

    RowsModel *m_model;
    QTableView *m_grid;
    QLabel *m_searchLabel;
    QLineEdit *m_search;
    QString m_searchField;
};

/// The user lookup of the executed-process window (the staff list), 394 x 373.
class TfrmAssistK : public TfrmAssist
{
    Q_OBJECT
public:
    explicit TfrmAssistK(QWidget *parent = nullptr);
};

/// The district/village/block lookup of the printing window, 588 x 373, searched by up to 15
/// letters or digits.
class TfrmAssistQelm_PBB : public TfrmAssist
{
    Q_OBJECT
public:
    explicit TfrmAssistQelm_PBB(QWidget *parent = nullptr);
};

} // namespace pbb
