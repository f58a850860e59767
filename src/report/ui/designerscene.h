#pragma once

#include "designerdocument.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>

namespace pbb {

class DesignerScene;

/// The paper of the page being designed: its size, its margins and a shadow.
class DesignerPageItem : public QGraphicsItem
{
public:
    explicit DesignerPageItem(DesignerScene *scene);
    void setPage(const ReportPageDef &page);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    QRectF paperRect() const { return m_paper; }
    QRectF printableRect() const { return m_printable; }

private:
    DesignerScene *m_scene;
    QRectF m_paper;
    QRectF m_printable;
};

/// A band: its area on the paper (drawn with the snap grid) and its caption beside the paper.
/// Only the caption takes clicks, so that a drag over the band starts a rubber band.
class DesignerBandItem : public QGraphicsItem
{
public:
    static constexpr double captionWidth = 110;
    static constexpr int Type = UserType + 2;

    DesignerBandItem(DesignerScene *scene, const ReportBandDef &band, const QRectF &area);
    int type() const override { return Type; }
    void setBand(const ReportBandDef &band, const QRectF &area);
    const ReportNode *node() const { return m_node; }
    QRectF area() const { return m_area; }
    QRectF captionRect() const;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    DesignerScene *m_scene;
    const ReportNode *m_node;
    QString m_caption;
    QRectF m_area; // scene coordinates; the item itself sits at the origin
};

/// One object of the template (memo, line, shape, picture, QR code, barcode or anything else):
/// painted as the renderer paints it (texts as written), selected, moved with the mouse (all
/// selected objects together) and resized by its handles when it is the only one selected.
/// Moves and resizes become undoable commands when the mouse is released.
class DesignerObjectItem : public QGraphicsItem
{
public:
    static constexpr int Type = UserType + 1;

    DesignerObjectItem(DesignerScene *scene, const ReportObjectDef &def, const QPointF &origin);
    int type() const override { return Type; }
    void setDef(const ReportObjectDef &def, const QPointF &origin);
    /// The handles keep their size on screen: the geometry follows the view's scale.
    void zoomChanged();
    const ReportObjectDef &def() const { return m_def; }
    const ReportNode *node() const { return m_def.node; }
    /// The band's (or printable area's) top-left corner, scene coordinates.
    QPointF origin() const { return m_origin; }
    /// The object's rectangle in scene coordinates (normalised for lines).
    QRectF sceneRectOfObject() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    /// Handle index under a point in item coordinates: 0..7 clockwise from the top-left, -1 none.
    int handleAt(const QPointF &pos) const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    enum class Mode { None, Move, Resize };
    QRectF localRect() const;
    QRectF handleRect(int handle) const;
    double handleSize() const;
    bool showsHandles() const;

    DesignerScene *m_scene;
    ReportObjectDef m_def;
    QPointF m_origin;
    Mode m_mode = Mode::None;
    bool m_dragging = false;
    bool m_pressedSelected = false;
    int m_handle = -1;
    QPointF m_pressScene;
    QRectF m_startRect;
};

/// The page being designed as a graphics scene: one unit is one template pixel (96 per inch),
/// the paper's top-left corner is at the origin. Follows the document: after every change the
/// items are updated in place, or rebuilt when objects were added or removed.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT

public:
    enum class Align { Left, Right, Top, Bottom, HCenter, VCenter };

    explicit DesignerScene(DesignerDocument *doc, QObject *parent = nullptr);
    ~DesignerScene() override;

    DesignerDocument *document() const { return m_doc; }
    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    /// The page shown, null when the template has none.
    const ReportPageDef *pageDef() const;
    DesignerPageItem *pageItem() const { return m_pageItem; }

    void rebuild();
    void refresh(bool structural);

    // --- grid ---------------------------------------------------------------------------------
    double gridStep() const { return m_grid; }
    void setGridStep(double px);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool on);
    /// v rounded to the grid when snapping is on.
    double snapped(double v) const;
    /// View scale, for handles of a constant size on screen.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    // --- selection ----------------------------------------------------------------------------
    QList<DesignerObjectItem *> objectItems() const { return m_objects; }
    QList<DesignerBandItem *> bandItems() const { return m_bands; }
    DesignerObjectItem *itemFor(const ReportNode *node) const;
    QList<DesignerObjectItem *> selectedObjectItems() const;
    /// Selected objects in file order.
    QList<const ReportNode *> selectedNodes() const;
    /// The selected band, or null (also when objects are selected).
    const ReportNode *selectedBand() const;
    void selectNodes(const QList<const ReportNode *> &nodes);
    /// The band an object lies in (its parent when that is a band), or null for page objects.
    const ReportNode *bandOf(const ReportNode *object) const;
    /// The top-left corner of a band in scene coordinates (the printable area for null).
    QPointF bandOrigin(const ReportNode *band) const;

    // --- edits ----------------------------------------------------------------------------------
    /// Moves the selected objects by dx, dy pixels (one command; runs of nudges merge).
    void moveSelection(double dx, double dy, int merge = DesignerDocument::NoMerge);
    /// Changes the width and height of the selected objects (not below 0 for lines, 1 otherwise).
    void resizeSelection(double dw, double dh, int merge = DesignerDocument::NoMerge);
    void alignSelection(Align align);
    /// Writes a new rectangle (band coordinates) of one object.
    void setObjectRect(const ReportNode *node, const QRectF &rect, const QString &text);

    // Called by the items while the mouse drags them.
    void beginDrag();
    void dragBy(DesignerObjectItem *grabbed, const QPointF &delta);
    void endDrag();

signals:
    void selectedNodesChanged();

private:
    void updateSceneRect();

    DesignerDocument *m_doc;
    int m_page = 0;
    DesignerPageItem *m_pageItem = nullptr;
    QList<DesignerBandItem *> m_bands;
    QList<DesignerObjectItem *> m_objects;
    QHash<const ReportNode *, DesignerObjectItem *> m_byNode;
    QHash<DesignerObjectItem *, QPointF> m_dragStart;
    QPointF m_dragDelta;
    double m_grid = 4;
    bool m_snap = true;
    bool m_showGrid = true;
    double m_zoom = 1;
    bool m_rebuilding = false;
};

/// The view of the design scene: rubber-band selection, Ctrl+click, zoom, and the keyboard:
/// arrows move the selection by one pixel (Ctrl: one grid step), Shift+arrows resize it,
/// Delete removes it.
class DesignerView : public QGraphicsView
{
    Q_OBJECT

public:
    DesignerView(DesignerScene *scene, QWidget *parent = nullptr);
    DesignerScene *designerScene() const { return m_scene; }
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

signals:
    void deleteRequested();
    /// The mouse position over the paper, in millimetres from its top-left corner.
    void mousePositionMm(const QPointF &mm);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    DesignerScene *m_scene;
    double m_zoom = 1;
};

} // namespace pbb
