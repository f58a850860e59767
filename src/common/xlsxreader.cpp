// The first worksheet of an .xlsx package: libzip for the container, QXmlStreamReader for the small
// parts, and a byte-level scanner for the sheet and its shared strings, which hold nearly all bytes.
//
// Parts are found through their relationships, never by fixed names, because writers other than
// the spreadsheet program itself name them freely. Elements are matched by namespace and local
// name, so prefixed documents and the Strict namespace read the same as the usual form.

#include "workbookcells.h"
#include "xmlscanner.h"

#include "applocale.h"

#include <QFile>
#include <QIODevice>
#include <QUrl>
#include <QXmlStreamReader>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <vector>

namespace pbb::workbook {
namespace {

// Bounds against hostile packages: a small part read whole, and the streamed parts.
constexpr qint64 MaxSmallPart = 64 * 1024 * 1024;
// Cap on decompressed bytes for the shared strings part. EntrySource::read fails with TooLarge
// once more than this many bytes have been read.
constexpr qint64 MaxSharedStrings = 512LL * 1024 * 1024;
// The same kind of cap for the worksheet part, which SheetReader::read streams through
// EntrySource.
constexpr qint64 MaxSheetPart = 1024LL * 1024 * 1024;
// Cap on the number of <si> entries. readSharedStrings checks it before each append, so exactly
// this many are accepted and one more fails.
constexpr qsizetype MaxStringCount = 8 * 1024 * 1024;

// True only for the Transitional and the Strict SpreadsheetML namespaces. Any other namespace, the
// empty one included, is false, so an extension element that shares a local name is not taken for
// a main one.
bool isMainNs(QStringView ns)
{
    return ns == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           ns == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// Compares local name and namespace URI, never the prefix, so "x:sheet" and an unprefixed "sheet"
// in the main namespace both match.
bool is(const QXmlStreamReader &xml, QStringView localName)
{
    return xml.name() == localName && isMainNs(xml.namespaceUri());
}

// Only "1" and "true" count. "0", "false", and an empty or missing attribute all read as false.
bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

/// One entry of the package, read as a stream with a size bound.
class ZipEntryDevice : public QIODevice
{
public:
    // Takes ownership of the libzip handle, which the destructor closes. cap is the number of
    // decompressed bytes this device will hand out before reporting tooBig.
    ZipEntryDevice(zip_file_t *file, qint64 cap) : m_file(file), m_cap(cap) {}
    ~ZipEntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    // Sequential: no seeking. QIODevice::readAll keeps calling readData until it returns -1, which
    // here means either the end of the entry or an error.
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    bool tooBig() const { return m_tooBig; }
    QString zipError() const { return m_error; }

protected:
    // The three flags tell the caller why -1 came back. Once any of them is set, every later call
    // returns -1 without touching libzip again.
    qint64 readData(char *data, qint64 maxlen) override
    {
        if (m_failed || m_tooBig || m_eof)
            return -1;
        if (m_read >= m_cap) {
            m_tooBig = true;
            return -1;
        }
        // Asks for at most one byte past the cap, so an entry that is too long shows itself.
        // Example: cap 10, 8 bytes read, maxlen 100: it asks for 3; if 3 arrive, m_read becomes 11
        // and the next call sets m_tooBig.
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(std::min(maxlen, m_cap - m_read + 1)));
        if (n < 0) {
            m_failed = true;
            // Keeps libzip's message for checkDevice, which puts it into the Corrupt failure.
            m_error = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(m_file)));
            return -1;
        }
        // zip_fread returns 0 at the end of the entry.
        if (n == 0) {
            m_eof = true;
            return -1;
        }
        m_read += n;
        return n;
    }
    // Read-only device: every write is refused.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_cap;
    // Decompressed bytes handed out so far, compared with m_cap on each read.
    qint64 m_read = 0;
    bool m_failed = false;
    bool m_tooBig = false;
    bool m_eof = false;
    QString m_error;
};

// Owns the open archive for the whole read. Every part is located and opened through it, and every
// failure names the package path. Copying is deleted because the destructor discards m_zip, and a
// copy would discard it a second time.
class Package
{
public:
    explicit Package(const QString &path) : m_path(path)
    {
        int err = 0;
        // Opened read-only. QFile::encodeName gives the path in the file system's encoding, as
        // libzip's C interface expects.
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (m_zip)
            return;
        // Maps libzip's open error to a failure kind: no zip directory becomes Truncated, open or
        // read errors become Locked, and anything else becomes Corrupt with libzip's own message.
        switch (err) {
        case ZIP_ER_NOZIP:
            // It starts like a zip but has no directory at its end: cut short.
            fail(path, Failure::Truncated);
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            fail(path, Failure::Locked);
        default: {
            // Builds a zip_error_t from the bare code only to get its message text; zip_error_fini
            // releases it.
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            const QString detail = QString::fromLocal8Bit(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            fail(path, Failure::Corrupt, detail);
        }
        }
    }
    // zip_discard closes the archive without writing anything back, which fits the read-only open.
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    const QString &path() const { return m_path; }

    // Tries the exact name first, then a case-insensitive match, so a relationship target
    // differing only in case from the stored name still resolves. Returns a negative index when
    // neither matches.
    zip_int64_t locate(const QString &name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t index = zip_name_locate(m_zip, utf8.constData(), 0);
        if (index < 0)
            index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_NOCASE);
        return index;
    }
    bool has(const QString &name) const { return locate(name) >= 0; }

    // Opened Unbuffered, so reads go straight to readData and its byte count.
    std::unique_ptr<ZipEntryDevice> open(const QString &name, qint64 cap) const
    {
        auto device = std::make_unique<ZipEntryDevice>(openFile(name), cap);
        device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return device;
    }

    // The returned handle belongs to the caller. A missing part fails as Corrupt. An entry libzip
    // cannot open because of encryption it does not support, or a missing password, fails as
    // Encrypted. Any other open error fails as Corrupt.
    zip_file_t *openFile(const QString &name) const
    {
        const zip_int64_t index = locate(name);
        if (index < 0)
            fail(m_path, Failure::Corrupt, QStringLiteral("bagian %1 tidak ada").arg(name));
        zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!file) {
            const int code = zip_error_code_zip(zip_get_error(m_zip));
            if (code == ZIP_ER_ENCRNOTSUPP || code == ZIP_ER_NOPASSWD)
                fail(m_path, Failure::Encrypted);
            fail(m_path, Failure::Corrupt,
                 QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(zip_strerror(m_zip))));
        }
        return file;
    }

    // Reads a small part whole, up to MaxSmallPart bytes. The device is checked after reading, so
    // a part that was cut off or too big is refused rather than returned as partial data.
    QByteArray readAll(const QString &name) const
    {
        auto device = open(name, MaxSmallPart);
        QByteArray data = device->readAll();
        checkDevice(*device, name);
        return data;
    }

    // Checks the size first, so an oversized part reports TooLarge even if libzip also reported an
    // error.
    void checkDevice(const ZipEntryDevice &device, const QString &name) const
    {
        if (device.tooBig())
            fail(m_path, Failure::TooLarge, QStringLiteral("bagian %1").arg(name));
        if (device.failed())
            fail(m_path, Failure::Corrupt, QStringLiteral("%1: %2").arg(name, device.zipError()));
    }

    /// Throws for a parse error, naming the part; a read failure of the entry takes precedence.
    void checkXml(const QXmlStreamReader &xml, const ZipEntryDevice *device, const QString &name) const
    {
        // Pass a null device when the bytes came from readAll, which has already checked them.
        if (device)
            checkDevice(*device, name);
        if (xml.hasError())
            fail(
                m_path, Failure::Corrupt,
                QStringLiteral("XML %1 baris %2: %3").arg(name).arg(xml.lineNumber()).arg(xml.errorString()));
    }

private:
    QString m_path;
    zip_t *m_zip = nullptr;
};

/// Reads the next token; a document type declaration is refused so no entity is ever expanded.
QXmlStreamReader::TokenType nextToken(QXmlStreamReader &xml, const QString &path)
{
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::DTD)
        fail(path, Failure::Corrupt, QStringLiteral("XML berisi DOCTYPE"));
    return token;
}

// One internal entry of a .rels part, with its Target already made into a package part name.
struct Relationship
{
    QString id;
    QString type;
    QString target; // resolved part name inside the package
};

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". A name without a slash, such as "a.xml",
// gives "_rels/a.xml.rels", because lastIndexOf returns -1 and left(0) is empty.
QString relsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

// Percent escapes are decoded and backslashes turned into slashes. A target starting with "/" is
// taken from the package root; any other target is taken relative to the source part's folder.
// Example: from "xl/workbook.xml", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
// "/xl/styles.xml" gives "xl/styles.xml", and "../../a.xml" gives "a.xml", since ".." at the root
// removes nothing.
QString resolveTarget(const QString &sourcePart, const QString &target)
{
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString joined = t.startsWith(QLatin1Char('/'))
                               ? t
                               : sourcePart.left(sourcePart.lastIndexOf(QLatin1Char('/')) + 1) + t;
    QStringList parts;
    for (const QString &seg : joined.split(QLatin1Char('/'))) {
        if (seg.isEmpty() || seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << seg;
    }
    return parts.join(QLatin1Char('/'));
}

/// The relationships of `part` ("" for the package itself); empty when it has none.
std::vector<Relationship> readRelationships(const Package &pkg, const QString &part)
{
    // The package's own relationships always live in "_rels/.rels". A part with no .rels entry
    // simply has no relationships; that is not an error.
    const QString relsName = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(part);
    std::vector<Relationship> rels;
    if (!pkg.has(relsName))
        return rels;
    QXmlStreamReader xml(pkg.readAll(relsName));
    while (!xml.atEnd()) {
        // Relationship elements are matched by local name alone; their namespace is not checked.
        if (nextToken(xml, pkg.path()) != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const auto attrs = xml.attributes();
        // External targets point outside the package, so they are dropped rather than resolved as
        // part names.
        if (attrs.value(QLatin1String("TargetMode")) == u"External")
            continue;
        rels.push_back(Relationship{attrs.value(QLatin1String("Id")).toString(),
                                    attrs.value(QLatin1String("Type")).toString(),
                                    resolveTarget(part, attrs.value(QLatin1String("Target")).toString())});
    }
    // No device is passed, because readAll has already checked the bytes.
    pkg.checkXml(xml, nullptr, relsName);
    return rels;
}

// Returns the first relationship, in document order, whose type ends with the suffix. Matching the
// tail accepts both the Transitional and the Strict relationship type URIs. Returns null when none
// match.
const Relationship *findByType(const std::vector<Relationship> &rels, QLatin1StringView suffix)
{
    for (const Relationship &r : rels)
        if (r.type.endsWith(suffix))
            return &r;
    return nullptr;
}

/// A package entry as the scanner's byte source. The scanner reads it to its end, so libzip
/// compares the entry's checksum and a damaged entry is refused rather than read as data.
class EntrySource
{
public:
    // openFile fails instead of returning null, so m_file always holds an open handle here.
    EntrySource(const Package &pkg, const QString &name, qint64 cap)
        : m_pkg(pkg), m_name(name), m_file(pkg.openFile(name)), m_cap(cap)
    {
    }
    ~EntrySource() { zip_fclose(m_file); }
    EntrySource(const EntrySource &) = delete;
    EntrySource &operator=(const EntrySource &) = delete;

    // Counts every byte read. A part of exactly m_cap bytes is accepted, and one byte more fails
    // as TooLarge. Returns 0 at the end of the entry.
    size_t read(char *buffer, size_t size)
    {
        const zip_int64_t n = zip_fread(m_file, buffer, zip_uint64_t(size));
        if (n < 0)
            fail(m_pkg.path(), Failure::Corrupt,
                 QStringLiteral("%1: %2").arg(
                     m_name, QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(m_file)))));
        m_read += n;
        if (m_read > m_cap)
            fail(m_pkg.path(), Failure::TooLarge, QStringLiteral("bagian %1").arg(m_name));
        return size_t(n);
    }

    // Both callbacks capture this, so the scanner must not outlive its source. Callers declare the
    // source first, so the scanner is destroyed before it.
    XmlScanner scanner()
    {
        return XmlScanner([this](char *buffer, size_t size) { return read(buffer, size); },
                          [this](const QString &what) {
                              fail(m_pkg.path(), Failure::Corrupt,
                                   QStringLiteral("XML %1 %2").arg(m_name, what));
                          });
    }

private:
    const Package &m_pkg;
    QString m_name;
    zip_file_t *m_file;
    qint64 m_cap;
    qint64 m_read = 0;
};

// A text of at most MaxCellText characters takes at most three UTF-8 bytes per character, and
// seven where every character is an _xHHHH_ escape; more bytes than that is refused unread.
constexpr size_t MaxTextBytes = size_t(MaxCellText) * 7;

/// The text of an <si> or <is>: every <t>, runs included, phonetic hints left out, as UTF-8
/// (escapes still in). Called on the start element; returns after its end element; false when
/// the text outgrows MaxTextBytes.
bool readRichText(XmlScanner &xml, std::string &out)
{
    // Clears out first, so the result holds only this element's text, even though the buffer is
    // reused between calls.
    out.clear();
    // The common form, an element holding a single <t>, is read in one step; otherwise the
    // children are walked below.
    if (xml.readSimpleContent("<t>", "</t>", out, MaxTextBytes))
        return true;
    // depth starts at 1 for the <si> or <is> itself. readText and skipElement consume their whole
    // element, so only other elements, such as an <r> run, change depth. The loop ends at the
    // matching end tag.
    int depth = 1;
    while (depth > 0) {
        const auto event = xml.next();
        if (event == XmlScanner::StartElement) {
            // Phonetic runs hold reading hints, not cell text, so they are skipped whole.
            if (xml.is("rPh")) {
                xml.skipElement();
            } else if (xml.is("t")) {
                if (!xml.readText(out, MaxTextBytes))
                    return false;
            } else {
                ++depth;
            }
        } else if (event == XmlScanner::EndElement) {
            --depth;
        } else {
            return true; // cut short: the scanner has already refused it
        }
    }
    return true;
}

/// UTF-8 text as a cell's text, _xHHHH_ escapes decoded; false when it is longer than a cell
/// takes. An empty text is a null string, as a cell without text.
bool cellText(const std::string &utf8, QString &text)
{
    // Empty input gives a null QString rather than an empty one, so the cell counts as having no
    // text.
    if (utf8.empty()) {
        text = QString();
        return true;
    }
    text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    // Only text containing "_x" goes through decodeEscapes; most strings skip it.
    if (utf8.find("_x") != std::string::npos)
        text = decodeEscapes(text);
    // The limit is checked after decoding, because one escape of seven bytes becomes a single
    // character.
    return text.size() <= MaxCellText;
}

// The vector's position is the shared string index that cells refer to, so entries are appended
// strictly in document order.
QVector<QString> readSharedStrings(const Package &pkg, const QString &part)
{
    QVector<QString> strings;
    EntrySource source(pkg, part, MaxSharedStrings);
    XmlScanner xml = source.scanner();
    std::string utf8;
    qint64 total = 0;
    for (auto event = xml.next(); event != XmlScanner::EndOfDocument; event = xml.next()) {
        if (event != XmlScanner::StartElement || !xml.is("si"))
            continue;
        if (qsizetype(strings.size()) >= MaxStringCount)
            fail(pkg.path(), Failure::TooLarge, QStringLiteral("terlalu banyak teks"));
        QString text;
        // The failure counts strings from 1, so the first <si> is reported as number 1.
        if (!readRichText(xml, utf8) || !cellText(utf8, text))
            fail(pkg.path(), Failure::TextTooLong,
                 QStringLiteral("teks bersama ke-%1").arg(strings.size() + 1));
        // The running total counts decoded UTF-16 characters across all strings and is checked
        // against MaxSheetText after each one.
        total += text.size();
        if (total > MaxSheetText)
            fail(pkg.path(), Failure::TextTooLong, QStringLiteral("seluruh teks bersama"));
        strings.append(std::move(text));
    }
    // Reads whatever follows the last <si> to the end of the entry, so libzip can compare the
    // checksum.
    xml.drain();
    return strings;
}

// Collects custom number formats and, through addXf, the format id of each cell style. Cells pick
// a style by its position in cellXfs.
DateStyles readStyles(const Package &pkg, const QString &part)
{
    DateStyles styles;
    QXmlStreamReader xml(pkg.readAll(part));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = nextToken(xml, pkg.path());
        if (token == QXmlStreamReader::StartElement) {
            // numFmt elements define custom codes by id, to be matched with the numFmtId of the xf
            // entries.
            if (is(xml, u"numFmt")) {
                const auto attrs = xml.attributes();
                styles.addFormat(attrs.value(QLatin1String("numFmtId")).toInt(),
                                 attrs.value(QLatin1String("formatCode")).toString());
            } else if (is(xml, u"cellXfs")) {
                // Only xf inside cellXfs are cell styles; xf entries in other lists are ignored by
                // this flag.
                inCellXfs = true;
            } else if (inCellXfs && is(xml, u"xf")) {
                // A missing numFmtId is format 0, General.
                styles.addXf(xml.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (token == QXmlStreamReader::EndElement && is(xml, u"cellXfs")) {
            inCellXfs = false;
        }
    }
    pkg.checkXml(xml, nullptr, part);
    // finish runs after every format and xf has been added.
    styles.finish();
    return styles;
}

// What readWorkbook finds: the parts to read next, and the data for the hidden-sheet note.
struct WorkbookInfo
{
    QString sheetPart;
    QString hiddenSheet;  // the sheet read, when it is hidden and a later one is not
    QString visibleSheet; // that later, visible sheet
    // Serial day numbers count from 1904 when true, and from 1900 otherwise.
    bool date1904 = false;
    QString sharedStringsPart;
    QString stylesPart;
};

// Finds the workbook through the package relationships, then the first sheet and the shared
// strings and styles parts through the workbook's relationships.
WorkbookInfo readWorkbook(const Package &pkg)
{
    const auto packageRels = readRelationships(pkg, QString());
    const Relationship *doc = findByType(packageRels, QLatin1StringView("/officeDocument"));
    // When the package names no office document, the usual name is tried instead.
    const QString workbookPart = doc ? doc->target : QStringLiteral("xl/workbook.xml");
    if (!pkg.has(workbookPart))
        fail(pkg.path(), Failure::NotWorkbook, QStringLiteral("paket tanpa workbook"));

    WorkbookInfo info;
    // Parallel lists, one entry per <sheet> that has a relationship id, in workbook order.
    QStringList sheetIds, sheetNames;
    QList<bool> sheetHidden;
    QXmlStreamReader xml(pkg.readAll(workbookPart));
    while (!xml.atEnd()) {
        if (nextToken(xml, pkg.path()) != QXmlStreamReader::StartElement)
            continue;
        if (is(xml, u"workbookPr")) {
            info.date1904 = isTrue(xml.attributes().value(QLatin1String("date1904")));
        } else if (is(xml, u"sheet")) {
            // r:id, whatever the prefix and whichever relationships namespace.
            for (const QXmlStreamAttribute &a : xml.attributes())
                if (a.name() == u"id" && !a.namespaceUri().isEmpty()) {
                    // All three lists grow together, so index i refers to the same sheet in each.
                    sheetIds << a.value().toString();
                    sheetNames << xml.attributes().value(QLatin1String("name")).toString();
                    const QStringView state = xml.attributes().value(QLatin1String("state"));
                    sheetHidden << (state == u"hidden" || state == u"veryHidden");
                }
        }
    }
    pkg.checkXml(xml, nullptr, workbookPart);

    const auto rels = readRelationships(pkg, workbookPart);
    // Walks the sheets in workbook order and takes the first whose id resolves to a worksheet
    // relationship. Sheets of other types, such as chartsheets, are passed over.
    for (qsizetype i = 0; i < sheetIds.size(); ++i) {
        for (const Relationship &r : rels) {
            if (r.id == sheetIds.at(i) && r.type.endsWith(QLatin1StringView("/worksheet"))) {
                info.sheetPart = r.target;
                break;
            }
        }
        // No worksheet for this id yet, so the next sheet is tried.
        if (info.sheetPart.isEmpty())
            continue;
        // The first sheet is read even when hidden; the user sees (and fills) another one.
        if (sheetHidden.at(i))
            for (qsizetype j = i + 1; j < sheetIds.size() && info.visibleSheet.isEmpty(); ++j)
                if (!sheetHidden.at(j)) {
                    info.hiddenSheet = sheetNames.at(i);
                    info.visibleSheet = sheetNames.at(j);
                }
        // The first sheet with a worksheet part ends the search, whether or not it is hidden.
        break;
    }
    // With no workbook relationships, the sheet loop found nothing, so the usual part names are
    // tried, each only if it exists.
    if (rels.empty()) {
        // A package without workbook relationships: take the customary names.
        if (pkg.has(QStringLiteral("xl/worksheets/sheet1.xml")))
            info.sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
        if (pkg.has(QStringLiteral("xl/sharedStrings.xml")))
            info.sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
        if (pkg.has(QStringLiteral("xl/styles.xml")))
            info.stylesPart = QStringLiteral("xl/styles.xml");
    } else {
        if (const Relationship *r = findByType(rels, QLatin1StringView("/sharedStrings")))
            info.sharedStringsPart = r->target;
        if (const Relationship *r = findByType(rels, QLatin1StringView("/styles")))
            info.stylesPart = r->target;
    }
    // Fails when no sheet part was found, or when a relationship points to a part the package does
    // not contain.
    if (info.sheetPart.isEmpty() || !pkg.has(info.sheetPart))
        fail(pkg.path(), Failure::Corrupt, QStringLiteral("workbook tanpa worksheet"));
    return info;
}

/// "AB12" -> column 27, row 11 (from 0); false for anything else.
bool parseCellRef(std::string_view ref, int &row, int &col)
{
    // Reads at most three letters, case-insensitive, as a base-26 column where A is 1. Example:
    // "AB" is 1 * 26 + 2 = 28, which becomes column 27 counting from 0.
    size_t i = 0;
    int c = 0;
    // Stops at four letters, so a fourth letter leaves i at 4 and the check below refuses the
    // reference.
    while (i < ref.size() && i < 4) {
        const char ch = ref[i];
        if (ch >= 'A' && ch <= 'Z')
            c = c * 26 + (ch - 'A' + 1);
        else if (ch >= 'a' && ch <= 'z')
            c = c * 26 + (ch - 'a' + 1);
        else
            break;
        ++i;
    }
    // Refuses no letters, more than three letters, letters with no digits after them, or a column
    // beyond MaxSheetColumns.
    if (i == 0 || i > 3 || i == ref.size() || c > MaxSheetColumns)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        const char ch = ref[i];
        if (ch < '0' || ch > '9')
            return false;
        r = r * 10 + (ch - '0');
        // Checked after each digit, so a long run of digits is refused before it can overflow.
        if (r > MaxSheetRows)
            return false;
    }
    // Row numbers start at 1, so "A0" is refused.
    if (r == 0)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

// Trims the four whitespace characters that XML allows around an attribute or value.
std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

/// A whole number as attributes write it ("12", " 7"); `fallback` for anything else, as
/// QString::toInt would give 0.
int attributeInt(std::string_view text, int fallback, bool *ok = nullptr)
{
    text = trimmed(text);
    int value = 0;
    // from_chars accepts no leading '+' and no whitespace (both trimmed away first), and reports
    // out of range on overflow. Example: " 7" gives 7, while "7x", "" and "99999999999" give the
    // fallback.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool good = !text.empty() && ec == std::errc() && end == text.data() + text.size();
    if (ok)
        *ok = good;
    return good ? value : fallback;
}

/// The program's text of a stored number when the stored digits already are that text but for
/// the decimal point: at most 15 digits, no exponent, no leading zero, no "-0". Most cells are
/// such numbers, and this spares them the round trip through a double. Null otherwise.
QString plainDigits(std::string_view v, QChar decimal)
{
    // Examples with ',' as decimal: "12.50" gives "12,5", "3.000" gives "3", "0.25" gives "0,25".
    // "007", "1e5", "-0.0", "." and "5." all give null and take the double path.
    size_t i = 0;
    const bool negative = !v.empty() && v[0] == '-';
    if (negative)
        i = 1;
    const size_t intStart = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9')
        ++i;
    const size_t intDigits = i - intStart;
    // A leading zero is allowed only as the single integer digit, as in "0.5".
    if (intDigits == 0 || (intDigits > 1 && v[intStart] == '0'))
        return {};
    size_t fracDigits = 0;
    // Starts just after the integer part and moves past each nonzero fractional digit, so trailing
    // zeros, and a point with only zeros after it, are cut off.
    size_t last = i; // one past the last significant character
    bool nonZero = v[intStart] != '0';
    if (i < v.size() && v[i] == '.') {
        ++i;
        const size_t fracStart = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') {
            if (v[i] != '0') {
                last = i + 1;
                nonZero = true;
            }
            ++i;
        }
        fracDigits = i - fracStart;
        if (fracDigits == 0)
            return {};
    }
    // Fifteen digits keeps the number within what a double holds exactly. A negative value whose
    // digits are all zero would print as "-0", so it takes the double path.
    if (i != v.size() || intDigits + fracDigits > 15 || (negative && !nonZero))
        return {};
    QString text(qsizetype(last), Qt::Uninitialized);
    QChar *out = text.data();
    for (size_t k = 0; k < last; ++k)
        out[k] = v[k] == '.' ? decimal : QChar(char16_t(v[k]));
    return text;
}

// Formula stands for t="str", a formula's cached string result. Unknown is any t value not listed.
enum class CellType { Number, Shared, Inline, Formula, Boolean, Error, Date, Unknown };

// A missing or empty t means a number, as does "n".
CellType cellType(std::string_view t)
{
    if (t.empty() || t == "n")
        return CellType::Number;
    if (t == "s")
        return CellType::Shared;
    if (t == "inlineStr")
        return CellType::Inline;
    if (t == "str")
        return CellType::Formula;
    if (t == "b")
        return CellType::Boolean;
    if (t == "e")
        return CellType::Error;
    if (t == "d")
        return CellType::Date;
    return CellType::Unknown;
}

// Streams the worksheet, passes each cell to the SheetBuilder, and at the end adds the notes
// gathered during the read.
class SheetReader
{
public:
    // The shared strings move into the builder. m_info and m_styles are held by reference, so the
    // caller's objects must outlive the reader, as they do in readXlsx.
    SheetReader(const Package &pkg, const WorkbookInfo &info, QVector<QString> strings,
                const DateStyles &styles)
        : m_pkg(pkg), m_info(info), m_styles(styles), m_builder(pkg.path(), std::move(strings)),
          m_decimal(AppLocale::instance().decimalSeparator())
    {
    }

    SheetGrid read()
    {
        EntrySource source(m_pkg, m_info.sheetPart, MaxSheetPart);
        XmlScanner xml = source.scanner();
        // Three phases: before sheetData, only the sheetData start is looked for; inside it, rows
        // and cells are read; after its end, only mergeCell refs are collected.
        bool inData = false;
        bool afterData = false;
        std::vector<std::string> merged;
        int row = -1;
        int col = -1;
        for (auto event = xml.next(); event != XmlScanner::EndOfDocument; event = xml.next()) {
            if (event == XmlScanner::StartElement) {
                if (afterData) {
                    // mergeCell elements beyond MaxMergedRanges are ignored rather than refused.
                    if (xml.is("mergeCell") && qsizetype(merged.size()) < MaxMergedRanges)
                        merged.emplace_back(xml.attribute("ref"));
                } else if (!inData) {
                    inData = xml.is("sheetData");
                } else if (xml.is("row")) {
                    bool ok = false;
                    // Example: r="5" sets row 4. A missing or unreadable r, or r="0", takes the
                    // row after the previous one.
                    const int number = attributeInt(xml.attribute("r"), 0, &ok);
                    // A row without a number follows the previous one.
                    row = ok && number >= 1 ? number - 1 : row + 1;
                    col = -1;
                    // A row with its own format is touched even when it holds no cells.
                    const std::string_view custom = xml.attribute("customFormat");
                    if (custom == "1" || custom == "true")
                        m_builder.touchRow(row);
                } else if (xml.is("c")) {
                    // A cell that comes before any <row> is placed in row 0.
                    readCell(xml, row < 0 ? (row = 0) : row, col);
                }
            } else if (inData && !afterData && xml.is("sheetData")) {
                afterData = true; // the merged ranges follow the cells
            }
        }
        // Reading to the end also checks the entry's checksum.
        xml.drain();
        // Notes from the cells come first, then merged ranges, then the hidden-sheet note.
        SheetGrid grid = m_builder.finish();
        for (const SheetNote &n : std::as_const(m_notes))
            grid.addNote(n);
        addMergedNotes(grid, merged);
        if (!m_info.hiddenSheet.isEmpty())
            grid.addNote(SheetNote{SheetNote::HiddenSheet, 0, 0, m_info.hiddenSheet, m_info.visibleSheet});
        return grid;
    }

private:
    static constexpr qsizetype MaxMergedRanges = 10000;

    // Every cell of a merged range but its first holds nothing, whatever the sheet shows there.
    static void addMergedNotes(SheetGrid &grid, const std::vector<std::string> &ranges)
    {
        for (const std::string &text : ranges) {
            const std::string_view range(text);
            const size_t colon = range.find(':');
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            // Ranges with no colon, or with a reference parseCellRef refuses, are skipped without
            // an error.
            if (colon == std::string_view::npos || !parseCellRef(range.substr(0, colon), r1, c1) ||
                !parseCellRef(range.substr(colon + 1), r2, c2))
                continue;
            grid.noteMergedRange(r1, c1, r2, c2);
        }
    }

    // Names the cell with a 1-based row number, so row 0 is reported as row 1.
    void corrupt(int row, int col, const QString &what)
    {
        fail(m_pkg.path(), Failure::Corrupt,
             QStringLiteral("%1 di sel %2%3").arg(what, SheetGrid::columnName(col)).arg(row + 1));
    }
    QString cellName(int row, int col) const
    {
        return QStringLiteral("di sel %1%2").arg(SheetGrid::columnName(col)).arg(row + 1);
    }
    // Keeps at most the first 40 bytes of a value for the error message.
    QString quoted(std::string_view v) const
    {
        return QString::fromUtf8(v.data(), qsizetype(std::min<size_t>(v.size(), 40)));
    }

    // Reads one <c> from its start tag through its end tag. col is updated so that the next cell
    // without a reference lands in the column after this one.
    void readCell(XmlScanner &xml, int rowOfRow, int &col)
    {
        int row = rowOfRow;
        int c = col + 1; // a cell without a reference follows the previous one
        const std::string_view ref = xml.attribute("r");
        if (!ref.empty()) {
            int refRow = 0, refCol = 0;
            // A reference parseCellRef refuses is ignored, and the running position is used
            // instead.
            if (parseCellRef(ref, refRow, refCol)) {
                row = refRow;
                c = refCol;
            }
        }
        col = c;
        const std::string_view typeText = xml.attribute("t");
        const CellType type = cellType(typeText);
        if (type == CellType::Unknown)
            corrupt(row, c, QStringLiteral("jenis sel tidak dikenal \"%1\"").arg(quoted(typeText).left(20)));
        // A missing or unreadable s attribute means style 0.
        const int style = attributeInt(xml.attribute("s"), 0);

        // The member buffer is reused, so its capacity carries from cell to cell.
        std::string &value = m_value;
        value.clear();
        bool hasValue = false;
        bool fits = true;
        bool formula = false;
        // The usual cell, a value or an inline text and nothing else, is read in one step.
        hasValue =
            xml.readSimpleContent("<v>", "</v>", value, MaxTextBytes) ||
            (type == CellType::Inline && xml.readSimpleContent("<is><t>", "</t></is>", value, MaxTextBytes));
        // When the fast path read the whole cell, nothing is left to walk; otherwise depth counts
        // the open <c>.
        int depth = hasValue ? 0 : 1;
        while (depth > 0) {
            const auto event = xml.next();
            if (event == XmlScanner::StartElement) {
                if (xml.is("v")) {
                    value.clear();
                    fits = xml.readText(value, MaxTextBytes);
                    hasValue = true;
                } else if (xml.is("is")) {
                    fits = readRichText(xml, value);
                    hasValue = true;
                } else {
                    // The <f> text itself is skipped. Its presence matters only for the note when
                    // no cached value follows.
                    formula = formula || xml.is("f");
                    xml.skipElement(); // <f>, extensions
                }
                if (!fits)
                    fail(m_pkg.path(), Failure::TextTooLong, cellName(row, c));
            } else if (event == XmlScanner::EndElement) {
                --depth;
            } else {
                return; // cut short: the scanner has already refused it
            }
        }

        // A formula whose writer left no cached value, or a styled blank.
        if (!hasValue || (value.empty() && type != CellType::Shared && type != CellType::Formula &&
                          type != CellType::Inline)) {
            // Notes stop at SheetGrid::MaxNotes, but the cell is still touched.
            if (formula && m_notes.size() < SheetGrid::MaxNotes)
                m_notes.append(SheetNote{SheetNote::FormulaWithoutValue, row, c, {}, {}});
            m_builder.touch(row, c);
            return;
        }
        switch (type) {
        case CellType::Number: {
            // Date-styled numbers skip the digit fast path, because their text is a date, not the
            // digits.
            if (!m_styles.isDate(style)) {
                QString text = plainDigits(value, m_decimal);
                if (!text.isNull()) {
                    m_builder.setText(row, c, std::move(text));
                    break;
                }
            }
            bool ok = false;
            const double number = QString::fromUtf8(value).toDouble(&ok); // always the C locale
            if (!ok)
                corrupt(row, c, QStringLiteral("angka tidak sah \"%1\"").arg(quoted(value)));
            if (m_styles.isDate(style)) {
                // A serial number that serialDateText cannot turn into a date falls back to plain
                // number text.
                const QString date = serialDateText(number, m_info.date1904);
                m_builder.setText(row, c, date.isNull() ? numberText(number) : date);
            } else {
                m_builder.setText(row, c, numberText(number));
            }
            break;
        }
        case CellType::Shared: {
            // The index must be whole digits, at least 0, and below the number of shared strings
            // read. With no shared strings part, any t="s" cell fails here.
            const std::string_view digits = trimmed(value);
            qint64 index = -1;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || index < 0 ||
                index >= qint64(m_builder.sharedCount()))
                corrupt(row, c, QStringLiteral("nomor teks bersama tidak sah \"%1\"").arg(quoted(value)));
            m_builder.setShared(row, c, qsizetype(index));
            break;
        }
        case CellType::Inline:
        case CellType::Formula: {
            QString text;
            if (!cellText(value, text))
                fail(m_pkg.path(), Failure::TextTooLong, cellName(row, c));
            m_builder.setText(row, c, std::move(text));
            break;
        }
        case CellType::Boolean: {
            const std::string_view b = trimmed(value);
            // Only "1" and "true" are true; any other value is false.
            m_builder.setText(row, c, booleanText(b == "1" || b == "true"));
            break;
        }
        case CellType::Error:
            // The error code text is kept as stored, for example "#DIV/0!".
            m_builder.setText(row, c, QString::fromUtf8(value));
            break;
        case CellType::Date: {
            // ISO date text that isoDateText cannot read is kept as it stands.
            const QString iso = QString::fromUtf8(value);
            const QString date = isoDateText(iso);
            m_builder.setText(row, c, date.isNull() ? iso : date);
            break;
        }
        case CellType::Unknown:
            break;
        }
    }

    const Package &m_pkg;
    const WorkbookInfo &m_info;
    const DateStyles &m_styles;
    SheetBuilder m_builder;
    // Taken from the application locale once, when the reader is made.
    QChar m_decimal;
    std::string m_value;
    QVector<SheetNote> m_notes;
};

} // namespace

// The workbook is read first to find the parts. Shared strings and styles are read before the
// sheet because cells refer to them. A part the package lacks leaves that table empty.
SheetGrid readXlsx(const QString &path)
{
    Package pkg(path);
    const WorkbookInfo info = readWorkbook(pkg);
    QVector<QString> strings;
    if (!info.sharedStringsPart.isEmpty() && pkg.has(info.sharedStringsPart))
        strings = readSharedStrings(pkg, info.sharedStringsPart);
    DateStyles styles;
    if (!info.stylesPart.isEmpty() && pkg.has(info.stylesPart))
        styles = readStyles(pkg, info.stylesPart);
    return SheetReader(pkg, info, std::move(strings), styles).read();
}

} // namespace pbb::workbook
