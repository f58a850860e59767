/*
 * Implements the helpers shared by the .xls and .xlsx readers. fail() turns a Failure into a
 * thrown InputError that names the file. DateStyles and the two format tests decide whether a
 * number is a date, and serialDateText, isoDateText and numberText render values through
 * AppLocale. decodeEscapes undoes OOXML _xHHHH_ escapes. SheetBuilder gathers cells one by one,
 * enforcing address, cell-count and text-size limits, and its finish() lays them into a dense
 * grid. A reader fills a DateStyles with addFormat and addXf, calls finish() once, then asks
 * isDate for each numeric cell and passes the chosen text to SheetBuilder.
 */
#include "workbookcells.h"

#include "applocale.h"

#include <QDateTime>
#include <QDir>
#include <cmath>

namespace pbb::workbook {

// Builds the reason from `why`, appends `detail` in parentheses when it is not empty, and throws.
// It never returns, so callers use it as the last statement of a branch. The path is shown with
// native separators, for example backslashes on Windows.
void fail(const QString &path, Failure why, const QString &detail)
{
    QString reason;
    switch (why) {
    case Failure::NotFound:
        reason = QStringLiteral("file tidak ditemukan");
        break;
    case Failure::Locked:
        reason = QStringLiteral("file terkunci atau tidak boleh dibaca");
        break;
    case Failure::NotWorkbook:
        reason = QStringLiteral("bukan file Excel 97-2003 (.xls) atau Excel 2007 ke atas (.xlsx)");
        break;
    case Failure::Encrypted:
        reason = QStringLiteral("workbook dilindungi kata sandi (terenkripsi); buka di Excel, hapus kata "
                                "sandinya lalu simpan ulang");
        break;
    case Failure::OldFormat:
        reason = QStringLiteral("format Excel lama (5.0/95 atau sebelumnya) tidak didukung; simpan ulang "
                                "sebagai Excel 97-2003 (.xls) atau .xlsx");
        break;
    case Failure::Truncated:
        reason = QStringLiteral("file terpotong atau tidak lengkap");
        break;
    case Failure::Corrupt:
        reason = QStringLiteral("isi file rusak");
        break;
    case Failure::TooLarge:
        reason = QStringLiteral("sheet terlalu besar");
        break;
    case Failure::TextTooLong:
        // The sheet limit is written in millions: 128000000 / 1000000 gives 128.
        reason = QStringLiteral("teks terlalu panjang: satu sel paling banyak %1 karakter, satu sheet paling "
                                "banyak %2 juta karakter")
                     .arg(MaxCellText)
                     .arg(MaxSheetText / 1000000);
        break;
    }
    if (!detail.isEmpty())
        reason += QStringLiteral(" (") + detail + QLatin1Char(')');
    throw InputError(
        QStringLiteral("Gagal membaca workbook \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason));
}

// Numbers in these ranges count as dates only when the workbook stores no code of its own for
// them, because DateStyles::finish looks up the stored code first.
bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
           (id >= 50 && id <= 58) || (id >= 71 && id <= 81);
}

// Scans left to right and answers at the first date or time letter outside quotes, escapes and
// brackets. "0.00" reaches the end and returns false, and "dd/mm/yyyy" returns true at its first
// d. "[Red]0" skips the colour bracket and returns false. Letters are compared without regard to
// case.
bool isDateFormatCode(QStringView code)
{
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = code.at(i);
        switch (c.unicode()) {
        case ';':
            return false; // only the first section decides
        case '"': {
            // A quoted literal is jumped over whole. An unclosed quote ends the scan with false.
            const qsizetype close = code.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return false;
            i = close;
            break;
        }
        // Stepping i once here, plus the loop's own increment, passes over the character that
        // follows.
        case '\\':
        case '_':
        case '*':
            ++i; // the next character is a literal, a padding or a fill character
            break;
        case '[': {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return false;
            const QStringView inside = code.mid(i + 1, close - i - 1);
            // [h], [mm], [ss]: elapsed time; colours, conditions and locales are not dates.
            if (!inside.isEmpty()) {
                // Every character inside must be the same letter, h, m or s. So [hh] and [mm]
                // return true, while [h:mm], [Red] or a locale tag fall through and scanning
                // continues after the closing bracket.
                const QChar first = inside.at(0).toLower();
                bool same =
                    first == QLatin1Char('h') || first == QLatin1Char('m') || first == QLatin1Char('s');
                for (QChar k : inside)
                    same = same && k.toLower() == first;
                if (same)
                    return true;
            }
            i = close;
            break;
        }
        default:
            // Any of d, m, y, h or s in either case, outside the skipped parts, makes the section
            // a date or time. m alone is enough, so a minutes-only code also counts.
            switch (c.toLower().unicode()) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// Resolves each XF's format number to a bool in m_isDate, which is indexed like m_xfFormats.
// byFormat caches the answer per format number, so XFs that share a format parse its code only
// once.
void DateStyles::finish()
{
    QHash<int, bool> byFormat;
    // Sizes m_isDate to the XF count; isDate returns false for any index outside it.
    m_isDate.assign(m_xfFormats.size(), false);
    for (size_t i = 0; i < m_xfFormats.size(); ++i) {
        const int id = m_xfFormats[i];
        auto known = byFormat.constFind(id);
        if (known == byFormat.constEnd()) {
            // A code stored in the workbook wins over the built-in meaning of its number.
            const auto code = m_codes.constFind(id);
            const bool date = code != m_codes.constEnd() ? isDateFormatCode(*code) : isBuiltinDateFormat(id);
            known = byFormat.insert(id, date);
        }
        m_isDate[i] = *known;
    }
}

// Formats the date through AppLocale and appends the long time only when seconds is nonzero, so
// midnight shows the date alone. With phantomLeapDay, the "28" of the formatted 28 February 1900
// becomes "29". The time is appended after that replacement, so its digits are never touched.
static QString dateTimeText(const QDate &date, int seconds, bool phantomLeapDay = false)
{
    QString text = AppLocale::instance().formatDate(date);
    if (phantomLeapDay)
        text.replace(QLatin1String("28"), QLatin1String("29")); // date part only, before the time
    if (seconds != 0)
        text += QLatin1Char(' ') + QTime(0, 0).addSecs(seconds).toString(AppLocale::longTimeFormat());
    return text;
}

QString serialDateText(double serial, bool date1904)
{
    // Non-finite serials, negative ones and those above three million days return a null string,
    // which callers take as "no date". The bound keeps serial * 86400 well inside qint64.
    if (!std::isfinite(serial) || serial < 0 || serial > 3.0e6)
        return {};
    // Round to the second first: 0.99999999 of a day is the next midnight, not 23:59:59.
    const qint64 total = std::llround(serial * 86400.0);
    // Splits whole seconds into days and seconds of the day. Serial 45000.5 gives total
    // 3888043200, so day is 45000 and seconds is 43200, which is noon.
    const qint64 day = total / 86400;
    const int seconds = int(total % 86400);
    if (date1904) {
        // The 1904 system counts day 0 as 1 January 1904 and has no phantom day, so it needs no
        // special cases.
        const QDate d = QDate(1904, 1, 1).addDays(day);
        if (!d.isValid() || d.year() > 9999)
            return {};
        return dateTimeText(d, seconds);
    }
    if (day == 0) // a time of day without a date
        return QTime(0, 0).addSecs(seconds).toString(AppLocale::longTimeFormat());
    if (day == 60) {
        // The 1900 system counts a 29 February 1900 that never was; show it as the sheet does.
        return dateTimeText(QDate(1900, 2, 28), seconds, true);
    }
    // Serials 1 to 59 count from 31 December 1899, so 1 is 1 January 1900 and 59 is 28 February
    // 1900. From 61 on, the phantom day moves the base one day back, so 61 is 30 December 1899
    // plus 61 days, which is 1 March 1900.
    const QDate d = day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
    if (!d.isValid() || d.year() > 9999)
        return {};
    return dateTimeText(d, seconds);
}

// Accepts an ISO date-time, milliseconds allowed, or a bare ten-character date. Only whole seconds
// are kept, so milliseconds are dropped. A date followed by anything other than T, or a date-time
// Qt cannot parse, returns a null string.
QString isoDateText(const QString &iso)
{
    const QString t = iso.trimmed();
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
        if (!d.isValid() || (t.size() > 10 && t.at(10) != QLatin1Char('T')))
            return {};
        if (t.size() == 10)
            return dateTimeText(d, 0);
        return {};
    }
    const QTime time = dt.time();
    return dateTimeText(dt.date(), time.hour() * 3600 + time.minute() * 60 + time.second());
}

QString numberText(double value)
{
    return AppLocale::instance().plainNumber(value);
}

// Returns the value of one hex digit in either case, or -1 for any other character, which rejects
// the escape candidate.
static int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Returns the input unchanged when it holds no "_x". Otherwise it copies the text between escapes
// and replaces each _ x HHHH _ (four hex digits, then an underscore) with the UTF-16 unit HHHH, so
// "A_x0042_C" becomes "ABC". A candidate that fails the check stays as written, and the search
// resumes one character later.
QString decodeEscapes(const QString &text)
{
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        // The length test comes first, so text.at(at + k) for k up to 5 stays inside the string
        // whenever the digit loop runs.
        bool escape = at + 6 < text.size() && text.at(at + 6) == QLatin1Char('_');
        int value = 0;
        for (int k = 2; escape && k < 6; ++k) {
            const int h = hexValue(text.at(at + k));
            escape = h >= 0;
            value = value * 16 + h;
        }
        if (escape) {
            out += QStringView(text).mid(from, at - from);
            out += QChar(char16_t(value));
            // Scanning resumes just past the closing underscore, at at + 7.
            from = at + 7;
            at = text.indexOf(QLatin1String("_x"), from);
        } else {
            at = text.indexOf(QLatin1String("_x"), at + 1);
        }
    }
    out += QStringView(text).mid(from);
    return out;
}

// Shared by setText and setShared. It checks the address, the cell count and the text size before
// recording the cell, and throws through fail() at the first limit crossed. A shared string adds
// its length at every use, so m_textTotal bounds the expanded size, not the stored size.
void SheetBuilder::place(int row, int col, qsizetype textIndex)
{
    if (row < 0 || col < 0 || row >= MaxSheetRows || col >= MaxSheetColumns)
        fail(m_path, Failure::Corrupt, QStringLiteral("alamat sel di luar batas sheet"));
    // The count is checked before the push, so at most MaxCells entries are kept, even when
    // several land on one address.
    if (qint64(m_cells.size()) >= MaxCells)
        fail(m_path, Failure::TooLarge, QStringLiteral("lebih dari %1 sel").arg(MaxCells));
    const qsizetype size = m_texts.at(textIndex).size();
    if (size > MaxCellText)
        fail(m_path, Failure::TextTooLong,
             QStringLiteral("di sel %1%2").arg(SheetGrid::columnName(col)).arg(row + 1));
    m_textTotal += size;
    if (m_textTotal > MaxSheetText)
        fail(m_path, Failure::TextTooLong,
             QStringLiteral("sampai sel %1%2").arg(SheetGrid::columnName(col)).arg(row + 1));
    // Both the used-area and the value-area bounds grow here. touch and touchRow grow only the
    // used area, which finish() may drop.
    m_lastRow = std::max(m_lastRow, row);
    m_lastCol = std::max(m_lastCol, col);
    m_lastValueRow = std::max(m_lastValueRow, row);
    m_lastValueCol = std::max(m_lastValueCol, col);
    m_cells.push_back(Cell{row, col, quint32(textIndex + 1)});
}

// The text is appended after the shared strings, so its index is never below sharedCount().
void SheetBuilder::setText(int row, int col, QString text)
{
    m_texts.append(std::move(text));
    place(row, col, m_texts.size() - 1);
}

void SheetBuilder::setShared(int row, int col, qsizetype index)
{
    place(row, col, index);
}

// Grows only the used area, so a styled blank can enlarge the grid but is the first thing finish()
// gives up when the grid would be too large.
void SheetBuilder::touch(int row, int col)
{
    if (row < 0 || col < 0 || row >= MaxSheetRows || col >= MaxSheetColumns)
        fail(m_path, Failure::Corrupt, QStringLiteral("alamat sel di luar batas sheet"));
    m_lastRow = std::max(m_lastRow, row);
    m_lastCol = std::max(m_lastCol, col);
}

// Only the row bound grows: a formatted row adds no columns.
void SheetBuilder::touchRow(int row)
{
    if (row < 0 || row >= MaxSheetRows)
        fail(m_path, Failure::Corrupt, QStringLiteral("nomor baris di luar batas sheet"));
    m_lastRow = std::max(m_lastRow, row);
}

// Sizes the grid from the used area, then writes each cell's text number into a row-major vector
// of rows * cols entries, with 0 meaning empty. When one address was set twice, the later cell
// wins, since the loop runs in insertion order. m_cells is released and m_texts moved into the
// grid, so the builder no longer holds them afterwards.
SheetGrid SheetBuilder::finish()
{
    // An empty sheet still has A1 as its last cell.
    int rows = std::max(m_lastRow, 0) + 1;
    int cols = std::max(m_lastCol, 0) + 1;
    // For example, one value at A1 plus a formatted cell at row index 999999, column index 99
    // gives 1000000 * 100 cells. That is above MaxCells (8388608), so the grid falls back to the
    // value area, 1 x 1.
    if (qint64(rows) * cols > MaxCells) {
        // A stray formatted cell far away should not make the sheet unreadable: fall back to
        // the area that holds values.
        rows = std::max(m_lastValueRow, 0) + 1;
        cols = std::max(m_lastValueCol, 0) + 1;
        if (qint64(rows) * cols > MaxCells)
            fail(m_path, Failure::TooLarge, QStringLiteral("%1 baris x %2 kolom").arg(rows).arg(cols));
    }
    QVector<quint32> cells(qsizetype(rows) * cols, 0);
    for (const Cell &c : m_cells)
        if (c.row < rows && c.col < cols)
            cells[qsizetype(c.row) * cols + c.col] = c.text;
    m_cells.clear();
    m_cells.shrink_to_fit();
    return SheetGrid(rows, cols, std::move(m_texts), std::move(cells));
}

} // namespace pbb::workbook
