// The first worksheet of an .xlsx package: libzip for the container, QXmlStreamReader for the parts.
//
// Parts are found through their relationships, never by fixed names, because writers other than
// the spreadsheet program itself name them freely. Elements are matched by namespace and local
// name, so prefixed documents and the Strict namespace read the same as the usual form.

#include "workbookcells.h"

#include <QFile>
#include <QIODevice>
#include <QUrl>
#include <QXmlStreamReader>
#include <zip.h>

#include <memory>
#include <vector>

namespace pbb::workbook {
namespace {

// Bounds against hostile packages: a small part read whole, and the streamed parts.
constexpr qint64 MaxSmallPart = 64 * 1024 * 1024;
constexpr qint64 MaxSharedStrings = 512LL * 1024 * 1024;
constexpr qint64 MaxSheetPart = 1024LL * 1024 * 1024;
constexpr qsizetype MaxStringCount = 8 * 1024 * 1024;

bool isMainNs(QStringView ns)
{
    return ns == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           ns == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

bool is(const QXmlStreamReader &xml, QStringView localName)
{
    return xml.name() == localName && isMainNs(xml.namespaceUri());
}

bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

/// One entry of the package, read as a stream with a size bound.
class ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(zip_file_t *file, qint64 cap) : m_file(file), m_cap(cap) {}
    ~ZipEntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    bool tooBig() const { return m_tooBig; }
    QString zipError() const { return m_error; }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        if (m_failed || m_tooBig || m_eof)
            return -1;
        if (m_read >= m_cap) {
            m_tooBig = true;
            return -1;
        }
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(std::min(maxlen, m_cap - m_read + 1)));
        if (n < 0) {
            m_failed = true;
            m_error = QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(m_file)));
            return -1;
        }
        if (n == 0) {
            m_eof = true;
            return -1;
        }
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_cap;
    qint64 m_read = 0;
    bool m_failed = false;
    bool m_tooBig = false;
    bool m_eof = false;
    QString m_error;
};

class Package
{
public:
    explicit Package(const QString &path) : m_path(path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (m_zip)
            return;
        switch (err) {
        case ZIP_ER_NOZIP:
            // It starts like a zip but has no directory at its end: cut short.
            fail(path, Failure::Truncated);
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            fail(path, Failure::Locked);
        default: {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            const QString detail = QString::fromLocal8Bit(zip_error_strerror(&ze));
            zip_error_fini(&ze);
            fail(path, Failure::Corrupt, detail);
        }
        }
    }
    ~Package()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    const QString &path() const { return m_path; }

    zip_int64_t locate(const QString &name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_int64_t index = zip_name_locate(m_zip, utf8.constData(), 0);
        if (index < 0)
            index = zip_name_locate(m_zip, utf8.constData(), ZIP_FL_NOCASE);
        return index;
    }
    bool has(const QString &name) const { return locate(name) >= 0; }

    std::unique_ptr<ZipEntryDevice> open(const QString &name, qint64 cap) const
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
        auto device = std::make_unique<ZipEntryDevice>(file, cap);
        device->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        return device;
    }

    QByteArray readAll(const QString &name) const
    {
        auto device = open(name, MaxSmallPart);
        QByteArray data = device->readAll();
        checkDevice(*device, name);
        return data;
    }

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

struct Relationship
{
    QString id;
    QString type;
    QString target; // resolved part name inside the package
};

QString relsPartOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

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
    const QString relsName = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(part);
    std::vector<Relationship> rels;
    if (!pkg.has(relsName))
        return rels;
    QXmlStreamReader xml(pkg.readAll(relsName));
    while (!xml.atEnd()) {
        if (nextToken(xml, pkg.path()) != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const auto attrs = xml.attributes();
        if (attrs.value(QLatin1String("TargetMode")) == u"External")
            continue;
        rels.push_back(Relationship{attrs.value(QLatin1String("Id")).toString(),
                                    attrs.value(QLatin1String("Type")).toString(),
                                    resolveTarget(part, attrs.value(QLatin1String("Target")).toString())});
    }
    pkg.checkXml(xml, nullptr, relsName);
    return rels;
}

const Relationship *findByType(const std::vector<Relationship> &rels, QLatin1StringView suffix)
{
    for (const Relationship &r : rels)
        if (r.type.endsWith(suffix))
            return &r;
    return nullptr;
}

/// The text of an <si> or <is>: every <t>, runs included, phonetic hints left out.
/// Called on the start element; returns after its end element.
QString readRichText(QXmlStreamReader &xml, const QString &path)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = nextToken(xml, path);
        if (token == QXmlStreamReader::StartElement) {
            if (is(xml, u"rPh")) {
                xml.skipCurrentElement();
            } else if (is(xml, u"t")) {
                text += xml.readElementText();
            } else {
                ++depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return decodeEscapes(text);
}

std::vector<QString> readSharedStrings(const Package &pkg, const QString &part)
{
    std::vector<QString> strings;
    auto device = pkg.open(part, MaxSharedStrings);
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd()) {
        if (nextToken(xml, pkg.path()) == QXmlStreamReader::StartElement && is(xml, u"si")) {
            if (qsizetype(strings.size()) >= MaxStringCount)
                fail(pkg.path(), Failure::TooLarge, QStringLiteral("terlalu banyak teks"));
            strings.push_back(readRichText(xml, pkg.path()));
        }
    }
    pkg.checkXml(xml, device.get(), part);
    return strings;
}

DateStyles readStyles(const Package &pkg, const QString &part)
{
    DateStyles styles;
    QXmlStreamReader xml(pkg.readAll(part));
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = nextToken(xml, pkg.path());
        if (token == QXmlStreamReader::StartElement) {
            if (is(xml, u"numFmt")) {
                const auto attrs = xml.attributes();
                styles.addFormat(attrs.value(QLatin1String("numFmtId")).toInt(),
                                 attrs.value(QLatin1String("formatCode")).toString());
            } else if (is(xml, u"cellXfs")) {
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
    styles.finish();
    return styles;
}

struct WorkbookInfo
{
    QString sheetPart;
    QString hiddenSheet;  // the sheet read, when it is hidden and a later one is not
    QString visibleSheet; // that later, visible sheet
    bool date1904 = false;
    QString sharedStringsPart;
    QString stylesPart;
};

WorkbookInfo readWorkbook(const Package &pkg)
{
    const auto packageRels = readRelationships(pkg, QString());
    const Relationship *doc = findByType(packageRels, QLatin1StringView("/officeDocument"));
    const QString workbookPart = doc ? doc->target : QStringLiteral("xl/workbook.xml");
    if (!pkg.has(workbookPart))
        fail(pkg.path(), Failure::NotWorkbook, QStringLiteral("paket tanpa workbook"));

    WorkbookInfo info;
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
                    sheetIds << a.value().toString();
                    sheetNames << xml.attributes().value(QLatin1String("name")).toString();
                    const QStringView state = xml.attributes().value(QLatin1String("state"));
                    sheetHidden << (state == u"hidden" || state == u"veryHidden");
                }
        }
    }
    pkg.checkXml(xml, nullptr, workbookPart);

    const auto rels = readRelationships(pkg, workbookPart);
    for (qsizetype i = 0; i < sheetIds.size(); ++i) {
        for (const Relationship &r : rels) {
            if (r.id == sheetIds.at(i) && r.type.endsWith(QLatin1StringView("/worksheet"))) {
                info.sheetPart = r.target;
                break;
            }
        }
        if (info.sheetPart.isEmpty())
            continue;
        // The first sheet is read even when hidden; the user sees (and fills) another one.
        if (sheetHidden.at(i))
            for (qsizetype j = i + 1; j < sheetIds.size() && info.visibleSheet.isEmpty(); ++j)
                if (!sheetHidden.at(j)) {
                    info.hiddenSheet = sheetNames.at(i);
                    info.visibleSheet = sheetNames.at(j);
                }
        break;
    }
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
    if (info.sheetPart.isEmpty() || !pkg.has(info.sheetPart))
        fail(pkg.path(), Failure::Corrupt, QStringLiteral("workbook tanpa worksheet"));
    return info;
}

/// "AB12" -> column 27, row 11 (from 0); false for anything else.
bool parseCellRef(QStringView ref, int &row, int &col)
{
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && i < 4) {
        const char16_t ch = ref.at(i).unicode();
        if (ch >= 'A' && ch <= 'Z')
            c = c * 26 + (ch - 'A' + 1);
        else if (ch >= 'a' && ch <= 'z')
            c = c * 26 + (ch - 'a' + 1);
        else
            break;
        ++i;
    }
    if (i == 0 || i > 3 || i == ref.size() || c > MaxSheetColumns)
        return false;
    int r = 0;
    for (; i < ref.size(); ++i) {
        const char16_t ch = ref.at(i).unicode();
        if (ch < '0' || ch > '9')
            return false;
        r = r * 10 + (ch - '0');
        if (r > MaxSheetRows)
            return false;
    }
    if (r == 0)
        return false;
    row = r - 1;
    col = c - 1;
    return true;
}

class SheetReader
{
public:
    SheetReader(const Package &pkg, const WorkbookInfo &info, const std::vector<QString> &strings,
                const DateStyles &styles)
        : m_pkg(pkg), m_info(info), m_strings(strings), m_styles(styles), m_builder(pkg.path())
    {
    }

    SheetGrid read()
    {
        auto device = m_pkg.open(m_info.sheetPart, MaxSheetPart);
        QXmlStreamReader xml(device.get());
        bool inData = false;
        bool afterData = false;
        QStringList merged;
        int row = -1;
        int col = -1;
        while (!xml.atEnd()) {
            const auto token = nextToken(xml, m_pkg.path());
            if (token == QXmlStreamReader::StartElement) {
                if (afterData) {
                    if (is(xml, u"mergeCell") && merged.size() < MaxMergedRanges)
                        merged << xml.attributes().value(QLatin1String("ref")).toString();
                } else if (!inData) {
                    inData = is(xml, u"sheetData");
                } else if (is(xml, u"row")) {
                    const auto attrs = xml.attributes();
                    const QStringView r = attrs.value(QLatin1String("r"));
                    bool ok = false;
                    const int number = r.isEmpty() ? 0 : r.toInt(&ok);
                    // A row without a number follows the previous one.
                    row = ok && number >= 1 ? number - 1 : row + 1;
                    col = -1;
                    if (isTrue(attrs.value(QLatin1String("customFormat"))))
                        m_builder.touchRow(row);
                } else if (is(xml, u"c")) {
                    readCell(xml, row < 0 ? (row = 0) : row, col);
                }
            } else if (token == QXmlStreamReader::EndElement && inData && !afterData &&
                       is(xml, u"sheetData")) {
                afterData = true; // the merged ranges follow the cells
            }
        }
        m_pkg.checkXml(xml, device.get(), m_info.sheetPart);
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
    static void addMergedNotes(SheetGrid &grid, const QStringList &ranges)
    {
        for (const QString &range : ranges) {
            const qsizetype colon = range.indexOf(QLatin1Char(':'));
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            if (colon < 0 || !parseCellRef(QStringView(range).left(colon), r1, c1) ||
                !parseCellRef(QStringView(range).mid(colon + 1), r2, c2))
                continue;
            for (int r = r1; r <= std::min(r2, grid.rowCount() - 1); ++r)
                for (int c = c1; c <= std::min(c2, grid.columnCount() - 1); ++c)
                    if ((r != r1 || c != c1) && grid.notes().size() < MaxMergedRanges * 10)
                        grid.addNote(SheetNote{SheetNote::MergedCell, r, c, {}, {}});
        }
    }

    void corrupt(int row, int col, const QString &what)
    {
        fail(m_pkg.path(), Failure::Corrupt,
             QStringLiteral("%1 di sel %2%3").arg(what, SheetGrid::columnName(col)).arg(row + 1));
    }

    void readCell(QXmlStreamReader &xml, int rowOfRow, int &col)
    {
        const auto attrs = xml.attributes();
        int row = rowOfRow;
        int c = col + 1; // a cell without a reference follows the previous one
        const QStringView ref = attrs.value(QLatin1String("r"));
        if (!ref.isEmpty()) {
            int refRow = 0, refCol = 0;
            if (parseCellRef(ref, refRow, refCol)) {
                row = refRow;
                c = refCol;
            }
        }
        col = c;
        const QStringView type = attrs.value(QLatin1String("t")); // attrs keeps the text alive
        const int style = attrs.value(QLatin1String("s")).toInt();

        QString value;
        bool hasValue = false;
        bool formula = false;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
            const auto token = nextToken(xml, m_pkg.path());
            if (token == QXmlStreamReader::StartElement) {
                if (is(xml, u"v")) {
                    value = xml.readElementText();
                    hasValue = true;
                } else if (is(xml, u"is")) {
                    value = readRichText(xml, m_pkg.path());
                    hasValue = true;
                } else {
                    formula = formula || is(xml, u"f");
                    xml.skipCurrentElement(); // <f>, extensions
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        if (xml.hasError())
            return; // reported by the caller with the part's name

        // A formula whose writer left no cached value, or a styled blank.
        if (!hasValue || (value.isEmpty() && type != u"s" && type != u"str" && type != u"inlineStr")) {
            if (formula)
                m_notes.append(SheetNote{SheetNote::FormulaWithoutValue, row, c, {}, {}});
            m_builder.touch(row, c);
            return;
        }
        if (type.isEmpty() || type == u"n") {
            bool ok = false;
            const double number = value.toDouble(&ok); // always the C locale
            if (!ok)
                corrupt(row, c, QStringLiteral("angka tidak sah \"%1\"").arg(value.left(40)));
            if (m_styles.isDate(style)) {
                const QString date = serialDateText(number, m_info.date1904);
                m_builder.setText(row, c, date.isNull() ? numberText(number) : date);
            } else {
                m_builder.setText(row, c, numberText(number));
            }
        } else if (type == u"s") {
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= qsizetype(m_strings.size()))
                corrupt(row, c, QStringLiteral("nomor teks bersama tidak sah \"%1\"").arg(value.left(40)));
            m_builder.setText(row, c, m_strings[size_t(index)]);
        } else if (type == u"inlineStr") {
            m_builder.setText(row, c, value);
        } else if (type == u"str") {
            m_builder.setText(row, c, decodeEscapes(value));
        } else if (type == u"b") {
            m_builder.setText(row, c, booleanText(isTrue(value.trimmed())));
        } else if (type == u"e") {
            m_builder.setText(row, c, value);
        } else if (type == u"d") {
            const QString date = isoDateText(value);
            m_builder.setText(row, c, date.isNull() ? value : date);
        } else {
            corrupt(row, c, QStringLiteral("jenis sel tidak dikenal \"%1\"").arg(type.left(20)));
        }
    }

    const Package &m_pkg;
    const WorkbookInfo &m_info;
    const std::vector<QString> &m_strings;
    const DateStyles &m_styles;
    SheetBuilder m_builder;
    QVector<SheetNote> m_notes;
};

} // namespace

SheetGrid readXlsx(const QString &path)
{
    Package pkg(path);
    const WorkbookInfo info = readWorkbook(pkg);
    std::vector<QString> strings;
    if (!info.sharedStringsPart.isEmpty() && pkg.has(info.sharedStringsPart))
        strings = readSharedStrings(pkg, info.sharedStringsPart);
    DateStyles styles;
    if (!info.stylesPart.isEmpty() && pkg.has(info.stylesPart))
        styles = readStyles(pkg, info.stylesPart);
    return SheetReader(pkg, info, strings, styles).read();
}

} // namespace pbb::workbook
