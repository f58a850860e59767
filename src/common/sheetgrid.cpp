#include "sheetgrid.h"

namespace pbb {

void SheetGrid::resize(int rows, int cols)
{
    if (rows == m_rows && cols == m_cols)
        return;
    QVector<quint32> cells(qsizetype(rows) * cols, 0);
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[qsizetype(r) * cols + c] = m_cells.at(qsizetype(r) * m_cols + c);
    m_cells = std::move(cells);
    m_rows = rows;
    m_cols = cols;
}

void SheetGrid::setCell(int row, int col, const QString &text)
{
    if (row >= m_rows || col >= m_cols)
        resize(std::max(row + 1, m_rows), std::max(col + 1, m_cols));
    quint32 &index = m_cells[qsizetype(row) * m_cols + col];
    // A text may be shared with other cells: a new one goes to the end of the table. An empty
    // text stays apart from no text, as the database tells '' from NULL.
    if (text.isNull()) {
        index = 0;
    } else {
        m_texts.append(text);
        index = quint32(m_texts.size());
    }
}

void SheetGrid::noteMergedRange(int firstRow, int firstCol, int lastRow, int lastCol)
{
    for (int r = std::max(firstRow, 0); r <= std::min(lastRow, m_rows - 1); ++r)
        for (int c = std::max(firstCol, 0); c <= std::min(lastCol, m_cols - 1); ++c) {
            if (m_notes.size() >= MaxNotes)
                return;
            if (r != firstRow || c != firstCol)
                addNote(SheetNote{SheetNote::MergedCell, r, c, {}, {}});
        }
}

int SheetGrid::columnIndex(const char *letters)
{
    int index = 0;
    for (const char *p = letters; *p; ++p)
        index = index * 26 + (*p - 'A' + 1);
    return index - 1;
}

QString SheetGrid::columnName(int index)
{
    QString name;
    for (int i = index + 1; i > 0; i = (i - 1) / 26)
        name.prepend(QChar('A' + (i - 1) % 26));
    return name;
}

} // namespace pbb
