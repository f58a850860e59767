#pragma once

// Pieces shared by the .xls and .xlsx readers: turning stored values into the program's texts,
// recognising date formats, collecting cells and naming what went wrong. Not for other callers.

#include "errors.h"
#include "sheetgrid.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace pbb::workbook {

/// Why a workbook could not be read; each maps to one Indonesian reason in the message.
enum class Failure {
    NotFound,
    Locked,
    NotWorkbook,
    Encrypted,
    OldFormat,
    Truncated,
    Corrupt,
    TooLarge,
    TextTooLong
};

/// The longest text a cell may hold, the spreadsheet programs' own limit.
constexpr int MaxCellText = 32767;
/// The most text (in characters, every use of a shared text counted) one sheet may expand to:
/// about ten times the text of the largest survey sheets, and still a bound on memory (256 MB)
/// and on the time the checks and runs spend on the cells.
constexpr qint64 MaxSheetText = qint64(128) * 1000 * 1000;

/// The InputError for `path`: names the file and the reason; `detail` (optional) is appended.
[[noreturn]] void fail(const QString &path, Failure why, const QString &detail = {});

/// True when a number format code shows a date or time: the first section only, ignoring quoted
/// literals, escaped and padding characters and bracketed parts (except elapsed [h], [mm], [ss]).
bool isDateFormatCode(QStringView code);
/// True for the built-in format numbers that show dates or times.
bool isBuiltinDateFormat(int id);

/// Per cell format (XF index): whether a number in it is a date. Built from the workbook's
/// format codes and the XF list, then asked once per numeric cell.
class DateStyles
{
public:
    void addFormat(int id, const QString &code) { m_codes.insert(id, code); }
    void addXf(int formatId) { m_xfFormats.push_back(formatId); }
    /// Resolves every XF once; call after the last add.
    void finish();
    bool isDate(int xf) const { return xf >= 0 && size_t(xf) < m_isDate.size() && m_isDate[size_t(xf)]; }

private:
    QHash<int, QString> m_codes;
    std::vector<int> m_xfFormats;
    std::vector<bool> m_isDate;
};

/// A serial day number as the program's date text ("dd/MM/yyyy", with " hh:mm:ss" when the
/// time is not midnight; a time of day alone for serials below 1 in the 1900 system).
/// Serial 60 of the 1900 system is the phantom 29 February 1900 and is written as such.
/// Returns a null string when the serial is no date (negative, past the year 9999).
QString serialDateText(double serial, bool date1904);
/// An ISO 8601 date or date-time (cells of type "d") as the program's date text; null if invalid.
QString isoDateText(const QString &iso);
/// A number as the program's text (configured decimal separator, 15 significant digits).
QString numberText(double value);
/// Decodes the _xHHHH_ escapes of OOXML strings (_x005F_ is a literal underscore).
QString decodeEscapes(const QString &text);
/// "TRUE"/"FALSE" as the spreadsheet shows a boolean.
inline QString booleanText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

/// Collects the cells of one sheet in reading order and builds the grid of the used area:
/// A1 to the last row and column that hold a cell, a styled empty cell or a formatted row.
/// Texts go into one table that the grid keeps; cells only point into it.
class SheetBuilder
{
public:
    /// More cells than this is refused rather than allocated.
    static constexpr qint64 MaxCells = qint64(8) * 1024 * 1024;

    /// `shared`: the workbook's shared strings, which setShared() refers to by number.
    explicit SheetBuilder(const QString &path, QVector<QString> shared = {})
        : m_path(path), m_texts(std::move(shared)), m_sharedCount(m_texts.size())
    {
    }

    /// Refuses a text longer than MaxCellText and a sheet whose texts add up to more than
    /// MaxSheetText characters (a shared string counted at every use).
    void setText(int row, int col, QString text);
    /// Shared string number `index` (checked by the caller against sharedCount()).
    void setShared(int row, int col, qsizetype index);
    qsizetype sharedCount() const { return m_sharedCount; }
    /// A cell without a value that still belongs to the used area (a styled blank).
    void touch(int row, int col);
    /// A row formatted as a whole: it enlarges the used area downwards.
    void touchRow(int row);

    SheetGrid finish();

private:
    void place(int row, int col, qsizetype textIndex);

    struct Cell
    {
        int row;
        int col;
        quint32 text; // into m_texts, from 1
    };
    QString m_path;
    QVector<QString> m_texts;
    qsizetype m_sharedCount;
    std::vector<Cell> m_cells;
    int m_lastRow = -1;
    int m_lastCol = -1;
    int m_lastValueRow = -1;
    int m_lastValueCol = -1;
    qint64 m_textTotal = 0;
};

/// Bounds of the grid: the largest sheet the spreadsheet formats allow.
constexpr int MaxSheetRows = 1048576;
constexpr int MaxSheetColumns = 16384;

SheetGrid readXlsx(const QString &path);
/// A compound file: an .xls workbook, or an encrypted .xlsx (refused).
SheetGrid readCompoundFile(const QString &path);

} // namespace pbb::workbook
