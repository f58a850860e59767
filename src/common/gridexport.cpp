/*
 * Builds a minimal .xlsx package from an ExportGrid. Five fixed XML parts go into the zip as
 * constants. GridSheet then walks the grid and drives SheetWriter, which escapes and buffers the
 * worksheet XML and hands it to the ZipWriter in pieces of about 64 KiB. Heading rows 1 to 3 and
 * the caption row 4 come first, then one row per record. Each value is written as a number or as
 * inline text by its column's kind, with a style index whose position StylesPart defines.
 * WriteGridWorkbook checks the sheet limits before writing through OutputFile;
 * ExportGridToWorkbook first picks an unused file name.
 */
#include "gridexport.h"

#include "applocale.h"
#include "errors.h"
#include "numericvariant.h"
#include "outputfile.h"
#include "zipwriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaType>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pbb {
namespace {

// Record rows start after these four, so record r (0-based) lands on sheet row r + 5, and the row
// limit check adds this count.
constexpr int HeadingRows = 4;      // title, institution, subtitle, captions
// Cap in characters on a width taken from the grid, applied before columnWidthAttribute.
constexpr int MaxColumnWidth = 100; // characters
// Pixels per letter assumed when ExportGrid::letterWidthPixels is 0 or less.
constexpr int DefaultLetterWidth = 11;
// Longest cell text kept, counted in UTF-16 units; textCell drops anything past it.
constexpr int MaxCellText = 32767;
// WriteGridWorkbook refuses a grid beyond either limit before the output file is opened.
constexpr int MaxColumns = 16384; // the file format's limits
constexpr qint64 MaxRows = 1048576;
// Width in characters for a column whose widthPixels is 0 or less.
constexpr double DefaultColumnWidth = 8.43;

// Runs of whitespace collapse to one space. Each character not allowed in Windows file names, and
// each control character, becomes '_'. An empty result becomes "EXPORT", and the stem is cut to 80
// characters. Example: " Laporan  a/b " gives "Laporan a_b".
QString safeFileStem(const QString &title)
{
    QString stem = title.simplified();
    for (QChar &c : stem)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    if (stem.isEmpty())
        stem = QStringLiteral("EXPORT");
    return stem.left(80);
}

/// A name in `folder` no file has yet, from the title and the time, so that two exports in the
/// same second never write over each other.
QString freshName(const QString &folder, const QString &title)
{
    // A missing folder is made with its parents; if that fails, it throws before any name is
    // tried.
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw Error(QStringLiteral("Folder \"%1\" tidak dapat dibuat untuk menyimpan workbook.")
                        .arg(QDir::toNativeSeparators(folder)));
    // The stamp changes only once a second, so exports in the same second share this base and the
    // loop below tells them apart.
    const QString base = safeFileStem(title) + QLatin1Char(' ') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Tries "base.xlsx", then "base-2.xlsx" and on up to "base-999.xlsx", returning the first that
    // no file occupies; with all 999 taken it throws.
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1-%2.xlsx").arg(base).arg(n);
        const QString path = dir.absoluteFilePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
    throw Error(QStringLiteral("Folder \"%1\" sudah penuh dengan workbook bernama \"%2\"")
                    .arg(QDir::toNativeSeparators(folder), base));
}

// Text for a value that ends up in a text cell: dates, date-times and double or float values use
// AppLocale's formats, anything else QVariant::toString.
QString textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return AppLocale::instance().formatDate(v.toDate());
    case QMetaType::QDateTime:
        return AppLocale::instance().formatDateTime(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return AppLocale::instance().plainNumber(v.toDouble());
    default:
        return v.toString();
    }
}

/// The number a numeric column holds; false for a text that is no number (written as text).
bool numberOf(const QVariant &v, double &out)
{
    // A value isNumericVariant accepts needs no text parsing.
    if (isNumericVariant(v)) {
        out = v.toDouble();
        return true;
    }
    bool ok = false;
    // Surrounding spaces are dropped. The text is read in AppLocale's number format first, and
    // only on failure in the C locale's format, so both forms are accepted; when both fail, the
    // caller writes the value as text.
    const QString t = v.toString().trimmed();
    out = AppLocale::instance().parseNumber(t, &ok);
    if (!ok)
        out = QLocale::c().toDouble(t, &ok);
    return ok;
}

// Style indexes of the cells (cellXfs in styles.xml, in this order).
enum Style : int { Default, Heading, Caption, TextCell, IntegerCell, FloatCell };

// Every part in the package needs a content type. The rels and xml Defaults cover parts by
// extension, and the Overrides give the workbook, worksheet and styles parts their specific types,
// so a new part must be listed here too.
constexpr std::string_view ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(</Types>)";

// The package's root relation, which points readers at xl/workbook.xml.
constexpr std::string_view PackageRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// A single sheet whose r:id rId1 is resolved by WorkbookRelations to worksheets/sheet1.xml, the
// entry SheetWriter opens.
constexpr std::string_view WorkbookPart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<bookViews><workbookView/></bookViews>)"
    R"(<sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets>)"
    R"(</workbook>)";

// rId1 must match the sheet's r:id in WorkbookPart; rId2 links the styles whose cellXfs order the
// Style enum follows.
constexpr std::string_view WorkbookRelations =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Heading: left; caption: bold on silver, centred; numbers right, floats as "0.00"; all
// vertically centred.
constexpr std::string_view StylesPart =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="0.00"/></numFmts>)"
    R"(<fonts count="2"><font><sz val="11"/><name val="Calibri"/><family val="2"/></font>)"
    R"(<font><b/><sz val="11"/><name val="Calibri"/><family val="2"/></font></fonts>)"
    R"(<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
    R"(<fill><patternFill patternType="solid"><fgColor rgb="FFC0C0C0"/><bgColor indexed="64"/></patternFill></fill></fills>)"
    R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="6"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment horizontal="left" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="1" fillId="2" borderId="0" xfId="0" applyFont="1" applyFill="1" applyAlignment="1"><alignment horizontal="center" vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment vertical="center"/></xf>)"
    R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyAlignment="1"><alignment horizontal="right" vertical="center"/></xf>)"
    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1" applyAlignment="1"><alignment horizontal="right" vertical="center"/></xf>)"
    R"(</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>)"
    R"(</styleSheet>)";

/// The worksheet's XML, written straight into the package in pieces: cells go out as they are
/// made, texts inline, so a large grid costs neither a tree in memory nor a table of strings.
class SheetWriter
{
public:
    // Opens the worksheet entry at once, so the fixed parts must be added before construction and
    // finish() must close it. The reserve leaves room past the flush mark, because pieces are
    // appended before the size is checked.
    explicit SheetWriter(ZipWriter &zip) : m_zip(zip)
    {
        m_buffer.reserve(FlushAt + 4096);
        m_zip.begin(QStringLiteral("xl/worksheets/sheet1.xml"));
    }

    // Appends, then flushes once FlushAt bytes are buffered; returns *this so calls chain.
    SheetWriter &raw(std::string_view s)
    {
        m_buffer.append(s);
        if (m_buffer.size() >= FlushAt)
            flush();
        return *this;
    }
    // 24 characters hold any qint64, whose longest form is 20 characters with the sign. This call
    // and number() do not flush; the next raw() or text() does.
    SheetWriter &integer(qint64 v)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        m_buffer.append(digits, size_t(end - digits));
        return *this;
    }
    /// Up to 16 significant digits, as spreadsheets keep them, with a full stop whatever the
    /// locale: 0.1 + 0.2 is written as 0.3.
    SheetWriter &number(double v)
    {
        // 40 characters cover a sign, 16 digits, the point and an exponent such as "e-308". The
        // general format drops trailing zeros and switches to an exponent for large or small
        // values: 1e20 is written as "1e+20".
        char digits[40];
        const auto end = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 16).ptr;
        m_buffer.append(digits, size_t(end - digits));
        return *this;
    }
    /// Text as XML character data in UTF-8. Characters XML cannot hold become _xHHHH_ escapes,
    /// and a "_x" that would read as one is escaped itself, so the reader gets the text back.
    SheetWriter &text(QStringView s)
    {
        // Walks UTF-16 units and writes UTF-8 by hand, so the output depends on no codec or
        // locale; p moves past the low surrogate when a pair is consumed.
        const char16_t *p = s.utf16();
        const char16_t *const end = p + s.size();
        while (p < end) {
            const char16_t c = *p++;
            if (c < 0x80) {
                // Only these three need entities, because the text always sits in element content
                // and never in an attribute. Tab and line feed pass as they are; other control
                // characters become escapes, so a carriage return is written "_x000D_".
                if (c == u'&')
                    m_buffer.append("&amp;");
                else if (c == u'<')
                    m_buffer.append("&lt;");
                else if (c == u'>')
                    m_buffer.append("&gt;");
                else if (c < 0x20 && c != u'\t' && c != u'\n')
                    escapeUnit(c); // a carriage return too: XML readers turn a raw one into a line feed
                else if (c == u'_' && startsEscape(p, end))
                    m_buffer.append("_x005F_");
                else
                    m_buffer.push_back(char(c));
            } else if (c < 0x800) {
                // Two bytes for U+0080 to U+07FF: U+00E9 gives 0xC3 0xA9.
                m_buffer.push_back(char(0xC0 | (c >> 6)));
                m_buffer.push_back(char(0x80 | (c & 0x3F)));
            } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
                // A high surrogate followed by a low one forms a code point from U+10000 up,
                // written as four bytes.
                const char32_t u = QChar::surrogateToUcs4(c, *p++);
                m_buffer.push_back(char(0xF0 | (u >> 18)));
                m_buffer.push_back(char(0x80 | ((u >> 12) & 0x3F)));
                m_buffer.push_back(char(0x80 | ((u >> 6) & 0x3F)));
                m_buffer.push_back(char(0x80 | (u & 0x3F)));
            } else if (QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
                escapeUnit(c == 0xFFFE || c == 0xFFFF ? c : char16_t(0xFFFD));
            } else {
                // Three bytes for the remaining units from U+0800 up.
                m_buffer.push_back(char(0xE0 | (c >> 12)));
                m_buffer.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                m_buffer.push_back(char(0x80 | (c & 0x3F)));
            }
        }
        // The flush check runs once per text, so the buffer can pass FlushAt by one whole text
        // before it is handed on.
        if (m_buffer.size() >= FlushAt)
            flush();
        return *this;
    }

    void finish()
    {
        flush();
        m_zip.end();
    }

private:
    // Buffered bytes at which the buffer is passed to the zip entry.
    static constexpr size_t FlushAt = 64 * 1024;

    // Example: the input "_x0041_" is written "_x005F_x0041_", which a reader decodes back to
    // "_x0041_" rather than "A".
    static bool startsEscape(const char16_t *p, const char16_t *end)
    {
        // p follows the '_': "xHHHH_" makes an escape the reader would decode.
        if (end - p < 6 || p[0] != u'x' || p[5] != u'_')
            return false;
        // The four units must be ASCII hexadecimal digits; testing for ASCII first keeps wider
        // units away from isxdigit.
        for (int i = 1; i <= 4; ++i)
            if (p[i] > 0x7f || !std::isxdigit(int(p[i])))
                return false;
        return true;
    }
    // c is at most 0xFFFF, so "_x%04X_" is always seven characters and hex[8] holds them with the
    // terminating null. Example: 0x0B gives "_x000B_".
    void escapeUnit(char16_t c)
    {
        char hex[8];
        std::snprintf(hex, sizeof hex, "_x%04X_", unsigned(c));
        m_buffer.append(hex, 7);
    }
    // Hands everything buffered to the open zip entry and empties the buffer for the next pieces.
    void flush()
    {
        m_zip.append(m_buffer);
        m_buffer.clear();
    }

    ZipWriter &m_zip;
    std::string m_buffer;
};

/// Column letters of a 0-based column: A, B, ..., Z, AA, ...
std::string columnLetters(int column)
{
    // Bijective base 26: subtracting 1 before each step gives letters with no zero digit. Example:
    // column 27 starts with n = 28, and (28 - 1) % 26 = 1 gives "B". Then n = 1 gives "A", so the
    // result is "AB".
    std::string letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters;
}

/// A width in characters as the column's "width" attribute holds it: the characters' pixels
/// (7 a character) plus the cell's padding of 5, in 1/256 of a character.
double columnWidthAttribute(double characters)
{
    // Below one character, the width scales at 12 pixels a character with no padding. Example:
    // 8.43 characters gives floor(59.01 + 0.5) + 5 = 64 pixels. Then floor(64 / 7 × 256) / 256 =
    // 2340 / 256 = 9.140625.
    const double pixels =
        characters < 1 ? std::floor(characters * 12 + 0.5) : std::floor(characters * 7 + 0.5) + 5;
    return std::floor(pixels / 7.0 * 256.0) / 256.0;
}

// Writes one grid's worksheet XML through a SheetWriter, in a single call to write(), with the
// elements in the order the SpreadsheetML schema requires for a worksheet.
class GridSheet
{
public:
    // Letters are made once per column, so each cell reference is a lookup.
    GridSheet(SheetWriter &out, const ExportGrid &grid) : m_out(out), m_grid(grid)
    {
        // Column A is there even for a grid without columns: the headings go in it.
        for (int c = 0; c < std::max<int>(1, int(grid.columns.size())); ++c)
            m_letters.push_back(columnLetters(c));
    }

    void write(const QString &title, const QString &institution, const QString &subtitle)
    {
        // Example: 10 records give a last row of 14, and with three columns the dimension is
        // A1:C14.
        const qint64 lastRow = HeadingRows + m_grid.rows.size();
        m_out.raw(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
                  "\n"
                  R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
                  R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
                  R"(<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><dimension ref="A1:)");
        m_out.raw(m_letters.back()).integer(lastRow).raw(R"("/>)");
        m_out.raw(R"(<sheetViews><sheetView tabSelected="1" workbookViewId="0"/></sheetViews>)"
                  R"(<sheetFormatPr defaultRowHeight="15"/>)");
        // The cols element must precede sheetData.
        writeColumns();
        m_out.raw("<sheetData>");
        // The three heading texts sit in column A of rows 1 to 3; an empty one leaves its row
        // without cells.
        headingRow(1, title, Heading);
        headingRow(2, institution, Heading);
        headingRow(3, subtitle, Heading);
        captionRow();
        // Record r goes to sheet row r + 5, right after the caption row.
        for (qsizetype r = 0; r < m_grid.rows.size(); ++r)
            recordRow(HeadingRows + 1 + r, m_grid.rows.at(r));
        // One page wide, as many pages high as it takes.
        m_out.raw(R"(</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" )"
                  R"(header="0.3" footer="0.3"/><pageSetup fitToHeight="0"/></worksheet>)");
    }

private:
    // A grid without columns gets no cols element at all.
    void writeColumns()
    {
        if (m_grid.columns.isEmpty())
            return;
        // Example: widthPixels 64 with the default letter width of 11 gives round(64 / 11 × 2) =
        // 12 characters. columnWidthAttribute turns that into 89 pixels, written as 3254 / 256 =
        // 12.7109375.
        const int letter = m_grid.letterWidthPixels > 0 ? m_grid.letterWidthPixels : DefaultLetterWidth;
        m_out.raw("<cols>");
        for (int c = 0; c < m_grid.columns.size(); ++c) {
            const ExportColumn &col = m_grid.columns.at(c);
            const double width =
                col.widthPixels > 0
                    ? std::min<double>(MaxColumnWidth, std::round(double(col.widthPixels) / letter * 2.0))
                    : DefaultColumnWidth;
            m_out.raw(R"(<col min=")").integer(c + 1).raw(R"(" max=")").integer(c + 1);
            m_out.raw(R"(" width=")").number(columnWidthAttribute(width)).raw(R"(" style=")");
            // The column's default style: text columns get TextCell, while Integer and Float
            // columns both get IntegerCell.
            m_out.integer(col.kind == ExportColumn::Kind::Text ? TextCell : IntegerCell);
            m_out.raw(R"(" customWidth="1"/>)");
        }
        m_out.raw("</cols>");
    }

    void textCell(int column, qint64 row, QStringView value, Style style)
    {
        m_out.raw(R"(<c r=")").raw(m_letters[size_t(column)]).integer(row);
        m_out.raw(R"(" s=")").integer(style).raw(R"(" t="inlineStr"><is><t)");
        // xml:space="preserve" makes readers keep leading and trailing spaces.
        const bool edgeSpace = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
        m_out.raw(edgeSpace ? R"( xml:space="preserve">)" : ">");
        // The cut counts UTF-16 units; if it splits a surrogate pair, text() writes the lone high
        // surrogate as "_xFFFD_".
        m_out.text(value.left(MaxCellText)).raw("</t></is></c>");
    }
    void numberCell(int column, qint64 row, double value, Style style)
    {
        if (!std::isfinite(value))
            return; // the file format has no place for NaN or infinity
        // The value goes in <v> with no t attribute, which marks the cell as numeric.
        m_out.raw(R"(<c r=")").raw(m_letters[size_t(column)]).integer(row);
        m_out.raw(R"(" s=")").integer(style).raw(R"("><v>)").number(value).raw("</v></c>");
    }

    // The row element is written even without a text, so rows 1 to 3 are always present.
    void headingRow(qint64 row, const QString &text, Style style)
    {
        m_out.raw(R"(<row r=")").integer(row).raw(R"(">)");
        if (!text.isEmpty())
            textCell(0, row, text, style);
        m_out.raw("</row>");
    }
    void captionRow()
    {
        m_out.raw(R"(<row r=")").integer(HeadingRows).raw(R"(">)");
        // An empty caption produces no cell, so the caption row can have gaps.
        for (int c = 0; c < m_grid.columns.size(); ++c)
            if (!m_grid.columns.at(c).caption.isEmpty())
                textCell(c, HeadingRows, m_grid.columns.at(c).caption, Caption);
        m_out.raw("</row>");
    }
    void recordRow(qint64 row, const QVector<QVariant> &values)
    {
        m_out.raw(R"(<row r=")").integer(row).raw(R"(">)");
        for (int c = 0; c < m_grid.columns.size(); ++c) {
            // value() gives a null QVariant past the end of a shorter row, so it reads as blank;
            // values beyond the column count are never read.
            const QVariant v = values.value(c);
            if (v.isNull())
                continue;
            const ExportColumn::Kind kind = m_grid.columns.at(c).kind;
            double number = 0;
            // Only Integer and Float columns try a number; a value there that is no number falls
            // back to a text cell with the TextCell style.
            if (kind != ExportColumn::Kind::Text && numberOf(v, number))
                numberCell(c, row, number, kind == ExportColumn::Kind::Float ? FloatCell : IntegerCell);
            else
                textCell(c, row, textOf(v), TextCell);
        }
        m_out.raw("</row>");
    }

    // Both references must outlive the GridSheet, which owns only the column letters.
    SheetWriter &m_out;
    const ExportGrid &m_grid;
    std::vector<std::string> m_letters;
};

} // namespace

void WriteGridWorkbook(const ExportGrid &grid, const QString &title, const QString &institution,
                       const QString &subtitle, const QString &path)
{
    // Limits are checked before the output file is opened. Example: 1,048,572 records plus the 4
    // heading rows is exactly MaxRows and passes; one more record throws.
    if (grid.columns.size() > MaxColumns)
        throw Error(QStringLiteral("Terlalu banyak kolom untuk satu sheet (%1).").arg(grid.columns.size()));
    if (qint64(grid.rows.size()) + HeadingRows > MaxRows)
        throw Error(QStringLiteral("Terlalu banyak baris untuk satu sheet (%1).").arg(grid.rows.size()));

    OutputFile out(path, QStringLiteral("Workbook tidak dapat ditulis"));
    try {
        // The five fixed parts are added whole, then the worksheet entry is streamed;
        // sheet.finish() closes that entry before zip.finish() ends the package.
        ZipWriter zip(out.device());
        zip.add(QStringLiteral("[Content_Types].xml"), ContentTypes);
        zip.add(QStringLiteral("_rels/.rels"), PackageRelations);
        zip.add(QStringLiteral("xl/workbook.xml"), WorkbookPart);
        zip.add(QStringLiteral("xl/_rels/workbook.xml.rels"), WorkbookRelations);
        zip.add(QStringLiteral("xl/styles.xml"), StylesPart);
        SheetWriter sheet(zip);
        GridSheet(sheet, grid).write(title, institution, subtitle);
        sheet.finish();
        zip.finish();
    } catch (const Error &e) {
        // An Error from the writers reaches out.fail with its message; other exception types are
        // not caught here.
        out.fail(e.message());
    }
    out.commit();
}

QString ExportGridToWorkbook(const ExportGrid &grid, const QString &title, const QString &institution,
                             const QString &subtitle, const QString &folder)
{
    // The name is chosen first, so the path returned is the one WriteGridWorkbook wrote to.
    const QString path = freshName(folder, title);
    WriteGridWorkbook(grid, title, institution, subtitle, path);
    return path;
}

} // namespace pbb
