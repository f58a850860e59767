/*
 * Reads a report template's XML tree into page, band and object definitions, and edits a few page
 * attributes in place. ReportTemplate owns the root node. pages() builds a Reader each time it is
 * called and walks the direct page children. Each page's band and view children become defs that
 * keep pointers back to their nodes. Unsupported elements, unknown data sets, event handlers and
 * bad pictures become deduplicated warning lines instead of errors. The small readers turn
 * attribute strings (colours, fonts, frames, fills and memo text) into Qt values.
 */
#include "reporttemplate.h"

#include "outputfile.h"
#include "reportfiles.h"
#include "reportpicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

namespace pbb {

// --- small readers ----------------------------------------------------------------------------

QFont ReportFont::toFont() const
{
    // The pixel size is the absolute height, at least 1, so a height of -16 gives 16 pixels and a
    // height of 0 gives 1.
    QFont f(name);
    f.setPixelSize(qMax(1, std::abs(height)));
    // Font.Style is a bit set: 1 bold, 2 italic, 4 underline, 8 strike-out; a style of 5 gives
    // bold underlined text.
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    // Template widths are measured on unhinted outlines; hinting would widen small text.
    f.setHintingPreference(QFont::PreferNoHinting);
    // With kerning off, each glyph advances by its own width, so pair adjustments cannot change a
    // line's measured width.
    f.setKerning(false);
    return f;
}

QPen ReportFrame::pen() const
{
    // An invalid colour (no Frame.Color, or one that read as none) draws black. The flat cap ends
    // each line exactly at its end points instead of extending it by half the pen width.
    QPen p(color.isValid() ? color : QColor(Qt::black));
    p.setWidthF(width);
    p.setStyle(style);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

// Accepts a "cl" colour name, a "$"-prefixed hex number or a decimal number. Returns an invalid
// QColor for "none" so callers can tell "no colour" apart from black.
QColor reportColor(const QString &valueIn)
{
    const QString value = valueIn.trimmed();
    // Blank input means no colour.
    if (value.isEmpty())
        return {};
    static const QHash<QString, QRgb> names = {
        {QStringLiteral("clblack"), 0x000000},   {QStringLiteral("clmaroon"), 0x800000},
        {QStringLiteral("clgreen"), 0x008000},   {QStringLiteral("clolive"), 0x808000},
        {QStringLiteral("clnavy"), 0x000080},    {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x008080},    {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},  {QStringLiteral("clred"), 0xFF0000},
        {QStringLiteral("cllime"), 0x00FF00},    {QStringLiteral("clyellow"), 0xFFFF00},
        {QStringLiteral("clblue"), 0x0000FF},    {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0x00FFFF},    {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clwindow"), 0xFFFFFF},  {QStringLiteral("clwindowtext"), 0x000000},
        {QStringLiteral("clbtnface"), 0xF0F0F0}, {QStringLiteral("clmoneygreen"), 0xC0DCC0},
        {QStringLiteral("clskyblue"), 0xA6CAF0}, {QStringLiteral("clcream"), 0xFFFBF0},
    };
    const QString lower = value.toLower();
    if (lower == QLatin1String("clnone") || lower == QLatin1String("cldefault"))
        return {};
    // A "cl" name that is not in the table gives no colour rather than falling through to the
    // number parse. Table values are written red-high (QRgb), unlike the numeric form below.
    if (lower.startsWith(QLatin1String("cl"))) {
        auto it = names.constFind(lower);
        return it == names.constEnd() ? QColor() : QColor(*it);
    }
    // Hex after "$", decimal otherwise; text that does not parse gives no colour.
    bool ok = false;
    qint64 v = 0;
    if (value.startsWith(QLatin1Char('$')))
        v = value.mid(1).toLongLong(&ok, 16);
    else
        v = value.toLongLong(&ok, 10);
    if (!ok)
        return {};
    // These two exact values are read as no colour, like clNone.
    if (v == 0x1FFFFFFF || v == 0x20000000)
        return {};
    // Negative values and values whose top byte is 0xFF carry an index in the low byte that maps
    // to a fixed colour. For example "-16777201" has low byte 15 and gives F0F0F0.
    if (v < 0 || (v & 0xFF000000) == 0xFF000000) {
        switch (v & 0xFF) {
        case 5:
        case 14:
            return QColor(Qt::white); // window, highlight text
        case 15:
            return QColor(0xF0, 0xF0, 0xF0); // button face
        case 13:
            return QColor(0x33, 0x99, 0xFF); // highlight
        case 16:
        case 17:
            return QColor(0x80, 0x80, 0x80); // shadow, grey text
        case 24:
            return QColor(0xFF, 0xFF, 0xE1); // info background
        default:
            return QColor(Qt::black); // window text and the rest
        }
    }
    // Numbers hold red in the lowest byte, so "$0000FF" gives v = 255, r = 255 and pure red, and
    // 0x804020 gives r = 0x20, g = 0x40, b = 0x80.
    const int r = int(v & 0xFF), g = int((v >> 8) & 0xFF), b = int((v >> 16) & 0xFF);
    return QColor(r, g, b);
}

namespace {

// The element names that readObject hands to readMemo, covering both the plain and the dot-matrix
// text objects.
const QSet<QString> &memoElements()
{
    static const QSet<QString> s = {QStringLiteral("TfrxMemoView"), QStringLiteral("TfrxSysMemoView"),
                                    QStringLiteral("TfrxDMPMemoView")};
    return s;
}

bool isPageElement(const QString &name)
{
    return name == QLatin1String("TfrxReportPage") || name == QLatin1String("TfrxDMPPage");
}

// A node counts as dot-matrix purely by its element-name prefix. That choice switches to the fixed
// Courier cell font and zero memo gaps.
bool isDotMatrix(const ReportNode &node)
{
    return node.name().startsWith(QLatin1String("TfrxDMP"));
}

// Any element not in the table, including the extra band names accepted by isBandElement, maps to
// Unsupported.
ReportBandKind bandKind(const QString &element)
{
    static const QHash<QString, ReportBandKind> kinds = {
        {QStringLiteral("TfrxReportTitle"), ReportBandKind::ReportTitle},
        {QStringLiteral("TfrxPageHeader"), ReportBandKind::PageHeader},
        {QStringLiteral("TfrxHeader"), ReportBandKind::Header},
        {QStringLiteral("TfrxMasterData"), ReportBandKind::MasterData},
        {QStringLiteral("TfrxDetailData"), ReportBandKind::DetailData},
        {QStringLiteral("TfrxFooter"), ReportBandKind::Footer},
        {QStringLiteral("TfrxPageFooter"), ReportBandKind::PageFooter},
        {QStringLiteral("TfrxReportSummary"), ReportBandKind::ReportSummary},
        {QStringLiteral("TfrxChild"), ReportBandKind::Child},
    };
    return kinds.value(element, ReportBandKind::Unsupported);
}

// These other names are still treated as bands, so their objects are read. readBand then warns
// that the band is unsupported because bandKind gives Unsupported for them.
bool isBandElement(const QString &element)
{
    if (bandKind(element) != ReportBandKind::Unsupported)
        return true;
    static const QSet<QString> others = {
        QStringLiteral("TfrxColumnHeader"),  QStringLiteral("TfrxColumnFooter"),
        QStringLiteral("TfrxGroupHeader"),   QStringLiteral("TfrxGroupFooter"),
        QStringLiteral("TfrxSubdetailData"), QStringLiteral("TfrxDataBand4"),
        QStringLiteral("TfrxDataBand5"),     QStringLiteral("TfrxDataBand6"),
        QStringLiteral("TfrxOverlay"),       QStringLiteral("TfrxNullBand")};
    return others.contains(element);
}

// Views are "Tfrx…View" elements plus the dot-matrix command element. Any other child element is
// ignored by readObjects and readPage.
bool isViewElement(const QString &element)
{
    return element.startsWith(QLatin1String("Tfrx")) &&
           (element.endsWith(QLatin1String("View")) || element == QLatin1String("TfrxDMPCommand"));
}

// The font written on the element itself; omitted parts keep the defaults.
ReportFont readOwnFont(const ReportNode &node, const ReportFont &defaults)
{
    // Each font part falls back to the given defaults when its attribute is absent. A Font.Color
    // that reads as no colour becomes black, so a font colour is never invalid once the attribute
    // is present.
    ReportFont f = defaults;
    f.name = node.attribute(QStringLiteral("Font.Name"), f.name);
    f.height = node.integer(QStringLiteral("Font.Height"), f.height);
    f.style = node.integer(QStringLiteral("Font.Style"), f.style);
    if (node.hasAttribute(QStringLiteral("Font.Color"))) {
        const QColor c = reportColor(node.attribute(QStringLiteral("Font.Color")));
        f.color = c.isValid() ? c : QColor(Qt::black);
    }
    return f;
}

// ParentFont (default True) takes the font of the band or page the element sits in.
ReportFont readFont(const ReportNode &node, const ReportFont &parent)
{
    // The parent font is returned whole, colour included; only ParentFont="False" reads the
    // element's own attributes, on top of a default-constructed font.
    if (node.boolean(QStringLiteral("ParentFont"), true))
        return parent;
    return readOwnFont(node, ReportFont());
}

// A plain integer is taken as the side mask as it stands. Otherwise names are found by substring,
// so "[ftLeft,ftTop]" gives Left|Top and unrecognised text gives 0, no sides.
int frameTyp(const QString &value)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    if (ok)
        return v;
    // A set written by name: "[ftLeft,ftRight]".
    int typ = 0;
    if (value.contains(QLatin1String("ftLeft")))
        typ |= ReportFrame::Left;
    if (value.contains(QLatin1String("ftRight")))
        typ |= ReportFrame::Right;
    if (value.contains(QLatin1String("ftTop")))
        typ |= ReportFrame::Top;
    if (value.contains(QLatin1String("ftBottom")))
        typ |= ReportFrame::Bottom;
    return typ;
}

// A missing Frame.Typ reads as "0", no sides; the width defaults to 1. An unknown or absent
// Frame.Style keeps ReportFrame's own default style.
ReportFrame readFrame(const ReportNode &node)
{
    ReportFrame f;
    f.typ = frameTyp(node.attribute(QStringLiteral("Frame.Typ"), QStringLiteral("0")));
    if (node.hasAttribute(QStringLiteral("Frame.Color"))) {
        const QColor c = reportColor(node.attribute(QStringLiteral("Frame.Color")));
        f.color = c.isValid() ? c : QColor(Qt::black);
    }
    f.width = node.number(QStringLiteral("Frame.Width"), 1);
    const QString style = node.attribute(QStringLiteral("Frame.Style"));
    if (style == QLatin1String("fsDash"))
        f.style = Qt::DashLine;
    else if (style == QLatin1String("fsDot") || style == QLatin1String("fsAltDot") ||
             style == QLatin1String("fsSquare"))
        f.style = Qt::DotLine;
    else if (style == QLatin1String("fsDashDot"))
        f.style = Qt::DashDotLine;
    else if (style == QLatin1String("fsDashDotDot"))
        f.style = Qt::DashDotDotLine;
    return f;
}

// The first attribute present wins even if it reads as no colour. A Fill.BackColor of clNone gives
// an invalid fill even when Color is also set.
QColor readFill(const ReportNode &node)
{
    if (node.hasAttribute(QStringLiteral("Fill.BackColor")))
        return reportColor(node.attribute(QStringLiteral("Fill.BackColor")));
    if (node.hasAttribute(QStringLiteral("Fill.StartColor")))
        return reportColor(node.attribute(QStringLiteral("Fill.StartColor")));
    if (node.hasAttribute(QStringLiteral("Color")))
        return reportColor(node.attribute(QStringLiteral("Color")));
    return {};
}

// DataSetName is preferred; DataSet is used only when DataSetName is empty or absent.
QString dataSetOf(const ReportNode &node)
{
    QString ds = node.attribute(QStringLiteral("DataSetName"));
    if (ds.isEmpty())
        ds = node.attribute(QStringLiteral("DataSet"));
    return ds.trimmed();
}

// Matching is case-insensitive against the one data set this program supplies. Every other name
// triggers an "unknown data set" warning at the call sites.
bool isOurDataSet(const QString &name)
{
    return name.compare(reportDataSetName(), Qt::CaseInsensitive) == 0;
}

// Sources in priority order: Text, Memo.UTF8W, Memo.UTF8, Memo.Text. Absence of all of them gives
// an empty string.
QString memoText(const ReportNode &node)
{
    if (node.hasAttribute(QStringLiteral("Text")))
        return node.attribute(QStringLiteral("Text"));
    if (node.hasAttribute(QStringLiteral("Memo.UTF8W")))
        return node.attribute(QStringLiteral("Memo.UTF8W"));
    if (node.hasAttribute(QStringLiteral("Memo.UTF8"))) {
        // UTF-8 bytes written as characters.
        const QString raw = node.attribute(QStringLiteral("Memo.UTF8"));
        // Each character holds one byte, so toLatin1 recovers the byte sequence, which is then
        // decoded as UTF-8.
        return QString::fromUtf8(raw.toLatin1());
    }
    if (node.hasAttribute(QStringLiteral("Memo.Text")))
        return node.attribute(QStringLiteral("Memo.Text"));
    return {};
}

// Hex pairs become bytes that are decoded as UTF-16 little-endian, so "4100" gives bytes 41 00,
// one code unit, the letter A.
QString fromUtf16Hex(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    QStringDecoder dec(QStringDecoder::Utf16LE);
    return dec.decode(bytes);
}

// Per-call reading state for pages(). tpl resolves relative picture paths against the template's
// file; warnings may be null, and then nothing is recorded.
struct Reader
{
    const ReportTemplate *tpl;
    QStringList *warnings;

    void warn(const QString &line)
    {
        // Identical lines are recorded once, so a problem repeated across many objects yields a
        // single warning.
        if (warnings && !warnings->contains(line))
            warnings->append(line);
    }

    void warnUnsupported(const ReportText &text, const QString &objectName)
    {
        for (const QString &source : text.unsupported())
            warn(QStringLiteral("Ekspresi tidak didukung di %1: %2").arg(objectName, source));
    }

    // An event handler is any attribute named "On" plus an upper-case letter with a non-blank
    // value; such handlers are reported because they are not run. A name like "One" is skipped by
    // the upper-case test.
    void checkEvents(const ReportNode &node)
    {
        for (const auto &a : node.attributes()) {
            if (a.name.startsWith(QLatin1String("On")) && a.name.size() > 2 && a.name.at(2).isUpper() &&
                !a.value.trimmed().isEmpty())
                warn(QStringLiteral("Skrip tidak dijalankan: %1.%2 = %3")
                         .arg(node.objectName(), a.name, a.value.trimmed()));
        }
    }

    // A code's content: a field, else an expression, else the UTF-16 hex data, else the text.
    void readCodeContent(const ReportNode &node, ReportObjectDef &o)
    {
        // A field is used only when both DataField and a data set are given. If the data set is
        // not ours, a warning is raised and codeContent keeps its default.
        const QString field = node.attribute(QStringLiteral("DataField")).trimmed();
        const QString dataSet = dataSetOf(node);
        const QString expression = node.attribute(QStringLiteral("Expression")).trimmed();
        if (!field.isEmpty() && !dataSet.isEmpty()) {
            if (isOurDataSet(dataSet))
                o.codeContent = ReportText::field(field);
            else
                warn(QStringLiteral("Data set tidak dikenal di %1: %2").arg(o.name, dataSet));
        } else if (!expression.isEmpty()) {
            // The expression is wrapped in the default brackets so that parse reads the whole
            // string as a single expression.
            o.codeContent = ReportText::parse(QLatin1Char('[') + expression + QLatin1Char(']'));
        } else if (node.hasAttribute(QStringLiteral("HexData"))) {
            o.codeContent = ReportText::parse(fromUtf16Hex(node.attribute(QStringLiteral("HexData"))));
        } else {
            o.codeContent = ReportText::parse(node.attribute(QStringLiteral("Text")));
        }
        warnUnsupported(o.codeContent, o.name);
    }

    void readMemo(const ReportNode &node, ReportObjectDef &o, bool dmp)
    {
        o.kind = ReportObjectKind::Memo;
        const QString ha = node.attribute(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
        o.hAlign = ha == QLatin1String("haRight")    ? Qt::AlignRight
                   : ha == QLatin1String("haCenter") ? Qt::AlignHCenter
                   : ha == QLatin1String("haBlock")  ? Qt::AlignJustify
                                                     : Qt::AlignLeft;
        const QString va = node.attribute(QStringLiteral("VAlign"), QStringLiteral("vaTop"));
        o.vAlign = va == QLatin1String("vaBottom")   ? Qt::AlignBottom
                   : va == QLatin1String("vaCenter") ? Qt::AlignVCenter
                                                     : Qt::AlignTop;
        o.wordWrap = node.boolean(QStringLiteral("WordWrap"), true);
        // Dot-matrix memos default to no gaps and spacing 1; other memos default to gaps of 2 and
        // 1 and spacing 2.
        o.gapX = node.number(QStringLiteral("GapX"), dmp ? 0 : 2);
        o.gapY = node.number(QStringLiteral("GapY"), dmp ? 0 : 1);
        o.lineSpacing = node.number(QStringLiteral("LineSpacing"), dmp ? 1 : 2);
        o.rotation = node.integer(QStringLiteral("Rotation"), 0);
        const QString kind = node.attribute(QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkText"));
        o.displayFormat.kind = kind == QLatin1String("fkNumeric")    ? ReportDisplayFormat::Kind::Numeric
                               : kind == QLatin1String("fkDateTime") ? ReportDisplayFormat::Kind::DateTime
                               : kind == QLatin1String("fkBoolean")  ? ReportDisplayFormat::Kind::Boolean
                                                                     : ReportDisplayFormat::Kind::Text;
        o.displayFormat.formatStr = node.attribute(QStringLiteral("DisplayFormat.FormatStr"));
        const QString ds = node.attribute(QStringLiteral("DisplayFormat.DecimalSeparator"));
        // Only the first character of the separator is used.
        if (!ds.isEmpty())
            o.displayFormat.decimalSeparator = ds.at(0);
        // A present but empty ThousandSeparator becomes a null QChar. An absent one keeps the
        // format's default.
        if (node.hasAttribute(QStringLiteral("DisplayFormat.ThousandSeparator"))) {
            const QString ts = node.attribute(QStringLiteral("DisplayFormat.ThousandSeparator"));
            o.displayFormat.thousandSeparator = ts.isEmpty() ? QChar() : ts.at(0);
        }
        const QString field = node.attribute(QStringLiteral("DataField")).trimmed();
        const QString dataSet = dataSetOf(node);
        if (!field.isEmpty() && !dataSet.isEmpty()) {
            if (isOurDataSet(dataSet))
                o.text = ReportText::field(field);
            else
                warn(QStringLiteral("Data set tidak dikenal di %1: %2").arg(o.name, dataSet));
        } else {
            // ExpressionDelimiters "<%,%>" gives open "<%" and close "%>"; section(…, 1) takes
            // everything after the first comma. Without a comma the square brackets stay.
            QString open = QStringLiteral("["), close = QStringLiteral("]");
            const QString delims = node.attribute(QStringLiteral("ExpressionDelimiters"));
            if (delims.contains(QLatin1Char(','))) {
                open = delims.section(QLatin1Char(','), 0, 0);
                close = delims.section(QLatin1Char(','), 1);
            }
            o.text = ReportText::parse(memoText(node), open, close,
                                       node.boolean(QStringLiteral("AllowExpressions"), true));
            warnUnsupported(o.text, o.name);
        }
        // Only angles that are not multiples of 90 get the warning; 45 warns while 180 does not.
        if (o.rotation % 360 != 0 && o.rotation % 90 != 0)
            warn(QStringLiteral("Rotasi %1 derajat dibulatkan di %2").arg(o.rotation).arg(o.name));
    }

    void readShape(const ReportNode &node, ReportObjectDef &o)
    {
        o.kind = ReportObjectKind::Shape;
        static const QHash<QString, ReportShape> shapes = {
            {QStringLiteral("skRectangle"), ReportShape::Rectangle},
            {QStringLiteral("skRoundRectangle"), ReportShape::RoundRectangle},
            {QStringLiteral("skEllipse"), ReportShape::Ellipse},
            {QStringLiteral("skTriangle"), ReportShape::Triangle},
            {QStringLiteral("skDiamond"), ReportShape::Diamond},
            {QStringLiteral("skDiagonal1"), ReportShape::Diagonal1},
            {QStringLiteral("skDiagonal2"), ReportShape::Diagonal2}};
        // An absent or unknown Shape name draws a rectangle.
        o.shape = shapes.value(node.attribute(QStringLiteral("Shape")), ReportShape::Rectangle);
        o.curve = node.number(QStringLiteral("Curve"), 0);
    }

    void readPicture(const ReportNode &node, ReportObjectDef &o)
    {
        o.kind = ReportObjectKind::Picture;
        o.stretched = node.boolean(QStringLiteral("Stretched"), true);
        o.keepAspectRatio = node.boolean(QStringLiteral("KeepAspectRatio"), true);
        o.center = node.boolean(QStringLiteral("Center"), false);
        // Embedded picture data is tried first. FileLink is consulted only when there is no
        // embedded data or it failed to decode.
        const QString prop = node.attribute(QStringLiteral("Picture.PropData"));
        if (!prop.isEmpty())
            o.image = reportDecodePicture(prop);
        const QString link = node.attribute(QStringLiteral("FileLink")).trimmed();
        if (o.image.isNull() && !link.isEmpty()) {
            QString file = link;
            // Backslashes become slashes, and a relative link is resolved against the template's
            // folder. With a template at /x/t.fr3, "img\logo.png" becomes /x/img/logo.png; a
            // template loaded from text keeps the link as it is.
            file.replace(QLatin1Char('\\'), QLatin1Char('/'));
            if (QFileInfo(file).isRelative() && !tpl->path().isEmpty())
                file = QFileInfo(tpl->path()).absolutePath() + QLatin1Char('/') + file;
            QString problem;
            o.image = reportLoadPictureFile(file, &problem);
            if (o.image.isNull())
                warn(QStringLiteral("Gambar tidak dapat dibaca: %1: %2: %3").arg(o.name, file, problem));
        } else if (o.image.isNull() && !prop.isEmpty())
            warn(QStringLiteral("Gambar tidak dapat dibaca: %1").arg(o.name));
        // A DataField picture is still drawn from its embedded data or link, if any; only the
        // field part is reported.
        if (!node.attribute(QStringLiteral("DataField")).isEmpty())
            warn(QStringLiteral("Gambar dari field tidak didukung: %1").arg(o.name));
    }

    // Only QR codes among the two-dimensional codes; another kind stays unsupported.
    void readQrCode(const ReportNode &node, ReportObjectDef &o)
    {
        // A missing BarType counts as a QR code. Any other type returns early, leaving the kind at
        // its default and the content unread.
        const QString type = node.attribute(QStringLiteral("BarType"), QStringLiteral("bcCodeQR"));
        if (type != QLatin1String("bcCodeQR")) {
            warn(QStringLiteral("Jenis barcode tidak didukung: %1 (%2)").arg(o.name, type));
            return;
        }
        o.kind = ReportObjectKind::QrCode;
        o.qrLevel = ReportQrCode::levelFromName(node.attribute(QStringLiteral("BarProperties.ErrorLevels")));
        // The quiet zone defaults to 4 when the attribute is absent.
        o.quietZone = node.integer(QStringLiteral("BarProperties.QuietZone"), 4);
        o.showText = node.boolean(QStringLiteral("ShowText"), false);
        readCodeContent(node, o);
    }

    void readBarcode(const ReportNode &node, ReportObjectDef &o)
    {
        const QString type = node.attribute(QStringLiteral("BarType"), QStringLiteral("bcCode39"));
        // typeFromName fills o.barcodeType on success. On failure the kind is left at its default
        // and no content is read.
        if (!ReportBarcode::typeFromName(type, &o.barcodeType)) {
            warn(QStringLiteral("Jenis barcode tidak didukung: %1 (%2)").arg(o.name, type));
            return;
        }
        o.kind = ReportObjectKind::Barcode;
        o.showText = node.boolean(QStringLiteral("ShowText"), true);
        o.rotation = node.integer(QStringLiteral("Rotation"), 0);
        readCodeContent(node, o);
    }

    // Builds one object def from a view node. Common geometry, font, fill and frame come first,
    // then the element name chooses the kind-specific reader.
    ReportObjectDef readObject(const ReportNode &node, const ReportFont &parentFont)
    {
        ReportObjectDef o;
        o.node = &node;
        o.element = node.name();
        o.name = node.objectName();
        // The rectangle is taken as written in the template's units, relative to the band or page
        // that contains the object.
        o.rect = QRectF(node.number(QStringLiteral("Left")), node.number(QStringLiteral("Top")),
                        node.number(QStringLiteral("Width")), node.number(QStringLiteral("Height")));
        o.visible = node.boolean(QStringLiteral("Visible"), true);
        const bool dmp = isDotMatrix(node);
        ReportFont dmpFont;
        dmpFont.name = QStringLiteral("Courier New");
        dmpFont.height = -16; // one character cell of a dot-matrix page is 9.6 x 17 pixels
        o.font = dmp ? dmpFont : readFont(node, parentFont);
        // Dot-matrix objects ignore ParentFont and every font attribute except Font.Style, so they
        // always use the fixed Courier cell font.
        if (dmp)
            o.font.style = node.integer(QStringLiteral("Font.Style"), 0);
        // qfont is built once here so painting and measuring share one QFont.
        o.qfont = o.font.toFont();
        o.fill = readFill(node);
        o.frame = readFrame(node);
        checkEvents(node);

        const QString &e = o.element;
        if (memoElements().contains(e)) {
            readMemo(node, o, dmp);
        } else if (e == QLatin1String("TfrxLineView") || e == QLatin1String("TfrxDMPLineView")) {
            o.kind = ReportObjectKind::Line;
            o.diagonal = node.boolean(QStringLiteral("Diagonal"), false);
        } else if (e == QLatin1String("TfrxShapeView")) {
            readShape(node, o);
        } else if (e == QLatin1String("TfrxPictureView")) {
            readPicture(node, o);
        } else if (e == QLatin1String("TfrxBarcode2DView")) {
            readQrCode(node, o);
        } else if (e == QLatin1String("TfrxBarCodeView")) {
            readBarcode(node, o);
        } else if (e == QLatin1String("TfrxDMPCommand")) {
            o.kind = ReportObjectKind::Unsupported; // printer control codes: nothing to paint
            o.visible = false;
        } else {
            // An unrecognised view is warned about and keeps the default kind.
            warn(QStringLiteral("Objek tidak didukung: %1 (%2)").arg(o.name, e));
        }
        return o;
    }

    // Only direct view children are read; elements nested deeper are not visited.
    void readObjects(const ReportNode &parent, const ReportFont &font, QList<ReportObjectDef> *out)
    {
        for (const ReportNode *c : parent.children()) {
            if (isViewElement(c->name()))
                out->append(readObject(*c, font));
        }
    }

    // Reads a band's layout and print flags. DetailData bands are read but reported as not
    // printed. A MasterData band gets a warning only when it names a data set other than ours; an
    // empty data set passes.
    ReportBandDef readBand(const ReportNode &node, const ReportFont &pageFont)
    {
        ReportBandDef b;
        b.node = &node;
        b.element = node.name();
        b.kind = bandKind(node.name());
        b.name = node.objectName();
        b.top = node.number(QStringLiteral("Top"));
        b.height = node.number(QStringLiteral("Height"));
        b.visible = node.boolean(QStringLiteral("Visible"), true);
        b.dataSet = dataSetOf(node);
        b.rowCount = node.integer(QStringLiteral("RowCount"), 0);
        b.startNewPage = node.boolean(QStringLiteral("StartNewPage"), false);
        b.printOnFirstPage = node.boolean(QStringLiteral("PrintOnFirstPage"), true);
        b.printOnLastPage = node.boolean(QStringLiteral("PrintOnLastPage"), true);
        b.reprintOnNewPage = node.boolean(QStringLiteral("ReprintOnNewPage"), false);
        b.child = node.attribute(QStringLiteral("Child")).trimmed();
        b.font = readFont(node, pageFont);
        b.fill = readFill(node);
        b.frame = readFrame(node);
        checkEvents(node);
        if (b.kind == ReportBandKind::Unsupported)
            warn(QStringLiteral("Band tidak didukung: %1 (%2)").arg(b.name, b.element));
        else if (b.kind == ReportBandKind::DetailData)
            warn(QStringLiteral("Band detail tidak dicetak: %1").arg(b.name));
        else if (b.kind == ReportBandKind::MasterData && !b.dataSet.isEmpty() && !isOurDataSet(b.dataSet))
            warn(QStringLiteral("Data set tidak dikenal di %1: %2").arg(b.name, b.dataSet));
        // Objects inherit the band's resolved font, which itself may come from the page.
        readObjects(node, b.font, &b.objects);
        return b;
    }

    // Missing paper size and margins fall back to 210 x 297 mm and 10 mm on each side.
    ReportPageDef readPage(const ReportNode &node)
    {
        ReportPageDef p;
        p.node = &node;
        p.name = node.objectName();
        p.paperSize = node.integer(QStringLiteral("PaperSize"), 9);
        p.paperMm = QSizeF(node.number(QStringLiteral("PaperWidth"), 210),
                           node.number(QStringLiteral("PaperHeight"), 297));
        // A zero or negative paper dimension replaces both dimensions, not just the bad one.
        if (p.paperMm.width() <= 0 || p.paperMm.height() <= 0) {
            warn(QStringLiteral("Ukuran kertas tidak sah di %1: A4 dipakai").arg(p.name));
            p.paperMm = QSizeF(210, 297);
        }
        p.landscape = node.attribute(QStringLiteral("Orientation")) == QLatin1String("poLandscape");
        p.marginsMm = QMarginsF(
            node.number(QStringLiteral("LeftMargin"), 10), node.number(QStringLiteral("TopMargin"), 10),
            node.number(QStringLiteral("RightMargin"), 10), node.number(QStringLiteral("BottomMargin"), 10));
        p.endlessHeight = node.boolean(QStringLiteral("EndlessHeight"), false);
        p.titleBeforeHeader = node.boolean(QStringLiteral("TitleBeforeHeader"), true);
        ReportFont defaults;
        if (isDotMatrix(node)) {
            defaults.name = QStringLiteral("Courier New");
            defaults.height = -16;
        }
        // The page font is always read from its own attributes, since a page has no parent font;
        // dot-matrix pages start from Courier with height -16.
        p.font = readOwnFont(node, defaults);
        checkEvents(node);
        // Bands and objects placed directly on the page are kept in document order in separate
        // lists.
        for (const ReportNode *c : node.children()) {
            if (isBandElement(c->name()))
                p.bands.append(readBand(*c, p.font));
            else if (isViewElement(c->name()))
                p.objects.append(readObject(*c, p.font));
        }
        return p;
    }
};

// All whitespace is stripped, so an empty "begin end." program counts as no script and raises no
// warning.
bool meaningfulScript(const QString &script)
{
    QString s = script;
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return !s.isEmpty() && s.compare(QLatin1String("beginend."), Qt::CaseInsensitive) != 0;
}

} // namespace

// Returns the first band with the exact, case-sensitive name, or -1 when none matches.
int ReportPageDef::bandIndex(const QString &bandName) const
{
    for (int i = 0; i < bands.size(); ++i)
        if (bands.at(i).name == bandName)
            return i;
    return -1;
}

// --- template ---------------------------------------------------------------------------------

ReportTemplate::ReportTemplate() : m_root(QStringLiteral("TfrxReport")) {}

// A path that is not a regular file throws ReportTemplateMissing; an unopenable file throws Error
// with the system's reason. m_path is set only after a successful parse.
ReportTemplate ReportTemplate::load(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw ReportTemplateMissing(reportMissingTemplateMessage());
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Template tidak dapat dibuka: %1: %2").arg(path, file.errorString()));
    ReportTemplate t = fromXml(file.readAll(), path);
    t.m_path = path;
    return t;
}

// Parse errors are rethrown with the source name prefixed, or "(teks)" when none is given. A root
// element other than TfrxReport is rejected.
ReportTemplate ReportTemplate::fromXml(const QByteArray &xml, const QString &sourceName)
{
    ReportTemplate t;
    try {
        t.m_root = ReportNode::fromXml(xml);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Template tidak dapat dibaca: %1: %2")
                        .arg(sourceName.isEmpty() ? QStringLiteral("(teks)") : sourceName, e.message()));
    }
    if (t.m_root.name() != QLatin1String("TfrxReport"))
        throw Error(QStringLiteral("Bukan template laporan: %1: elemen akar %2")
                        .arg(sourceName.isEmpty() ? QStringLiteral("(teks)") : sourceName, t.m_root.name()));
    return t;
}

void ReportTemplate::save(const QString &path) const
{
    writeOutputFile(path, toXml(), QStringLiteral("Template tidak dapat disimpan"));
}

QByteArray ReportTemplate::toXml() const
{
    return m_root.toXml();
}

// Only direct children of the root are pages; the const overload below applies the same filter.
QList<ReportNode *> ReportTemplate::pageNodes()
{
    QList<ReportNode *> out;
    for (ReportNode *c : m_root.children())
        if (isPageElement(c->name()))
            out.append(c);
    return out;
}

QList<const ReportNode *> ReportTemplate::pageNodes() const
{
    QList<const ReportNode *> out;
    for (const ReportNode *c : m_root.children())
        if (isPageElement(c->name()))
            out.append(c);
    return out;
}

// The tree is read afresh on every call, and warnings are appended to the caller's list. The
// returned defs point into this template's nodes.
QList<ReportPageDef> ReportTemplate::pages(QStringList *warnings) const
{
    Reader reader{this, warnings};
    if (meaningfulScript(m_root.attribute(QStringLiteral("ScriptText.Text"))))
        reader.warn(QStringLiteral("Skrip laporan tidak dijalankan"));
    reader.checkEvents(m_root);
    QList<ReportPageDef> out;
    for (const ReportNode *p : pageNodes())
        out.append(reader.readPage(*p));
    if (out.isEmpty())
        reader.warn(QStringLiteral("Template tidak mempunyai halaman"));
    return out;
}

// Runs a full read only to collect warnings, discarding the pages.
QStringList ReportTemplate::warnings() const
{
    QStringList w;
    pages(&w);
    return w;
}

// Both checks run before anything is written, so a failed call leaves the template unchanged. The
// height is written with the separator the file already uses, and PaperSize is set to 256
// alongside it.
void ReportTemplate::setFirstPageHeight(double mm)
{
    const auto nodes = pageNodes();
    if (nodes.isEmpty())
        throw Error(QStringLiteral("Template tidak mempunyai halaman"));
    if (mm <= 0)
        throw Error(QStringLiteral("Tinggi kertas tidak sah: %1").arg(mm));
    nodes.first()->setNumber(QStringLiteral("PaperHeight"), mm, decimalSeparator());
    nodes.first()->setAttribute(QStringLiteral("PaperSize"), QStringLiteral("256"));
}

double ReportTemplate::firstPageHeight() const
{
    const auto nodes = pageNodes();
    // Without pages the result is 0. A first page lacking PaperHeight reads as 297.
    return nodes.isEmpty() ? 0 : nodes.first()->number(QStringLiteral("PaperHeight"), 297);
}

// A comma-decimal number in any attribute decides ',' at once. A dot-decimal number decides '.'
// only on Width, Height, Left, Top or Margin attributes, so "Left=\"18,9\"" gives ','. At most
// 2000 nodes are examined before '.' is assumed.
QChar ReportTemplate::decimalSeparator() const
{
    static const QRegularExpression comma(QStringLiteral("^-?\\d+,\\d+(E-?\\d+)?$"));
    static const QRegularExpression dot(QStringLiteral("^-?\\d+\\.\\d+(E-?\\d+)?$"));
    // Breadth-first over the first levels is enough: every page and band has sizes.
    QList<const ReportNode *> queue{&m_root};
    for (int i = 0; i < queue.size() && i < 2000; ++i) {
        for (const auto &a : queue.at(i)->attributes()) {
            if (comma.match(a.value).hasMatch())
                return QLatin1Char(',');
            if (dot.match(a.value).hasMatch() &&
                (a.name.endsWith(QLatin1String("Width")) || a.name == QLatin1String("Height") ||
                 a.name == QLatin1String("Left") || a.name == QLatin1String("Top") ||
                 a.name.endsWith(QLatin1String("Margin"))))
                return QLatin1Char('.');
        }
        // Appending the children grows the queue, so the loop visits the tree level by level.
        queue.append(queue.at(i)->children());
    }
    return QLatin1Char('.');
}

} // namespace pbb
