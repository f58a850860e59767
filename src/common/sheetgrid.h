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
        FormulaEmptyText,    ///< a formula whose saved value is an empty text: read as empty
    };
    Kind kind = FormulaWithoutValue;
    int row = 0; ///< grid row and column of the cell (0 for HiddenSheet)
    int col = 0;
    QString text; ///< HiddenSheet: the name of the sheet read, then of the first visible one
    QString other;
};

/// A worksheet as text cells, row-major: sheet row r, column c (from 1) is cell (r-1, c-1).
/// Reading outside the grid gives an empty text, so runs may read any column of any row.
///
/// Cells hold numbers into a table of texts rather than texts, so a text used in many cells (a
/// workbook's shared strings) is stored once, and a cell costs four bytes. Copies share both
/// until one of them changes.
class SheetGrid
{
public:
    SheetGrid() = default;
    SheetGrid(int rows, int cols) : m_rows(rows), m_cols(cols), m_cells(qsizetype(rows) * cols, 0) {}
    /// A grid over `texts`: cell (r, c) holds texts[cells[r * cols + c] - 1], 0 being no text
    /// (a null string). `cells` has rows * cols entries, each at most texts.size().
    SheetGrid(int rows, int cols, QVector<QString> texts, QVector<quint32> cells)
        : m_rows(rows), m_cols(cols), m_texts(std::move(texts)), m_cells(std::move(cells))
    {
    }

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_cols; }
    QString cell(int row, int col) const
    {
        if (row < 0 || col < 0 || row >= m_rows || col >= m_cols)
            return {};
        const quint32 index = m_cells.at(qsizetype(row) * m_cols + col);
        return index == 0 ? QString() : m_texts.at(qsizetype(index) - 1);
    }
    /// Column by letters ("A", "AB"), for readable run code.
    QString cell(int row, const char *column) const { return cell(row, columnIndex(column)); }
    void setCell(int row, int col, const QString &text);
    void resize(int rows, int cols);

    /// Notes kept at most: a damaged or generated file may hold a note in every cell, and the
    /// check names only the first few hundred anyway.
    static constexpr qsizetype MaxNotes = 100000;

    const QVector<SheetNote> &notes() const { return m_notes; }
    /// Keeps `note` unless MaxNotes are kept already.
    void addNote(const SheetNote &note)
    {
        if (m_notes.size() < MaxNotes)
            m_notes.append(note);
    }
    /// Notes every cell of the merged range (0-based, inclusive) but its first, which alone holds
    /// the range's text; cells outside the grid are left out, and so is anything past a bound,
    /// since a damaged file may merge the whole sheet.
    void noteMergedRange(int firstRow, int firstCol, int lastRow, int lastCol);

    /// "A" -> 0, "Z" -> 25, "AA" -> 26.
    static int columnIndex(const char *letters);
    /// 0 -> "A", 26 -> "AA".
    static QString columnName(int index);

private:
    int m_rows = 0;
    int m_cols = 0;
    QVector<QString> m_texts;
    QVector<quint32> m_cells;
    QVector<SheetNote> m_notes;
};

} // namespace pbb
