#pragma once

#include <QString>
#include <QVector>

namespace pbb {

/// Something the workbook reader saw that the cell texts cannot tell; the check before an
/// import names it.
struct SheetNote
{
    enum Kind {
        FormulaWithoutValue, ///< a formula saved without its computed value: read as empty
        MergedCell,          ///< a cell covered by a merged range starting above or left: read as empty
        HiddenSheet,         ///< the first sheet, which is read, is hidden while a later one is visible
    };
    Kind kind = FormulaWithoutValue;
    int row = 0; ///< grid row and column of the cell (0 for HiddenSheet)
    int col = 0;
    QString text; ///< HiddenSheet: the name of the sheet read, then of the first visible one
    QString other;
};

/// A worksheet as text cells, row-major: sheet row r, column c (from 1) is cell (r-1, c-1).
/// Reading outside the grid gives an empty text, so runs may read any column of any row.
class SheetGrid
{
public:
    SheetGrid() = default;
    SheetGrid(int rows, int cols) : m_rows(rows), m_cols(cols), m_cells(size_t(rows) * size_t(cols)) {}

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_cols; }
    QString cell(int row, int col) const
    {
        if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
            return {};
        return m_cells.at(qsizetype(row) * m_cols + col);
    }
    /// Column by letters ("A", "AB"), for readable run code.
    QString cell(int row, const char *column) const { return cell(row, columnIndex(column)); }
    void setCell(int row, int col, const QString &text)
    {
        if (row >= m_rows || col >= m_cols)
            resize(std::max(row + 1, m_rows), std::max(col + 1, m_cols));
        m_cells[qsizetype(row) * m_cols + col] = text;
    }
    void resize(int rows, int cols);

    const QVector<SheetNote> &notes() const { return m_notes; }
    void addNote(const SheetNote &note) { m_notes.append(note); }

    /// "A" -> 0, "Z" -> 25, "AA" -> 26.
    static int columnIndex(const char *letters);
    /// 0 -> "A", 26 -> "AA".
    static QString columnName(int index);

private:
    int m_rows = 0;
    int m_cols = 0;
    QVector<QString> m_cells;
    QVector<SheetNote> m_notes;
};

} // namespace pbb
