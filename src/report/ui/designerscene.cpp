/*
 * Builds the report template's page editor as a Qt graphics scene. A page item draws the paper and
 * margins, band items draw each band's area, grid and caption, and object items paint each
 * template object through the report renderer and handle selecting, moving and resizing. The scene
 * mirrors the document's current page: each document change either updates the items in place or,
 * when the band or object list differs, rebuilds them all. Mouse moves run item → scene
 * (beginDrag, dragBy, endDrag) and reach the document only on release, as one command. Keyboard
 * nudges, resizes and alignment also end in DesignerDocument::setAttributes, and the view pushes
 * its zoom into the scene so handles and pick margins keep their screen size.
 */
#include "designerscene.h"

#include "reportrenderer.h"

#include <QApplication>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace pbb {

namespace {

// Differences at or below this count as zero, so rounding noise never produces an attribute
// change.
constexpr double numberTolerance = 1e-7;

bool isLine(const ReportObjectDef &def)
{
    return def.kind == ReportObjectKind::Line;
}

QString kindCaption(const ReportBandDef &band)
{
    // The caption is the element name with a leading "Tfrx" stripped, e.g. "TfrxHeader" shows as
    // "Header"; other names pass through unchanged.
    QString element = band.element;
    if (element.startsWith(QLatin1String("Tfrx")))
        element = element.mid(4);
    return element;
}

// The grid lines of an area, thinned out so that they stay at least a few screen pixels apart.
void paintGrid(QPainter *p, const QRectF &area, double step, double zoom)
{
    // With a zero or negative step the doubling loop below could never end.
    if (step <= 0)
        return;
    // Doubles the step until lines are at least 5 screen pixels apart: step 4 at zoom 0.5 is 2 px,
    // so it becomes 8 (4 px), then 16 (8 px).
    while (step * zoom < 5)
        step *= 2;
    QPen pen(QColor(214, 222, 235));
    // Width 0 is a cosmetic pen: one device pixel at any zoom.
    pen.setWidthF(0);
    p->setPen(pen);
    // Lines start one step inside the area and stop just short of its far edge, so none overlays
    // the dashed border; the 1e-6 absorbs accumulated floating error.
    for (double x = area.left() + step; x < area.right() - 1e-6; x += step)
        p->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (double y = area.top() + step; y < area.bottom() - 1e-6; y += step)
        p->drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
}

} // namespace

// --- page -------------------------------------------------------------------------------------

DesignerPageItem::DesignerPageItem(DesignerScene *scene) : m_scene(scene)
{
    // Presses on the paper are not taken, so they fall through to the view and start a rubber
    // band.
    setAcceptedMouseButtons(Qt::NoButton);
    // Below the bands (-10) and the objects (0, or 1 when selected).
    setZValue(-20);
}

void DesignerPageItem::setPage(const ReportPageDef &page)
{
    // Must precede the change of m_paper, because boundingRect is derived from it.
    prepareGeometryChange();
    m_paper = QRectF(0, 0, page.widthPx(), page.heightPx());
    // Margins are kept in millimetres and converted to scene pixels here.
    const QMarginsF m = page.marginsMm * reportPixelsPerMm;
    m_printable = m_paper.marginsRemoved(m);
    update();
}

QRectF DesignerPageItem::boundingRect() const
{
    // The extra 4 units cover the shadow painted 3 units right and down.
    return m_paper.adjusted(0, 0, 4, 4);
}

void DesignerPageItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    p->fillRect(m_paper.translated(3, 3), QColor(120, 120, 120));
    p->fillRect(m_paper, Qt::white);
    QPen margin(QColor(120, 160, 220));
    margin.setStyle(Qt::DashLine);
    margin.setWidthF(0);
    p->setPen(margin);
    p->setBrush(Qt::NoBrush);
    p->drawRect(m_printable);
}

// --- band -------------------------------------------------------------------------------------

DesignerBandItem::DesignerBandItem(DesignerScene *scene, const ReportBandDef &band, const QRectF &area)
    : m_scene(scene), m_node(band.node)
{
    setFlag(ItemIsSelectable);
    setZValue(-10);
    setBand(band, area);
}

void DesignerBandItem::setBand(const ReportBandDef &band, const QRectF &area)
{
    prepareGeometryChange();
    m_node = band.node;
    // An unnamed band shows only its kind; a named one shows the name on the first line and the
    // kind below.
    m_caption = band.name.isEmpty() ? kindCaption(band) : band.name + QLatin1Char('\n') + kindCaption(band);
    m_area = area;
    update();
}

QRectF DesignerBandItem::captionRect() const
{
    // The caption sits left of the paper at negative x, with an 8-unit gap, and is at least 30
    // high so a very short band still shows a readable label.
    return QRectF(-captionWidth - 8, m_area.top(), captionWidth, qMax(m_area.height(), 30.0));
}

QRectF DesignerBandItem::boundingRect() const
{
    // One unit of slack for the border pen.
    return m_area.united(captionRect()).adjusted(-1, -1, 1, 1);
}

QPainterPath DesignerBandItem::shape() const
{
    // Only the caption is hit-testable; with the view's IntersectsItemShape mode a rubber band
    // therefore selects a band only when it touches its caption.
    QPainterPath path;
    path.addRect(captionRect());
    return path;
}

void DesignerBandItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    p->fillRect(m_area, QColor(247, 250, 255));
    if (m_scene->showGrid())
        paintGrid(p, m_area, m_scene->gridStep(), m_scene->zoom());
    QPen border(isSelected() ? QColor(40, 90, 200) : QColor(160, 170, 190));
    border.setStyle(Qt::DashLine);
    border.setWidthF(0);
    p->setPen(border);
    p->setBrush(Qt::NoBrush);
    p->drawRect(m_area);

    const QRectF cap = captionRect();
    // A selected band's caption is drawn inverted, blue with white text.
    p->fillRect(cap, isSelected() ? QColor(40, 90, 200) : QColor(226, 232, 244));
    p->setPen(isSelected() ? Qt::white : QColor(40, 50, 70));
    QFont f = p->font();
    f.setPixelSize(11);
    p->setFont(f);
    p->drawText(cap.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

// --- object -----------------------------------------------------------------------------------

DesignerObjectItem::DesignerObjectItem(DesignerScene *scene, const ReportObjectDef &def,
                                       const QPointF &origin)
    : m_scene(scene)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setDef(def, origin);
}

void DesignerObjectItem::setDef(const ReportObjectDef &def, const QPointF &origin)
{
    prepareGeometryChange();
    m_def = def;
    m_origin = origin;
    // The item sits at the object's top-left in scene coordinates (band origin plus the
    // band-relative rect), so its local coordinates start at 0,0.
    setPos(origin + def.rect.topLeft());
    update();
}

void DesignerObjectItem::zoomChanged()
{
    // Only announces new geometry: boundingRect and shape read the current zoom and selection, so
    // the scene must query them again.
    prepareGeometryChange();
}

QRectF DesignerObjectItem::localRect() const
{
    // Normalised so a rect with negative width or height still yields a positive box for painting,
    // hit tests and handles.
    return QRectF(0, 0, m_def.rect.width(), m_def.rect.height()).normalized();
}

QRectF DesignerObjectItem::sceneRectOfObject() const
{
    // For a negative width the normalised local rect starts left of 0, so the result still covers
    // the object's real extent.
    return localRect().translated(m_origin + m_def.rect.topLeft());
}

double DesignerObjectItem::handleSize() const
{
    // Seven screen pixels in scene units: zoom 2 gives 3.5, which the view scales back to 7 px;
    // the 0.05 floor avoids dividing by zero.
    return 7.0 / qMax(0.05, m_scene->zoom());
}

bool DesignerObjectItem::showsHandles() const
{
    // Handles show only on a sole selection; several selected objects can be moved but not
    // resized.
    return isSelected() && m_scene->selectedObjectItems().size() == 1;
}

QRectF DesignerObjectItem::handleRect(int handle) const
{
    const QRectF r = localRect();
    const double s = handleSize();
    QPointF c;
    // Handles run clockwise from the top-left corner (0); the default case is 7, the middle of the
    // left edge.
    switch (handle) {
    case 0:
        c = r.topLeft();
        break;
    case 1:
        c = QPointF(r.center().x(), r.top());
        break;
    case 2:
        c = r.topRight();
        break;
    case 3:
        c = QPointF(r.right(), r.center().y());
        break;
    case 4:
        c = r.bottomRight();
        break;
    case 5:
        c = QPointF(r.center().x(), r.bottom());
        break;
    case 6:
        c = r.bottomLeft();
        break;
    default:
        c = QPointF(r.left(), r.center().y());
        break;
    }
    // A square of side s centred on the chosen point.
    return QRectF(c.x() - s / 2, c.y() - s / 2, s, s);
}

int DesignerObjectItem::handleAt(const QPointF &pos) const
{
    if (!showsHandles())
        return -1;
    // Corners first: on a flat line the middle handles lie on top of them.
    for (int h : {0, 2, 4, 6, 1, 3, 5, 7})
        if (handleRect(h).contains(pos))
            return h;
    return -1;
}

QRectF DesignerObjectItem::boundingRect() const
{
    // Enough margin for the half of each handle outside the rect, plus pen width.
    const double m = handleSize() + 2;
    return localRect().adjusted(-m, -m, m, m);
}

QPainterPath DesignerObjectItem::shape() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // the handles overlap the outline
    // Three screen pixels of slack on every side, so a flat line (height 0) can still be clicked:
    // at zoom 1 its hit area is 6 units tall.
    const double pick = 3.0 / qMax(0.05, m_scene->zoom());
    path.addRect(localRect().adjusted(-pick, -pick, pick, pick));
    if (showsHandles())
        for (int h = 0; h < 8; ++h)
            path.addRect(handleRect(h));
    return path;
}

void DesignerObjectItem::paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = localRect();
    // save/restore keeps the renderer's pen, brush, font and transform from leaking into the
    // outlines drawn below.
    p->save();
    // Hidden objects and unsupported kinds never reach the renderer.
    const bool painted = m_def.visible && m_def.kind != ReportObjectKind::Unsupported;
    if (painted) {
        ReportTextContext ctx;
        ctx.showSource = true;
        // The offset cancels the rect's top-left, which the item's position already carries.
        reportPaintObject(*p, m_def, -m_def.rect.topLeft(), ctx);
    }
    p->restore();

    // What the paper does not show: the bounds of frameless objects and what is not painted.
    QPen outline(QColor(170, 170, 170));
    outline.setStyle(Qt::DotLine);
    outline.setWidthF(0);
    p->setBrush(Qt::NoBrush);
    // Unpainted objects get a red box with name and element, so they can still be found and
    // selected.
    if (!painted) {
        outline.setColor(QColor(200, 80, 80));
        p->setPen(outline);
        p->drawRect(r);
        QFont f = p->font();
        f.setPixelSize(10);
        p->setFont(f);
        p->drawText(r.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    m_def.name + QLatin1Char(' ') + m_def.element);
    } else if (!isLine(m_def) && m_def.frame.typ != 15) {
        p->setPen(outline);
        p->drawRect(r);
    }

    // The selection outline is drawn over whatever the renderer painted.
    if (isSelected()) {
        QPen sel(QColor(30, 90, 220));
        sel.setStyle(Qt::DashLine);
        sel.setWidthF(0);
        p->setPen(sel);
        p->drawRect(r);
        if (showsHandles()) {
            p->setPen(QPen(QColor(30, 90, 220), 0));
            p->setBrush(Qt::white);
            for (int h = 0; h < 8; ++h)
                p->drawRect(handleRect(h));
        }
    }
}

void DesignerObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Reset on every press, so no state from an earlier gesture survives.
    m_mode = Mode::None;
    m_dragging = false;
    if (event->button() != Qt::LeftButton) {
        // An ignored press leaves the item without the mouse grab, so it gets no move or release
        // events for this press.
        event->ignore();
        return;
    }
    m_pressScene = event->scenePos();
    // event->pos() is in item coordinates, the same space as handleRect.
    m_handle = handleAt(event->pos());
    if (m_handle >= 0) {
        m_mode = Mode::Resize;
        // A resize always starts from a positive-sized rect; each move recomputes from it.
        m_startRect = m_def.rect.normalized();
        // The selection stays as it is: handles exist only on the single selected item.
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // Ctrl toggles this object and starts no drag; with mode None, later moves and the release
        // do nothing.
        setSelected(!isSelected());
        return;
    }
    // Lets the release tell a click on an already-selected object from the click that selected it.
    m_pressedSelected = isSelected();
    if (!isSelected()) {
        // A plain click on an unselected object replaces the whole selection.
        scene()->clearSelection();
        setSelected(true);
    }
    m_mode = Mode::Move;
    // Records the start positions of every selected item, this one included.
    m_scene->beginDrag();
}

void DesignerObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // The delta is measured from the press, not the last event, so each move recomputes positions
    // and errors do not accumulate.
    const QPointF delta = event->scenePos() - m_pressScene;
    if (m_mode == Mode::Move) {
        if (!m_dragging) {
            // The drag threshold is in screen pixels: scene distance times zoom. With a 10-px
            // threshold at zoom 2, a 5-unit move starts the drag.
            if (std::hypot(delta.x(), delta.y()) * m_scene->zoom() < QApplication::startDragDistance())
                return;
            m_dragging = true;
        }
        m_scene->dragBy(this, delta);
    } else if (m_mode == Mode::Resize) {
        m_dragging = true;
        QRectF r = m_startRect;
        // Lines may become flat (0); other objects keep at least 1 unit.
        const double minSize = isLine(m_def) ? 0 : 1;
        // Each moved edge is snapped, then clamped so it cannot cross the opposite edge: with left
        // 10, right 50, grid 4, dragging handle 7 by +45 snaps to 56 and is clamped to 49.
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            r.setLeft(qMin(m_scene->snapped(m_startRect.left() + delta.x()), r.right() - minSize));
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            r.setRight(qMax(m_scene->snapped(m_startRect.right() + delta.x()), r.left() + minSize));
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            r.setTop(qMin(m_scene->snapped(m_startRect.top() + delta.y()), r.bottom() - minSize));
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            r.setBottom(qMax(m_scene->snapped(m_startRect.bottom() + delta.y()), r.top() + minSize));
        // Must precede the rect change, since boundingRect and shape derive from m_def.rect.
        prepareGeometryChange();
        m_def.rect = r;
        // Only the item changes while dragging; the document is written on release.
        setPos(m_origin + r.topLeft());
        update();
    }
}

void DesignerObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The mode is read and cleared before anything reaches the document.
    const Mode mode = m_mode;
    m_mode = Mode::None;
    if (mode == Mode::Move) {
        if (m_dragging) {
            // The whole group move becomes a single command.
            m_scene->endDrag();
        } else if (m_pressedSelected && !(event->modifiers() & Qt::ControlModifier)) {
            // A click on one of several selected objects keeps only that one.
            scene()->clearSelection();
            setSelected(true);
        }
    } else if (mode == Mode::Resize && m_dragging) {
        // All four edges are compared with the model and written as one command.
        m_scene->setObjectRect(node(), m_def.rect, QStringLiteral("Ubah ukuran %1").arg(m_def.name));
    }
    m_dragging = false;
}

void DesignerObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    // Diagonal cursors for the corners, vertical for the top and bottom middles, horizontal for
    // the side middles, and a move cursor elsewhere on the item.
    switch (handleAt(event->pos())) {
    case 0:
    case 4:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case 2:
    case 6:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case 1:
    case 5:
        setCursor(Qt::SizeVerCursor);
        break;
    case 3:
    case 7:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        setCursor(Qt::SizeAllCursor);
        break;
    }
}

QVariant DesignerObjectItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSelectedHasChanged) {
        prepareGeometryChange(); // the handles come and go
        // A selected object stays on top, so its handles can be grabbed where others overlap it.
        setZValue(isSelected() ? 1 : 0);
    }
    return QGraphicsItem::itemChange(change, value);
}

// --- scene ------------------------------------------------------------------------------------

DesignerScene::DesignerScene(DesignerDocument *doc, QObject *parent) : QGraphicsScene(parent), m_doc(doc)
{
    // No spatial index: item geometry changes constantly with drags, zoom and selection, so
    // lookups scan the item list instead.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    connect(this, &QGraphicsScene::selectionChanged, this, [this] {
        // Skipped during rebuild and selectNodes, which emit selectedNodesChanged once themselves
        // when done.
        if (m_rebuilding)
            return;
        // Handles show only on a single selection: the others' shapes change.
        for (DesignerObjectItem *item : m_objects)
            if (item->isSelected())
                item->zoomChanged();
        emit selectedNodesChanged();
    });
    // Every document change reaches refresh with its structural flag.
    connect(doc, &DesignerDocument::changed, this, &DesignerScene::refresh);
    rebuild();
}

DesignerScene::~DesignerScene()
{
    // Items go before the lists that name them: nothing may react to their removal.
    blockSignals(true);
    clear();
}

void DesignerScene::setPageIndex(int index)
{
    // Reselecting the current page keeps the items and the selection.
    if (index == m_page)
        return;
    m_page = index;
    rebuild();
}

const ReportPageDef *DesignerScene::pageDef() const
{
    const auto &pages = m_doc->pages();
    if (pages.isEmpty())
        return nullptr;
    // Clamped, so an index beyond the last page shows the last page.
    return &pages.at(qBound(0, m_page, int(pages.size()) - 1));
}

QPointF DesignerScene::bandOrigin(const ReportNode *band) const
{
    const ReportPageDef *page = pageDef();
    if (!page)
        return {};
    const QPointF printable(page->marginsMm.left() * reportPixelsPerMm,
                            page->marginsMm.top() * reportPixelsPerMm);
    if (!band)
        return printable;
    // Band tops are relative to the printable area; an unknown band falls back to that area's
    // corner.
    for (const ReportBandDef &b : page->bands)
        if (b.node == band)
            return printable + QPointF(0, b.top);
    return printable;
}

void DesignerScene::rebuild()
{
    // Keeps the selectionChanged lambda quiet while selected items are deleted.
    m_rebuilding = true;
    // Its keys are items about to be deleted.
    m_dragStart.clear();
    // clear() deletes every item, so the lists that name them are emptied next.
    clear();
    m_bands.clear();
    m_objects.clear();
    m_byNode.clear();
    m_pageItem = nullptr;
    const ReportPageDef *page = pageDef();
    if (page) {
        m_pageItem = new DesignerPageItem(this);
        m_pageItem->setPage(*page);
        addItem(m_pageItem);
        const QPointF printable = bandOrigin(nullptr);
        // Page-level objects come first, then each band followed by its objects; refresh matches
        // items to the model by this exact order.
        for (const ReportObjectDef &o : page->objects) {
            auto *item = new DesignerObjectItem(this, o, printable);
            addItem(item);
            m_objects.append(item);
            m_byNode.insert(o.node, item);
        }
        for (const ReportBandDef &b : page->bands) {
            const QPointF origin = printable + QPointF(0, b.top);
            // Each band is as wide as the page's band width and as tall as the band.
            auto *band = new DesignerBandItem(this, b, QRectF(origin, QSizeF(page->bandWidthPx(), b.height)));
            addItem(band);
            m_bands.append(band);
            for (const ReportObjectDef &o : b.objects) {
                auto *item = new DesignerObjectItem(this, o, origin);
                addItem(item);
                m_objects.append(item);
                m_byNode.insert(o.node, item);
            }
        }
    }
    updateSceneRect();
    m_rebuilding = false;
    // A rebuild drops the selection, so listeners are told once.
    emit selectedNodesChanged();
}

void DesignerScene::updateSceneRect()
{
    // At least 100×100 from the origin, grown to every item (captions extend to negative x) plus
    // 20 units of padding.
    QRectF r(0, 0, 100, 100);
    for (QGraphicsItem *item : items())
        r = r.united(item->sceneBoundingRect());
    setSceneRect(r.adjusted(-20, -20, 20, 20));
}

void DesignerScene::refresh(bool structural)
{
    // A structural change always rebuilds, by treating the page as absent.
    const ReportPageDef *page = structural ? nullptr : pageDef();
    bool same = page != nullptr && m_pageItem != nullptr && page->bands.size() == m_bands.size();
    if (same) {
        int n = 0;
        for (const ReportObjectDef &o : page->objects)
            same = same && n < m_objects.size() && m_objects.at(n++)->node() == o.node;
        for (int b = 0; same && b < page->bands.size(); ++b) {
            same = m_bands.at(b)->node() == page->bands.at(b).node;
            for (const ReportObjectDef &o : page->bands.at(b).objects)
                same = same && n < m_objects.size() && m_objects.at(n++)->node() == o.node;
        }
        // Leftover items also mean the structure changed.
        same = same && n == m_objects.size();
    }
    if (!same) {
        rebuild();
        return;
    }
    // Updating in place keeps the items, and with them the selection.
    m_pageItem->setPage(*page);
    const QPointF printable = bandOrigin(nullptr);
    int n = 0;
    for (const ReportObjectDef &o : page->objects)
        m_objects.at(n++)->setDef(o, printable);
    for (int b = 0; b < page->bands.size(); ++b) {
        const ReportBandDef &band = page->bands.at(b);
        const QPointF origin = printable + QPointF(0, band.top);
        m_bands.at(b)->setBand(band, QRectF(origin, QSizeF(page->bandWidthPx(), band.height)));
        for (const ReportObjectDef &o : band.objects)
            m_objects.at(n++)->setDef(o, origin);
    }
    updateSceneRect();
    emit selectedNodesChanged();
}

void DesignerScene::setGridStep(double px)
{
    // The 0.5 floor keeps both snapping and grid painting away from zero or negative steps.
    m_grid = qMax(0.5, px);
    update();
}

void DesignerScene::setShowGrid(bool on)
{
    m_showGrid = on;
    update();
}

double DesignerScene::snapped(double v) const
{
    if (!m_snap || m_grid <= 0)
        return v;
    // Rounds to the nearest multiple: with grid 4, 13.9 → 12, 14 → 16 (halves round away from
    // zero), 14.1 → 16.
    return std::round(v / m_grid) * m_grid;
}

void DesignerScene::setZoom(double zoom)
{
    // Not clamped here; DesignerView::setZoom clamps before calling.
    m_zoom = zoom;
    for (DesignerObjectItem *item : m_objects)
        item->zoomChanged();
    update();
}

DesignerObjectItem *DesignerScene::itemFor(const ReportNode *node) const
{
    // Null for a node that has no object item.
    return m_byNode.value(node);
}

QList<DesignerObjectItem *> DesignerScene::selectedObjectItems() const
{
    QList<DesignerObjectItem *> out;
    for (DesignerObjectItem *item : m_objects)
        if (item->isSelected())
            out.append(item);
    return out;
}

QList<const ReportNode *> DesignerScene::selectedNodes() const
{
    QList<const ReportNode *> out;
    for (DesignerObjectItem *item : selectedObjectItems())
        out.append(item->node());
    return out;
}

const ReportNode *DesignerScene::selectedBand() const
{
    // Objects take precedence: with any object selected there is no selected band.
    if (!selectedObjectItems().isEmpty())
        return nullptr;
    for (DesignerBandItem *band : m_bands)
        if (band->isSelected())
            return band->node();
    return nullptr;
}

void DesignerScene::selectNodes(const QList<const ReportNode *> &nodes)
{
    // One signal at the end instead of one per setSelected.
    m_rebuilding = true;
    clearSelection();
    for (const ReportNode *n : nodes) {
        // A node may match an object, a band, or nothing; unmatched nodes are ignored.
        if (DesignerObjectItem *item = itemFor(n))
            item->setSelected(true);
        for (DesignerBandItem *band : m_bands)
            if (band->node() == n)
                band->setSelected(true);
    }
    m_rebuilding = false;
    // Every object is re-measured, since handles may have appeared or disappeared on any of them.
    for (DesignerObjectItem *item : m_objects)
        item->zoomChanged();
    emit selectedNodesChanged();
}

const ReportNode *DesignerScene::bandOf(const ReportNode *object) const
{
    // The parent is returned only when it is a band shown on this page; page-level objects give
    // null.
    const ReportNode *parent = object ? object->parent() : nullptr;
    for (DesignerBandItem *band : m_bands)
        if (band->node() == parent)
            return parent;
    return nullptr;
}

void DesignerScene::moveSelection(double dx, double dy, int merge)
{
    QList<DesignerAttributeChange> changes;
    for (DesignerObjectItem *item : selectedObjectItems()) {
        const ReportNode *n = item->node();
        // Each axis is written only when it moves, from the model's value rather than the item's
        // position.
        if (std::fabs(dx) > numberTolerance)
            changes.append(
                {n, QStringLiteral("Left"), m_doc->formatNumber(n->number(QStringLiteral("Left")) + dx)});
        if (std::fabs(dy) > numberTolerance)
            changes.append(
                {n, QStringLiteral("Top"), m_doc->formatNumber(n->number(QStringLiteral("Top")) + dy)});
    }
    // One call for all objects, so the move is one command; `merge` lets repeated nudges join it.
    m_doc->setAttributes(QStringLiteral("Pindah objek"), changes, merge);
}

void DesignerScene::resizeSelection(double dw, double dh, int merge)
{
    QList<DesignerAttributeChange> changes;
    for (DesignerObjectItem *item : selectedObjectItems()) {
        const ReportNode *n = item->node();
        // Same minimum sizes as the mouse resize.
        const double minSize = isLine(item->def()) ? 0 : 1;
        if (std::fabs(dw) > numberTolerance) {
            // Clamped: width 3 with dw -5 gives max(1, -2) = 1.
            const double w = qMax(minSize, n->number(QStringLiteral("Width")) + dw);
            changes.append({n, QStringLiteral("Width"), m_doc->formatNumber(w)});
        }
        if (std::fabs(dh) > numberTolerance) {
            const double h = qMax(minSize, n->number(QStringLiteral("Height")) + dh);
            changes.append({n, QStringLiteral("Height"), m_doc->formatNumber(h)});
        }
    }
    m_doc->setAttributes(QStringLiteral("Ubah ukuran objek"), changes, merge);
}

void DesignerScene::alignSelection(Align align)
{
    const QList<DesignerObjectItem *> items = selectedObjectItems();
    if (items.isEmpty())
        return;
    // Several objects line up with the outermost one; a single object with its band.
    QRectF target;
    // A single object aligns to its band's area; a page-level object aligns to the printable area,
    // whose height is page height minus top and bottom margins.
    if (items.size() == 1) {
        const ReportPageDef *page = pageDef();
        const ReportNode *band = bandOf(items.first()->node());
        double height = 0;
        if (page) {
            for (const ReportBandDef &b : page->bands)
                if (b.node == band)
                    height = b.height;
            if (!band)
                height =
                    page->heightPx() - (page->marginsMm.top() + page->marginsMm.bottom()) * reportPixelsPerMm;
        }
        target = QRectF(bandOrigin(band), QSizeF(page ? page->bandWidthPx() : 0, height));
    } else {
        // Several objects align to their joint bounding box, so Left moves each to the leftmost
        // edge among them.
        for (DesignerObjectItem *item : items)
            target = target.isNull() ? item->sceneRectOfObject() : target.united(item->sceneRectOfObject());
    }
    QList<DesignerAttributeChange> changes;
    for (DesignerObjectItem *item : items) {
        // Both rects are in scene coordinates; the difference is added to Left/Top unchanged. E.g.
        // target left 120, object at 150: dx -30, so Left 40 becomes 10.
        const QRectF r = item->sceneRectOfObject();
        double dx = 0, dy = 0;
        switch (align) {
        case Align::Left:
            dx = target.left() - r.left();
            break;
        case Align::Right:
            dx = target.right() - r.right();
            break;
        case Align::Top:
            dy = target.top() - r.top();
            break;
        case Align::Bottom:
            dy = target.bottom() - r.bottom();
            break;
        case Align::HCenter:
            dx = target.center().x() - r.center().x();
            break;
        case Align::VCenter:
            dy = target.center().y() - r.center().y();
            break;
        }
        const ReportNode *n = item->node();
        if (std::fabs(dx) > numberTolerance)
            changes.append(
                {n, QStringLiteral("Left"), m_doc->formatNumber(n->number(QStringLiteral("Left")) + dx)});
        if (std::fabs(dy) > numberTolerance)
            changes.append(
                {n, QStringLiteral("Top"), m_doc->formatNumber(n->number(QStringLiteral("Top")) + dy)});
    }
    m_doc->setAttributes(QStringLiteral("Ratakan objek"), changes);
}

void DesignerScene::setObjectRect(const ReportNode *node, const QRectF &rect, const QString &text)
{
    QList<DesignerAttributeChange> changes;
    // Only values that differ from the model are written.
    const std::pair<const char *, double> values[] = {
        {"Left", rect.left()}, {"Top", rect.top()}, {"Width", rect.width()}, {"Height", rect.height()}};
    for (const auto &[name, value] : values) {
        const QString attr = QLatin1String(name);
        if (std::fabs(node->number(attr) - value) > numberTolerance)
            changes.append({node, attr, m_doc->formatNumber(value)});
    }
    if (!m_doc->setAttributes(text, changes))
        refresh(false); // put a dragged outline back where the model has it
}

void DesignerScene::beginDrag()
{
    // Keyed by item with its position at press.
    m_dragStart.clear();
    m_dragDelta = QPointF();
    for (DesignerObjectItem *item : selectedObjectItems())
        m_dragStart.insert(item, item->pos());
}

void DesignerScene::dragBy(DesignerObjectItem *grabbed, const QPointF &delta)
{
    // An item that was not selected at beginDrag cannot drive the group.
    if (!m_dragStart.contains(grabbed))
        return;
    // The grabbed object lands on the grid; the others keep their distance to it.
    const QPointF start = m_dragStart.value(grabbed) - grabbed->origin();
    // Band coordinates: start x 10, delta 7, grid 4 gives 17 → 16, so dragDelta is 6 and every
    // item moves by 6.
    const QPointF target(snapped(start.x() + delta.x()), snapped(start.y() + delta.y()));
    // Kept for endDrag, which writes it to the document.
    m_dragDelta = target - start;
    for (auto it = m_dragStart.cbegin(); it != m_dragStart.cend(); ++it)
        it.key()->setPos(it.value() + m_dragDelta);
}

void DesignerScene::endDrag()
{
    // Copied before the drag state is reset.
    const QPointF delta = m_dragDelta;
    m_dragStart.clear();
    m_dragDelta = QPointF();
    // A net zero move has no command to write, so refresh puts the items back where the model has
    // them; otherwise one command moves them all.
    if (delta.isNull())
        refresh(false);
    else
        moveSelection(delta.x(), delta.y());
}

// --- view -------------------------------------------------------------------------------------

DesignerView::DesignerView(DesignerScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent), m_scene(scene)
{
    // Presses no item takes (paper, band area) start a rubber band.
    setDragMode(QGraphicsView::RubberBandDrag);
    // Selection goes by shape: bands through their caption, objects through their pick area.
    setRubberBandSelectionMode(Qt::IntersectsItemShape);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setBackgroundBrush(QColor(150, 154, 160));
    setFocusPolicy(Qt::StrongFocus);
    // Without a pressed button move events still arrive, so the position signal keeps updating.
    setMouseTracking(true);
}

void DesignerView::setZoom(double zoom)
{
    // Limited to a quarter up to eight times.
    m_zoom = qBound(0.25, zoom, 8.0);
    // The transform is replaced, so the scale is absolute, not cumulative.
    setTransform(QTransform::fromScale(m_zoom, m_zoom));
    // Handles and pick margins follow the new scale.
    m_scene->setZoom(m_zoom);
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    case Qt::Key_Delete:
        // Delete acts only on objects; a selected band alone passes the key to the base view.
        if (!m_scene->selectedObjectItems().isEmpty()) {
            emit deleteRequested();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape clears any selection, bands included.
        if (!m_scene->selectedItems().isEmpty()) {
            m_scene->clearSelection();
            return;
        }
        break;
    default:
        break;
    }
    if ((dx != 0 || dy != 0) && !m_scene->selectedObjectItems().isEmpty()) {
        // One unit, or a grid step with Ctrl; Shift resizes instead of moving. Ctrl+Shift+Right
        // with grid 4 widens by 4.
        const double step = (event->modifiers() & Qt::ControlModifier) ? m_scene->gridStep() : 1;
        if (event->modifiers() & Qt::ShiftModifier)
            m_scene->resizeSelection(dx * step, dy * step, DesignerDocument::MergeNudge);
        else
            m_scene->moveSelection(dx * step, dy * step, DesignerDocument::MergeNudge);
        return;
    }
    // Other keys, and arrows with nothing selected, go to the base view.
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the wheel direction counts: each step multiplies or divides by 1.15, so two steps
        // up from 1 give 1.3225.
        setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.15 : 1 / 1.15));
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void DesignerView::mouseMoveEvent(QMouseEvent *event)
{
    // Viewport → scene → millimetres; the scene origin is the paper's top-left corner.
    emit mousePositionMm(mapToScene(event->position().toPoint()) / reportPixelsPerMm);
    QGraphicsView::mouseMoveEvent(event);
}

} // namespace pbb
