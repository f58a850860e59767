/*
 * Lays a report template out into pages and paints them. A per-template-page layouter walks the
 * band definitions and appends ReportLaidPage records (band index, top in pixels, row, line) to
 * one shared list. Page breaks depend only on fixed band heights, so the whole page list exists
 * before anything is painted. ReportRenderer paints each laid page: page-level objects first, then
 * each placed band's fill, objects and frame, with each object sent to a painter chosen by its
 * kind. render() drives a paged device: it fixes the clock, lays out, sets each page's paper and
 * scales template pixels to the device's DPI. renderToPdf() runs render() on a PDF writer over an
 * OutputFile that is committed only after painting ends.
 */
#include "reportrenderer.h"

#include "outputfile.h"
#include "stoprequest.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pbb {

namespace {

constexpr double fitSlack = 0.01; // pixels: a band that ends exactly at the limit still fits

// --- layout -----------------------------------------------------------------------------------

class PageLayouter
{
public:
    // All limits are in template pixels measured from the paper's top edge. The page footer's
    // height is reserved at the foot of each page. The layouter appends to *out, which may already
    // hold pages from earlier template pages.
    PageLayouter(const ReportPageDef &def, int defIndex, int rowCount, QList<ReportLaidPage> *out)
        : m_def(def), m_defIndex(defIndex), m_rowCount(rowCount), m_out(out)
    {
        m_topLimit = def.marginsMm.top() * reportPixelsPerMm;
        m_bottomLimit = def.heightPx() - def.marginsMm.bottom() * reportPixelsPerMm;
        m_endless = def.endlessHeight;
        m_title = firstOf(ReportBandKind::ReportTitle);
        m_pageHeader = firstOf(ReportBandKind::PageHeader);
        m_pageFooter = firstOf(ReportBandKind::PageFooter);
        m_summary = firstOf(ReportBandKind::ReportSummary);
        m_footerHeight = m_pageFooter >= 0 ? def.bands.at(m_pageFooter).height : 0;
        // The cursor is the row that non-data bands show. With no rows it stays -1, so those bands
        // get no row.
        m_cursor = rowCount > 0 ? 0 : -1;
    }

    // Appends this template page's output pages. The first page is opened before any data band, so
    // the title and page header come first even when no data band has rows.
    void run()
    {
        // Remembered so that "first page" means this template page's first output page, not the
        // first page of the whole list.
        m_firstPage = int(m_out->size());
        newPage();
        // Data bands in the designer's order, each with the header above it and the footer below.
        QList<int> masters;
        for (int i = 0; i < m_def.bands.size(); ++i)
            if (m_def.bands.at(i).kind == ReportBandKind::MasterData && m_def.bands.at(i).visible)
                masters.append(i);
        // Stable, so data bands with equal tops keep their index order.
        std::stable_sort(masters.begin(), masters.end(),
                         [this](int a, int b) { return m_def.bands.at(a).top < m_def.bands.at(b).top; });
        for (int m : masters) {
            const ReportBandDef &band = m_def.bands.at(m);
            const int n = rowsOf(band);
            // A data band with no rows also drops its header and footer.
            if (n <= 0)
                continue;
            const int header = attached(ReportBandKind::Header, m, masters);
            const int footer = attached(ReportBandKind::Footer, m, masters);
            if (header >= 0) {
                place(header, m_cursor, 0);
                // Only while this band's rows are placed does newPage() repeat the header; it is
                // cleared again after the last row.
                if (m_def.bands.at(header).reprintOnNewPage)
                    m_activeHeader = header;
            }
            for (int r = 0; r < n; ++r) {
                // A band without a data set repeats its RowCount times over the same row list,
                // clamped to the last row. For example, RowCount 3 over 2 rows shows rows 0, 1, 1.
                // With no rows at all it shows -1.
                const int row = band.dataSet.isEmpty() ? (m_rowCount > 0 ? qMin(r, m_rowCount - 1) : -1) : r;
                m_cursor = row;
                // The first row of a band never forces a break, so the band's header and first row
                // stay on one page.
                if (band.startNewPage && r > 0)
                    newPage();
                place(m, row, r + 1);
            }
            // Cleared before the footer is placed, so a break caused by the footer does not repeat
            // the data header.
            m_activeHeader = -1;
            if (footer >= 0)
                place(footer, m_cursor, 0);
        }
        // The summary shows the last row placed, because m_cursor still holds it.
        if (m_summary >= 0)
            place(m_summary, m_cursor, 0);
        finishFooters();
    }

private:
    // Picks the visible band of that kind that sits highest in the designer (smallest top); on
    // equal tops the lower index wins. Returns -1 when there is none.
    int firstOf(ReportBandKind kind) const
    {
        int best = -1;
        for (int i = 0; i < m_def.bands.size(); ++i) {
            const ReportBandDef &b = m_def.bands.at(i);
            if (b.kind == kind && b.visible && (best < 0 || b.top < m_def.bands.at(best).top))
                best = i;
        }
        return best;
    }

    // A named data set prints only when its name matches reportDataSetName(), compared
    // case-insensitively. Any other name gives 0 rows, so that band is skipped.
    int rowsOf(const ReportBandDef &band) const
    {
        if (band.dataSet.isEmpty())
            return band.rowCount;
        return band.dataSet.compare(reportDataSetName(), Qt::CaseInsensitive) == 0 ? m_rowCount : 0;
    }

    // The header belongs to the first data band below it, the footer to the last one above it.
    int attached(ReportBandKind kind, int master, const QList<int> &masters) const
    {
        for (int i = 0; i < m_def.bands.size(); ++i) {
            const ReportBandDef &b = m_def.bands.at(i);
            if (b.kind != kind || !b.visible)
                continue;
            int owner = -1;
            // Owner is the data band with the smallest top at or below the header. A header below
            // every data band falls back to the topmost data band, because masters is sorted by
            // top.
            if (kind == ReportBandKind::Header) {
                for (int m : masters)
                    if (m_def.bands.at(m).top >= b.top &&
                        (owner < 0 || m_def.bands.at(m).top < m_def.bands.at(owner).top))
                        owner = m;
                if (owner < 0 && !masters.isEmpty())
                    owner = masters.first();
            } else {
                // Mirror of the header rule: the data band with the largest top at or above the
                // footer, else the bottommost one.
                for (int m : masters)
                    if (m_def.bands.at(m).top <= b.top &&
                        (owner < 0 || m_def.bands.at(m).top > m_def.bands.at(owner).top))
                        owner = m;
                if (owner < 0 && !masters.isEmpty())
                    owner = masters.last();
            }
            if (owner == master)
                return i;
        }
        return -1;
    }

    // Valid only after newPage() has appended at least one page.
    ReportLaidPage &current() { return (*m_out)[m_out->size() - 1]; }

    double footerTop() const
    {
        // On an endless page nothing ever breaks; the page grows in finishFooters() instead.
        return m_endless ? std::numeric_limits<double>::max() : m_bottomLimit - m_footerHeight;
    }

    // Opens a page and stacks its top bands. The title goes only on this template page's first
    // page, above or below the page header as titleBeforeHeader says. The page header is left off
    // the first page unless printOnFirstPage is set.
    void newPage()
    {
        m_out->append(ReportLaidPage{m_defIndex, m_def.paperMm, {}});
        m_y = m_topLimit;
        const bool first = int(m_out->size()) - 1 == m_firstPage;
        const bool header = m_pageHeader >= 0 && (!first || m_def.bands.at(m_pageHeader).printOnFirstPage);
        if (first && m_title >= 0 && m_def.titleBeforeHeader)
            placeChain(m_title, m_cursor, 0);
        if (header)
            placeChain(m_pageHeader, m_cursor, 0);
        if (first && m_title >= 0 && !m_def.titleBeforeHeader)
            placeChain(m_title, m_cursor, 0);
        // The content top is fixed before a repeated data header, so place() treats that header as
        // content when it decides whether a page is still empty.
        m_contentTop = m_y;
        if (!first && m_activeHeader >= 0)
            placeChain(m_activeHeader, m_cursor, 0);
    }

    // Stacks without any fit check; callers decide about breaks.
    void placeRaw(int band, int row, int line)
    {
        current().bands.append(ReportPlacedBand{band, m_y, row, line});
        m_y += m_def.bands.at(band).height;
    }

    // A band and its chain of child bands, without page breaks (page header, title).
    void placeChain(int band, int row, int line)
    {
        QList<int> seen;
        // The seen list stops child names that loop back, such as A -> B -> A, which would
        // otherwise never end.
        for (int b = band; b >= 0 && !seen.contains(b); b = childOf(b)) {
            seen.append(b);
            if (m_def.bands.at(b).visible)
                placeRaw(b, row, line);
        }
    }

    // Like placeChain(), but each band of the chain may start a new page, so a child can land on
    // the page after its parent.
    void place(int band, int row, int line)
    {
        QList<int> seen;
        for (int b = band; b >= 0 && !seen.contains(b); b = childOf(b)) {
            seen.append(b);
            const ReportBandDef &def = m_def.bands.at(b);
            if (!def.visible)
                continue;
            // A break happens only when the band overruns the footer top and the page already
            // holds content below its top bands. A band that overflows a fresh page is placed
            // there anyway.
            if (m_y + def.height > footerTop() + fitSlack && m_y > m_contentTop + fitSlack)
                newPage();
            placeRaw(b, row, line);
        }
    }

    // The child is looked up by name. A missing name or a band of another kind ends the chain.
    int childOf(int band) const
    {
        const QString &name = m_def.bands.at(band).child;
        if (name.isEmpty())
            return -1;
        const int i = m_def.bandIndex(name);
        return i >= 0 && m_def.bands.at(i).kind == ReportBandKind::Child ? i : -1;
    }

    // Runs after all content is placed, because the page count and each page's last row are only
    // known then.
    void finishFooters()
    {
        const int last = int(m_out->size()) - 1;
        if (m_endless) {
            ReportLaidPage &page = current();
            // Content end plus footer plus bottom margin, turned into millimetres. The page never
            // shrinks below its paper height.
            const double needed = m_y + m_footerHeight + m_def.marginsMm.bottom() * reportPixelsPerMm;
            page.sizeMm.setHeight(qMax(m_def.paperMm.height(), needed / reportPixelsPerMm));
        }
        if (m_pageFooter < 0)
            return;
        const ReportBandDef &footer = m_def.bands.at(m_pageFooter);
        for (int i = m_firstPage; i <= last; ++i) {
            // A single page counts as both first and last, so printOnLastPage is ignored there and
            // only printOnFirstPage applies.
            if ((i == m_firstPage && !footer.printOnFirstPage) ||
                (i == last && !footer.printOnLastPage && last > m_firstPage))
                continue;
            ReportLaidPage &page = (*m_out)[i];
            // The footer shows the last row placed on its page. A page with no row-bearing band
            // falls back to the final cursor.
            int row = m_cursor;
            for (const ReportPlacedBand &b : page.bands)
                if (b.row >= 0)
                    row = b.row;
            // Measured from each page's own height, so on an endless page the footer follows the
            // grown paper.
            const double top = page.sizeMm.height() * reportPixelsPerMm -
                               m_def.marginsMm.bottom() * reportPixelsPerMm - m_footerHeight;
            QList<int> seen;
            double y = top;
            for (int b = m_pageFooter; b >= 0 && !seen.contains(b); b = childOf(b)) {
                seen.append(b);
                page.bands.append(ReportPlacedBand{b, y, row, 0});
                y += m_def.bands.at(b).height;
            }
        }
    }

    const ReportPageDef &m_def;
    int m_defIndex;
    int m_rowCount;
    QList<ReportLaidPage> *m_out;
    double m_topLimit = 0, m_bottomLimit = 0, m_footerHeight = 0, m_y = 0, m_contentTop = 0;
    bool m_endless = false;
    int m_title = -1, m_pageHeader = -1, m_pageFooter = -1, m_summary = -1;
    int m_firstPage = 0;
    int m_cursor = -1;
    int m_activeHeader = -1;
};

// --- painting ---------------------------------------------------------------------------------

void paintFrame(QPainter &p, const ReportFrame &f, const QRectF &r)
{
    // A frame with no sides or no width draws nothing. Square caps close the corners where two
    // sides meet.
    if (!f.typ || f.width <= 0)
        return;
    QPen pen = f.pen();
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (f.typ & ReportFrame::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.typ & ReportFrame::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.typ & ReportFrame::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.typ & ReportFrame::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Turns the painter for an object rotated anticlockwise by whole quarter turns; returns the
// object's rectangle in the turned coordinates.
QRectF turnFor(QPainter &p, const QRectF &r, int rotation)
{
    // Rounds to the nearest quarter turn after normalising to 0..359. For example, -90 gives 270,
    // plus 45 is 315, so 3 turns; 100 gives 1 turn; 315 gives 360/90 % 4 = 0, so no turn.
    const int turns = ((rotation % 360 + 360) % 360 + 45) / 90 % 4;
    if (!turns)
        return r;
    p.translate(r.center());
    p.rotate(-90.0 * turns);
    // Odd turns swap width and height, so a 100x20 box turned once lays text out in 20x100. The
    // box is centred on the origin that translate() moved to r's centre.
    const QSizeF s = turns % 2 ? QSizeF(r.height(), r.width()) : r.size();
    return QRectF(QPointF(-s.width() / 2, -s.height() / 2), s);
}

// Lays the text out line by line first to learn its height, then positions the lines for vertical
// alignment and draws them.
void paintText(QPainter &p, const ReportObjectDef &o, const QRectF &r, const QString &textIn)
{
    QString text = textIn;
    // CRLF is handled before lone CR, so a Windows line end becomes one break, not two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    p.save();
    const QRectF box = turnFor(p, r, o.rotation);
    const QRectF inner = box.adjusted(o.gapX, o.gapY, -o.gapX, -o.gapY);
    // At least one pixel wide, so gaps larger than the box still give the layout a width.
    const double width = qMax(1.0, inner.width());
    const QFontMetricsF fm(o.qfont);
    // Each line takes ascent plus descent plus the object's extra spacing.
    const double lineHeight = fm.ascent() + fm.descent() + o.lineSpacing;

    QTextOption option;
    option.setWrapMode(o.wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(o.hAlign | Qt::AlignTop);
    option.setUseDesignMetrics(true);

    // Layouts are kept until drawing because line positions can only be set once the total height
    // is known.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    int lines = 0;
    bool tooWide = false;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, o.qfont);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // Half a pixel of tolerance, so rounding in the font metrics does not trigger
            // clipping.
            if (line.naturalTextWidth() > width + 0.5)
                tooWide = true;
            ++lines;
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    // Spacing lies only between lines. With 3 lines, ascent plus descent 12 and spacing 2, that is
    // 3 * 14 - 2 = 40.
    const double total = lines * lineHeight - o.lineSpacing;
    double y = inner.top();
    if (o.vAlign == Qt::AlignVCenter)
        y += (inner.height() - total) / 2;
    else if (o.vAlign == Qt::AlignBottom)
        y = inner.bottom() - total;
    // Clipping is applied only on overflow: a word wider than the box, text taller than it, or
    // centred text that starts above it. Text that fits is never clipped.
    if (tooWide || total > inner.height() + 0.5 || y < box.top())
        p.setClipRect(box, Qt::IntersectClip);

    p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
    for (auto &layout : layouts) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            // Positions are relative to inner.top() because draw() below offsets by inner's
            // corner. y runs across all paragraphs.
            layout->lineAt(i).setPosition(QPointF(0, y - inner.top()));
            y += lineHeight;
        }
        layout->draw(&p, inner.topLeft());
    }
    p.restore();
}

void paintMemo(QPainter &p, const ReportObjectDef &o, const QRectF &r, const QString &text)
{
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    if (!text.isEmpty())
        paintText(p, o, r, text);
    paintFrame(p, o.frame, r);
}

// Lines use origin directly: the rect's width and height act as a vector and may be negative.
void paintLine(QPainter &p, const ReportObjectDef &o, const QPointF &origin)
{
    const QPointF a = origin + o.rect.topLeft();
    QPointF d(o.rect.width(), o.rect.height());
    // A straight line keeps only its longer axis; a 100x3 rect becomes a 100-pixel horizontal
    // line, and ties go horizontal.
    if (!o.diagonal) {
        if (std::fabs(d.x()) >= std::fabs(d.y()))
            d.setY(0);
        else
            d.setX(0);
    }
    QPen pen = o.frame.pen();
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(a, a + d);
}

void paintShape(QPainter &p, const ReportObjectDef &o, const QRectF &r)
{
    QPen pen = o.frame.pen();
    pen.setJoinStyle(Qt::MiterJoin);
    // A zero frame width means no outline, only the fill.
    p.setPen(o.frame.width > 0 ? pen : QPen(Qt::NoPen));
    p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
    switch (o.shape) {
    case ReportShape::Rectangle:
        p.drawRect(r);
        break;
    case ReportShape::RoundRectangle: {
        // The radius is twice the curve value, or a quarter of the shorter side when no curve is
        // set. For example, 80x40 gives 10.
        const double radius = o.curve > 0 ? o.curve * 2 : qMin(r.width(), r.height()) / 4;
        p.drawRoundedRect(r, radius, radius);
        break;
    }
    case ReportShape::Ellipse:
        p.drawEllipse(r);
        break;
    case ReportShape::Triangle:
        p.drawPolygon(QPolygonF({r.bottomLeft(), QPointF(r.center().x(), r.top()), r.bottomRight()}));
        break;
    case ReportShape::Diamond:
        p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                                 QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
        break;
    case ReportShape::Diagonal1:
        p.drawLine(r.bottomLeft(), r.topRight());
        break;
    case ReportShape::Diagonal2:
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    // The brush is reset so later painting on this painter is not filled with this shape's colour.
    p.setBrush(Qt::NoBrush);
}

void paintPicture(QPainter &p, const ReportObjectDef &o, const QRectF &r)
{
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    // Unstretched images keep their pixel size. Stretched ones either fill r exactly or scale to
    // fit inside it with their aspect ratio kept.
    if (!o.image.isNull() && !r.isEmpty()) {
        QSizeF size(o.image.width(), o.image.height());
        if (o.stretched) {
            if (o.keepAspectRatio)
                size.scale(r.size(), Qt::KeepAspectRatio);
            else
                size = r.size();
        }
        QPointF at = r.topLeft();
        if (o.center)
            at += QPointF((r.width() - size.width()) / 2, (r.height() - size.height()) / 2);
        p.save();
        // The clip keeps an oversized or off-centre image inside its box.
        p.setClipRect(r, Qt::IntersectClip);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(at, size), o.image);
        p.restore();
    }
    paintFrame(p, o.frame, r);
}

void paintQr(QPainter &p, const ReportObjectDef &o, const QRectF &r, const QString &content)
{
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    QRectF area = r;
    const QFontMetricsF fm(o.qfont);
    // One font line is reserved under the symbol for the text, only when the text is shown and not
    // empty.
    if (o.showText && !content.isEmpty())
        area.setBottom(r.bottom() - fm.height());
    // A null symbol (empty or too long content) leaves just the fill, text and frame. QR symbols
    // are not rotated.
    const ReportQrCode code = ReportQrCode::encode(content, o.qrLevel);
    if (!code.isNull()) {
        p.fillPath(code.path(area, o.quietZone), QColor(Qt::black));
    }
    if (o.showText && !content.isEmpty()) {
        p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
        p.setFont(o.qfont);
        // The text is cut with an ellipsis to the object's width instead of wrapping.
        p.drawText(QRectF(r.left(), area.bottom(), r.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   fm.elidedText(content, Qt::ElideRight, r.width()));
    }
    paintFrame(p, o.frame, r);
}

void paintBarcode(QPainter &p, const ReportObjectDef &o, const QRectF &r, const QString &content)
{
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    p.save();
    // Unlike QR codes, barcodes turn with the object; the text strip sits below the bars in the
    // turned coordinates.
    const QRectF box = turnFor(p, r, o.rotation);
    const QFontMetricsF fm(o.qfont);
    QRectF bars = box;
    if (o.showText && !content.isEmpty())
        bars.setBottom(box.bottom() - fm.height());
    const ReportBarcode code = ReportBarcode::encode(content, o.barcodeType);
    if (!code.isNull())
        p.fillPath(code.path(bars), QColor(Qt::black));
    if (o.showText && !content.isEmpty()) {
        p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
        p.setFont(o.qfont);
        p.drawText(QRectF(box.left(), bars.bottom(), box.width(), fm.height()),
                   Qt::AlignHCenter | Qt::AlignTop, content);
    }
    p.restore();
    // The frame is drawn after restore(), so it follows the unturned rectangle.
    paintFrame(p, o.frame, r);
}

} // namespace

// The rectangle is moved by origin; each kind gets its own painter. Memo text and code content are
// evaluated against the context first.
void reportPaintObject(QPainter &p, const ReportObjectDef &o, const QPointF &origin,
                       const ReportTextContext &ctx)
{
    if (!o.visible)
        return;
    const QRectF r = o.rect.translated(origin);
    switch (o.kind) {
    case ReportObjectKind::Memo:
        paintMemo(p, o, r, o.text.evaluate(ctx, o.displayFormat));
        break;
    case ReportObjectKind::Line:
        paintLine(p, o, origin);
        break;
    case ReportObjectKind::Shape:
        paintShape(p, o, r);
        break;
    case ReportObjectKind::Picture:
        paintPicture(p, o, r);
        break;
    case ReportObjectKind::QrCode:
        paintQr(p, o, r, o.codeContent.evaluate(ctx));
        break;
    case ReportObjectKind::Barcode:
        paintBarcode(p, o, r, o.codeContent.evaluate(ctx));
        break;
    case ReportObjectKind::Unsupported:
        break;
    }
}

namespace {

// The page size is given in portrait dimensions plus an orientation, so 297x210 mm becomes 210x297
// in Landscape. Margins are zero, because the template places everything from the paper's corner.
QPageLayout pageLayoutFor(const QSizeF &mm)
{
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void applyPageLayout(QPagedPaintDevice &device, const QSizeF &mm)
{
    const QPageLayout layout = pageLayoutFor(mm);
    // The fallback sets only size and orientation and keeps the device's own margins.
    if (!device.setPageLayout(layout)) {
        // Printers refuse margins below their own; the paper is what matters (full page).
        device.setPageSize(layout.pageSize());
        device.setPageOrientation(layout.orientation());
    }
}

// Field names are merged case-insensitively; the first spelling seen is kept.
void collectFields(const QList<ReportObjectDef> &objects, QStringList *out)
{
    for (const ReportObjectDef &o : objects) {
        for (const QString &f : o.text.fields() + o.codeContent.fields())
            if (!out->contains(f, Qt::CaseInsensitive))
                out->append(f);
    }
}

} // namespace

// The template is parsed into pages once. The fields used by page-level and band objects are
// gathered for checkFields().
ReportRenderer::ReportRenderer(const ReportTemplate &tpl) : m_template(tpl)
{
    m_pages = m_template.pages(&m_templateWarnings);
    for (const ReportPageDef &page : m_pages) {
        collectFields(page.objects, &m_fields);
        for (const ReportBandDef &band : page.bands)
            collectFields(band.objects, &m_fields);
    }
}

// All template pages share one output list, laid out in template order. A negative row count
// counts as zero.
QList<ReportLaidPage> ReportRenderer::layout(int rowCount) const
{
    QList<ReportLaidPage> out;
    for (int i = 0; i < m_pages.size(); ++i)
        PageLayouter(m_pages.at(i), i, qMax(0, rowCount), &out).run();
    return out;
}

// Checks only the first row, on the rule that all rows share the same fields. Without rows there
// are no warnings.
void ReportRenderer::checkFields(const ReportRows &rows)
{
    m_renderWarnings.clear();
    if (rows.isEmpty())
        return;
    for (const QString &f : m_fields)
        if (!reportHasField(rows.first(), f))
            m_renderWarnings << QStringLiteral("Field tidak ada di data: %1").arg(f);
}

QStringList ReportRenderer::warnings() const
{
    return m_templateWarnings + m_renderWarnings;
}

// The clock comes from the running render, then from setNow(), then the current time, so a paint
// outside render() still has a time.
void ReportRenderer::paintPage(QPainter &p, const ReportRows &rows, const QList<ReportLaidPage> &pages,
                               int pageIndex)
{
    const ReportLaidPage &page = pages.at(pageIndex);
    const ReportPageDef &def = m_pages.at(page.pageDef);
    ReportTextContext ctx;
    ctx.page = pageIndex + 1;
    ctx.totalPages = int(pages.size());
    ctx.now = m_renderNow.isValid() ? m_renderNow : (m_now.isValid() ? m_now : QDateTime::currentDateTime());
    const double left = def.marginsMm.left() * reportPixelsPerMm;
    const double top = def.marginsMm.top() * reportPixelsPerMm;
    const double bandWidth = def.bandWidthPx();

    // Out-of-range or -1 rows give a null row instead of reading outside the list.
    auto rowAt = [&rows](int row) { return row >= 0 && row < rows.size() ? &rows.at(row) : nullptr; };
    int firstRow = -1;
    // Page-level objects show the first row placed on the page.
    for (const ReportPlacedBand &b : page.bands)
        if (b.row >= 0) {
            firstRow = b.row;
            break;
        }
    ctx.row = rowAt(firstRow);
    for (const ReportObjectDef &o : def.objects)
        reportPaintObject(p, o, QPointF(left, top), ctx);

    // placed.top already counts the top margin, so only the left margin is added here.
    for (const ReportPlacedBand &placed : page.bands) {
        const ReportBandDef &band = def.bands.at(placed.band);
        ctx.row = rowAt(placed.row);
        ctx.line = placed.line;
        const QRectF area(left, placed.top, bandWidth, band.height);
        if (band.fill.isValid())
            p.fillRect(area, band.fill);
        for (const ReportObjectDef &o : band.objects)
            reportPaintObject(p, o, area.topLeft(), ctx);
        // The band frame is drawn after the objects, so it lies on top of them.
        paintFrame(p, band.frame, area);
    }
}

int ReportRenderer::render(const ReportRows &rows, QPagedPaintDevice &device, const QString &openError)
{
    checkFields(rows);
    // Fixed once per render, so every page shows the same time.
    m_renderNow = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    const QList<ReportLaidPage> pages = layout(int(rows.size()));
    // The exception leaves m_renderNow set; it is only cleared after a full render.
    if (pages.isEmpty())
        throw Error(QStringLiteral("Template tidak mempunyai halaman"));
    // The paper is set before begin(), because the device opens its first page with the layout it
    // has then.
    applyPageLayout(device, pages.first().sizeMm);
    QPainter p;
    if (!p.begin(&device))
        throw Error(openError);
    // Template pixels are 96 per inch; a PDF writer at 600 DPI scales them by 6.25.
    const double sx = device.logicalDpiX() / 96.0;
    const double sy = device.logicalDpiY() / 96.0;
    for (int i = 0; i < pages.size(); ++i) {
        // A stop ends a print between pages; a PDF then never reaches its path.
        StopRequest::throwIfRequested();
        if (i > 0) {
            // The layout changes only when the paper differs, and it is set before newPage() so
            // the new page takes it.
            if (pages.at(i).sizeMm != pages.at(i - 1).sizeMm)
                applyPageLayout(device, pages.at(i).sizeMm);
            device.newPage();
        }
        p.save();
        p.scale(sx, sy);
        paintPage(p, rows, pages, i);
        p.restore();
        // Reported after a page is painted, with the count done so far and the total.
        if (m_pageProgress)
            m_pageProgress(i + 1, int(pages.size()));
    }
    p.end();
    m_renderNow = QDateTime();
    return int(pages.size());
}

int ReportRenderer::renderToPdf(const ReportRows &rows, const QString &pdfPath, const QString &title)
{
    // Written beside the target and moved into place when complete: a full disk or a stop while
    // rendering leaves an earlier PDF at that path as it was.
    OutputFile out(pdfPath, QStringLiteral("File PDF tidak dapat ditulis"));
    int pages = 0;
    {
        QPdfWriter writer(&out.device());
        // At 600 DPI each template pixel is drawn 6.25 device units wide.
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("pbb-import"));
        // Without a title, the template file's name without its extensions is used.
        writer.setTitle(title.isEmpty() ? QFileInfo(m_template.path()).completeBaseName() : title);
        pages = render(rows, writer, QStringLiteral("File PDF tidak dapat ditulis: %1").arg(pdfPath));
    }
    out.commit();
    return pages;
}

} // namespace pbb
