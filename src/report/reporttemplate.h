#pragma once

#include "errors.h"
#include "reportbarcode.h"
#include "reportfiles.h"
#include "reportnode.h"
#include "reportqr.h"
#include "reporttext.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

namespace pbb {

/// Template positions are pixels at 96 dpi; paper sizes and margins are millimetres.
constexpr double reportPixelsPerMm = 96.0 / 25.4;

/// A template font. Height is the file's Font.Height: minus the character height in pixels.
struct ReportFont
{
    QString name = QStringLiteral("Arial");
    int height = -13;
    int style = 0; ///< bold 1, italic 2, underline 4, strikeout 8
    QColor color = Qt::black;

    QFont toFont() const;
};

/// A frame: Frame.Typ bits (left 1, right 2, top 4, bottom 8), colour, width in pixels, style.
struct ReportFrame
{
    enum Side { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    int typ = 0;
    QColor color = Qt::black;
    double width = 1;
    Qt::PenStyle style = Qt::SolidLine;

    QPen pen() const;
};

enum class ReportObjectKind { Memo, Line, Shape, Picture, QrCode, Barcode, Unsupported };

enum class ReportShape { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };

/// One object of a band (or of the page) with the file's omitted defaults filled in.
struct ReportObjectDef
{
    const ReportNode *node = nullptr; ///< the element it was read from
    ReportObjectKind kind = ReportObjectKind::Unsupported;
    QString element; ///< element name, e.g. "TfrxMemoView"
    QString name;
    /// Place and size in pixels relative to the band's top-left corner. For lines the size
    /// may be negative or zero (a line runs from topLeft to topLeft + size).
    QRectF rect;
    bool visible = true;
    ReportFont font;
    QFont qfont;
    QColor fill; ///< invalid: transparent
    ReportFrame frame;

    // Memo
    ReportText text;
    ReportDisplayFormat displayFormat;
    Qt::Alignment hAlign = Qt::AlignLeft; ///< AlignLeft, AlignRight, AlignHCenter or AlignJustify
    Qt::Alignment vAlign = Qt::AlignTop;  ///< AlignTop, AlignBottom or AlignVCenter
    bool wordWrap = true;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    int rotation = 0; ///< degrees, counter-clockwise

    // Line
    bool diagonal = false;

    // Shape
    ReportShape shape = ReportShape::Rectangle;
    double curve = 0;

    // Picture
    QImage image;
    bool stretched = true;
    bool keepAspectRatio = true;
    bool center = false;

    // QR code and barcode: the content (a field, an expression or literal text)
    ReportText codeContent;
    ReportQrCode::Level qrLevel = ReportQrCode::Level::M;
    int quietZone = 4;
    bool showText = false; ///< the content written under the code (QR: default off; barcode: on)
    ReportBarcode::Type barcodeType = ReportBarcode::Type::Code128;
};

enum class ReportBandKind {
    ReportTitle,
    PageHeader,
    Header,
    MasterData,
    DetailData,
    Footer,
    PageFooter,
    ReportSummary,
    Child,
    Unsupported
};

/// A band with its objects. The band's top is only its place in the designer; bands are
/// stacked when a report is laid out.
struct ReportBandDef
{
    const ReportNode *node = nullptr;
    ReportBandKind kind = ReportBandKind::Unsupported;
    QString element;
    QString name;
    double top = 0;    ///< designer place, pixels (orders headers and footers around data bands)
    double height = 0; ///< pixels
    bool visible = true;
    QString dataSet;  ///< data bands: DataSetName (or DataSet)
    int rowCount = 0; ///< data bands without a data set: how often to print
    bool startNewPage = false;
    bool printOnFirstPage = true;
    bool printOnLastPage = true;
    bool reprintOnNewPage = false;
    QString child; ///< name of the child band printed right after this one
    ReportFont font;
    QColor fill;
    ReportFrame frame;
    QList<ReportObjectDef> objects;
};

/// A report page: paper, margins and bands.
struct ReportPageDef
{
    const ReportNode *node = nullptr;
    QString name;
    QSizeF paperMm{210, 297}; ///< width x height as written (already turned for landscape)
    int paperSize = 9;
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10};
    bool endlessHeight = false;
    bool titleBeforeHeader = true;
    ReportFont font;
    QList<ReportBandDef> bands;     ///< in file order
    QList<ReportObjectDef> objects; ///< objects placed on the page itself, painted on every page

    double widthPx() const { return paperMm.width() * reportPixelsPerMm; }
    double heightPx() const { return paperMm.height() * reportPixelsPerMm; }
    /// Band width: paper width minus the side margins, in pixels.
    double bandWidthPx() const
    {
        return (paperMm.width() - marginsMm.left() - marginsMm.right()) * reportPixelsPerMm;
    }
    int bandIndex(const QString &bandName) const;
};

/// A template file was not found; the message is the one the printing window shows.
class ReportTemplateMissing : public Error
{
public:
    using Error::Error;
};

/// A report template in the FR3 XML format.
///
/// The file is kept as a tree of ReportNode (every element and attribute, known or not), so a
/// loaded template saved without changes gives the same elements with the same attribute
/// values. pages() reads the tree into page, band and object definitions with the format's
/// omitted defaults (word wrap on, left/top alignment, gaps 2/1, line spacing 2, parent font,
/// black 1-pixel frame, transparent fill, 10 mm margins on A4) and collects warnings about what
/// the renderer does not understand (scripts, unsupported objects and expressions); such
/// things are painted as far as possible (an expression as its text) or skipped, never fatal.
///
/// Errors: load() and fromXml() throw ReportTemplateMissing (missing file, with the message
/// "File tidak ditemukan..." CR "Mohon cek parameter...") or Error (unreadable file, not XML,
/// not a report) with the reason; save() throws Error when the file cannot be written.
class ReportTemplate
{
public:
    /// An empty report (root element only, no page).
    ReportTemplate();

    static ReportTemplate load(const QString &path);
    static ReportTemplate fromXml(const QByteArray &xml, const QString &sourceName = {});
    void save(const QString &path) const;
    QByteArray toXml() const;

    /// The file the template came from (empty for fromXml()); folder for linked pictures.
    QString path() const { return m_path; }

    ReportNode &root() { return m_root; }
    const ReportNode &root() const { return m_root; }
    /// The page elements (TfrxReportPage, also TfrxDMPPage) in order.
    QList<ReportNode *> pageNodes();
    QList<const ReportNode *> pageNodes() const;

    /// The pages with defaults applied. The definitions point into this template's nodes: they
    /// stay valid while the template lives and its tree is not changed.
    QList<ReportPageDef> pages(QStringList *warnings = nullptr) const;
    /// Everything the renderer will paint differently from the file's own engine, one line each.
    QStringList warnings() const;

    /// "Set Size": the first page's paper height in millimetres (custom paper).
    /// Throws Error when the template has no page.
    void setFirstPageHeight(double mm);
    double firstPageHeight() const;

    /// The decimal separator the file writes numbers with ("," or "."), for edited values.
    QChar decimalSeparator() const;

private:
    ReportNode m_root;
    QString m_path;
};

/// Reads a TColor value: a decimal or $-hex integer $00BBGGRR, a negative system colour, or
/// a clXxx name; invalid QColor for clNone / clDefault (transparent) or unreadable text.
QColor reportColor(const QString &value);

} // namespace pbb
