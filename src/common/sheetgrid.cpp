#include "sheetgrid.h"

namespace pbb {

void SheetGrid::resize(int rows, int cols)
{
    if (rows == m_rows && cols == m_cols)
        return;
    QVector<QString> cells(size_t(rows) * size_t(cols));
    for (int r = 0; r < std::min(rows, m_rows); ++r)
        for (int c = 0; c < std::min(cols, m_cols); ++c)
            cells[qsizetype(r) * cols + c] = m_cells.at(qsizetype(r) * m_cols + c);
    m_cells = std::move(cells);
    m_rows = rows;
    m_cols = cols;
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
