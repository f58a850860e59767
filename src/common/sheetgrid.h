#pragma once

#include <QString>
#include <QVector>

namespace pbb {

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

    /// "A" -> 0, "Z" -> 25, "AA" -> 26.
    static int columnIndex(const char *letters);
    /// 0 -> "A", 26 -> "AA".
    static QString columnName(int index);

private:
    int m_rows = 0;
    int m_cols = 0;
    QVector<QString> m_cells;
};

} // namespace pbb
