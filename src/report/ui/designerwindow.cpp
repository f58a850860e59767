/*
 * Runs the template designer dialog, which edits one loaded DesignerDocument through a
 * DesignerScene drawn in a DesignerView, with a DesignerProperties panel for the selection. Every
 * edit made in the scene, the panel or the toolbar goes through the document's undo stack. The
 * document's changed signal restarts a short single-shot timer, so a burst of edits ends in one
 * render of the live preview. Adding, deleting, saving, the full preview and closing all first
 * call commitPending on the properties panel, so a value still being typed is in the document
 * before it is read. The scene, view and panel are built in buildUi and must be torn down before
 * the document they point at.
 */
#include "designerwindow.h"

#include "reportpreview.h"
#include "reportspecimen.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace pbb {

namespace {

// The live preview is painted at the template's own 96 dpi and shown smaller; the full
// preview has the zoom.
constexpr double previewShownScale = 0.6;
// The preview shows the first page: a few rows are plenty.
constexpr int previewRowLimit = 10;

// Adds a captioned action to the toolbar and names it, so callers can find it by objectName; an
// empty key sequence leaves the action with no shortcut.
QAction *toolAction(QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key = {})
{
    QAction *a = bar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

// Builds a detached node for a new object of the given kind, with its name and its place inside
// the parent band in template pixels. Numbers are written through the document's own number
// formatting, so they match the rest of the file.
ReportNode newObjectNode(TemplateDesigner::NewObject kind, const QString &name, const QPointF &at,
                         const DesignerDocument &doc)
{
    auto num = [&doc](double v) { return doc.formatNumber(v); };
    ReportNode n;
    // Each kind calls this once, so every new node has Name, Left, Top, Width and Height whatever
    // else it sets.
    auto place = [&](double w, double h) {
        n.setAttribute(QStringLiteral("Name"), name);
        n.setAttribute(QStringLiteral("Left"), num(at.x()));
        n.setAttribute(QStringLiteral("Top"), num(at.y()));
        n.setAttribute(QStringLiteral("Width"), num(w));
        n.setAttribute(QStringLiteral("Height"), num(h));
    };
    switch (kind) {
    case TemplateDesigner::NewObject::Memo:
        n.setName(QStringLiteral("TfrxMemoView"));
        place(150, 18.89765);
        n.setAttribute(QStringLiteral("Text"), QStringLiteral("Memo"));
        break;
    case TemplateDesigner::NewObject::Line:
        n.setName(QStringLiteral("TfrxLineView"));
        // A line is a zero-height object: only its width spans the band.
        place(150, 0);
        n.setAttribute(QStringLiteral("Color"), QStringLiteral("0"));
        n.setAttribute(QStringLiteral("Frame.Typ"), QStringLiteral("4"));
        break;
    case TemplateDesigner::NewObject::Shape:
        n.setName(QStringLiteral("TfrxShapeView"));
        place(100, 50);
        n.setAttribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        break;
    case TemplateDesigner::NewObject::Picture:
        n.setName(QStringLiteral("TfrxPictureView"));
        place(100, 100);
        n.setAttribute(QStringLiteral("Center"), QStringLiteral("True"));
        break;
    case TemplateDesigner::NewObject::QrCode:
        n.setName(QStringLiteral("TfrxBarcode2DView"));
        place(112, 112);
        n.setAttribute(QStringLiteral("BarType"), QStringLiteral("bcCodeQR"));
        n.setAttribute(QStringLiteral("BarProperties.Encoding"), QStringLiteral("qrAuto"));
        n.setAttribute(QStringLiteral("BarProperties.QuietZone"), QStringLiteral("4"));
        n.setAttribute(QStringLiteral("BarProperties.ErrorLevels"), QStringLiteral("ecM"));
        // The verification link is what a bill's QR code carries.
        n.setAttribute(QStringLiteral("DataField"), QStringLiteral("QR2CODE"));
        // Both data set attributes are set to the report's one data set, so the field named above
        // can be resolved.
        n.setAttribute(QStringLiteral("DataSet"), reportDataSetName());
        n.setAttribute(QStringLiteral("DataSetName"), reportDataSetName());
        n.setAttribute(QStringLiteral("ShowText"), QStringLiteral("False"));
        n.setAttribute(QStringLiteral("Zoom"), QStringLiteral("1"));
        break;
    }
    return n;
}

// Gives the base that freeObjectName turns into a name not yet used; the trailing return covers a
// value outside the listed enumerators.
QString namePrefix(TemplateDesigner::NewObject kind)
{
    switch (kind) {
    case TemplateDesigner::NewObject::Memo:
        return QStringLiteral("Memo");
    case TemplateDesigner::NewObject::Line:
        return QStringLiteral("Line");
    case TemplateDesigner::NewObject::Shape:
        return QStringLiteral("Shape");
    case TemplateDesigner::NewObject::Picture:
        return QStringLiteral("Picture");
    case TemplateDesigner::NewObject::QrCode:
        return QStringLiteral("Barcode2D");
    }
    return QStringLiteral("Object");
}

} // namespace

// Loads the template first (a failed load throws before any widget exists), then keeps at most
// previewRowLimit rows for the preview and adds one specimen row when none are given, so the
// preview always has data to lay out.
TemplateDesigner::TemplateDesigner(const QString &templatePath, const ReportRows &rows, QWidget *parent)
    : QDialog(parent), m_doc(DesignerDocument::load(templatePath))
{
    setObjectName(QStringLiteral("TemplateDesigner"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Fits a 1280x720 screen with its title bar and the desktop's panel; it can be maximised.
    resize(1200, 640);
    m_rows = rows.mid(0, previewRowLimit);
    if (m_rows.isEmpty())
        m_rows.append(reportSpecimenRow(1, true));

    // Each schedulePreview restarts this timer, so with a 150 ms interval three edits 50 ms apart
    // give one render, 150 ms after the last.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(150);
    connect(m_previewTimer, &QTimer::timeout, this, &TemplateDesigner::renderPreview);

    // The UI is built before the document's signals are connected, because schedulePreview and
    // updateTitle use the timer and widgets made there.
    buildUi();
    connect(m_doc.get(), &DesignerDocument::changed, this, &TemplateDesigner::schedulePreview);
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this, &TemplateDesigner::updateTitle);
    updateTitle();
    // Renders at once so the preview is filled when the dialog first appears, without waiting for
    // an edit.
    renderPreview();
}

// Members are destroyed after this body and QObject children only in the QDialog destructor after
// that, so without these deletes the scene and panel would outlive m_doc and still point at it.
TemplateDesigner::~TemplateDesigner()
{
    // The scene follows the document: take it down first, and the property boxes before the
    // scene they edit.
    delete m_properties;
    delete m_view;
    delete m_scene;
}

void TemplateDesigner::buildUi()
{
    m_scene = new DesignerScene(m_doc.get(), this);
    m_view = new DesignerView(m_scene, this);
    m_view->setObjectName(QStringLiteral("gvDesign"));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbDesigner"));
    QAction *actSave =
        toolAction(bar, QStringLiteral("actSave"), QStringLiteral("Simpan"), QKeySequence::Save);
    // Undo and redo keep their captions (what they would undo goes to the tooltip), so the
    // buttons keep their width and the toolbar does not move under the mouse.
    QUndoStack *stack = m_doc->undoStack();
    // Makes an undo or redo action tied to the stack: its enabled state starts from and follows
    // canUndo or canRedo, triggering it calls undo or redo, and only its tooltip shows the stack's
    // text, falling back to the bare caption when that text is empty.
    const auto stackAction = [this, bar, stack](const QString &name, const QString &caption, bool undo) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setEnabled(undo ? stack->canUndo() : stack->canRedo());
        connect(a, &QAction::triggered, stack, undo ? &QUndoStack::undo : &QUndoStack::redo);
        connect(stack, undo ? &QUndoStack::canUndoChanged : &QUndoStack::canRedoChanged, a,
                &QAction::setEnabled);
        connect(stack, undo ? &QUndoStack::undoTextChanged : &QUndoStack::redoTextChanged, a,
                [a, caption](const QString &text) {
                    a->setToolTip(text.isEmpty() ? caption : caption + QLatin1Char(' ') + text);
                });
        bar->addAction(a);
        return a;
    };
    QAction *actUndo = stackAction(QStringLiteral("actUndo"), QStringLiteral("Urungkan"), true);
    actUndo->setShortcut(QKeySequence::Undo);
    QAction *actRedo = stackAction(QStringLiteral("actRedo"), QStringLiteral("Ulangi"), false);
    // Redo answers both Ctrl+Y and the platform's own redo key.
    actRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo});
    bar->addSeparator();
    QAction *actMemo = toolAction(bar, QStringLiteral("actAddMemo"), QStringLiteral("Memo"));
    QAction *actLine = toolAction(bar, QStringLiteral("actAddLine"), QStringLiteral("Garis"));
    QAction *actShape = toolAction(bar, QStringLiteral("actAddShape"), QStringLiteral("Bentuk"));
    QAction *actPicture = toolAction(bar, QStringLiteral("actAddPicture"), QStringLiteral("Gambar"));
    QAction *actQr = toolAction(bar, QStringLiteral("actAddQr"), QStringLiteral("QR Code"));
    QAction *actDelete = toolAction(bar, QStringLiteral("actDelete"), QStringLiteral("Hapus"));
    bar->addSeparator();
    QAction *actPreview = toolAction(bar, QStringLiteral("actPreview"), QStringLiteral("Pratinjau"));
    QAction *actClose = toolAction(bar, QStringLiteral("actClose"), QStringLiteral("Tutup"));

    auto *bar2 = new QToolBar(this);
    bar2->setObjectName(QStringLiteral("tbLayout"));
    QAction *actLeft = toolAction(bar2, QStringLiteral("actAlignLeft"), QStringLiteral("Rata Kiri"));
    QAction *actRight = toolAction(bar2, QStringLiteral("actAlignRight"), QStringLiteral("Rata Kanan"));
    QAction *actTop = toolAction(bar2, QStringLiteral("actAlignTop"), QStringLiteral("Rata Atas"));
    QAction *actBottom = toolAction(bar2, QStringLiteral("actAlignBottom"), QStringLiteral("Rata Bawah"));
    QAction *actHCenter =
        toolAction(bar2, QStringLiteral("actAlignHCenter"), QStringLiteral("Tengah Mendatar"));
    QAction *actVCenter = toolAction(bar2, QStringLiteral("actAlignVCenter"), QStringLiteral("Tengah Tegak"));
    bar2->addSeparator();
    QAction *actSnap = toolAction(bar2, QStringLiteral("actSnap"), QStringLiteral("Snap ke Grid"));
    actSnap->setCheckable(true);
    // The snap and grid toggles and the grid step box start from the scene's current settings, so
    // toolbar and scene agree before any toggle.
    actSnap->setChecked(m_scene->snapToGrid());
    QAction *actGrid = toolAction(bar2, QStringLiteral("actGrid"), QStringLiteral("Tampilkan Grid"));
    actGrid->setCheckable(true);
    actGrid->setChecked(m_scene->showGrid());
    auto *grid = new QSpinBox(bar2);
    grid->setObjectName(QStringLiteral("edGrid"));
    // The grid step must be at least 1 px; its upper limit is 100 px.
    grid->setRange(1, 100);
    grid->setValue(int(m_scene->gridStep()));
    grid->setSuffix(QStringLiteral(" px"));
    grid->setToolTip(QStringLiteral("Jarak grid"));
    bar2->addWidget(grid);
    bar2->addSeparator();
    QAction *actZoomOut =
        toolAction(bar2, QStringLiteral("actZoomOut"), QStringLiteral("Perkecil"), QKeySequence::ZoomOut);
    QAction *actZoomIn =
        toolAction(bar2, QStringLiteral("actZoomIn"), QStringLiteral("Perbesar"), QKeySequence::ZoomIn);
    m_page = new QComboBox(bar2);
    m_page->setObjectName(QStringLiteral("cbPage"));
    // A page with no name is labelled by its position: the count is read before addItem, so the
    // third page becomes "Halaman 3". Combo index and page index in the document stay the same.
    for (const ReportPageDef &p : m_doc->pages())
        m_page->addItem(p.name.isEmpty() ? QStringLiteral("Halaman %1").arg(m_page->count() + 1) : p.name);
    bar2->addSeparator();
    bar2->addWidget(new QLabel(QStringLiteral(" Halaman: "), bar2));
    bar2->addWidget(m_page);

    m_properties = new DesignerProperties(m_scene, this);
    auto *propertyScroll = new QScrollArea(this);
    propertyScroll->setObjectName(QStringLiteral("saProperties"));
    propertyScroll->setWidgetResizable(true);
    propertyScroll->setWidget(m_properties);

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("lbPreview"));
    m_preview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_preview->setToolTip(QStringLiteral("Pratinjau halaman pertama; klik Pratinjau untuk tampilan penuh"));
    auto *previewScroll = new QScrollArea(this);
    previewScroll->setObjectName(QStringLiteral("saPreview"));
    previewScroll->setWidgetResizable(true);
    previewScroll->setWidget(m_preview);

    // The property panel takes three parts in five of the side column's height and the small
    // preview the other two; the design view gets three parts in four of the width.
    auto *side = new QSplitter(Qt::Vertical, this);
    side->addWidget(propertyScroll);
    side->addWidget(previewScroll);
    side->setStretchFactor(0, 3);
    side->setStretchFactor(1, 2);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_view);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    side->setMinimumWidth(340);
    split->setSizes({820, 380});

    auto *status = new QHBoxLayout;
    status->setContentsMargins(6, 2, 6, 2);
    m_position = new QLabel(this);
    m_position->setObjectName(QStringLiteral("lbPosition"));
    m_warnings = new QLabel(this);
    m_warnings->setObjectName(QStringLiteral("lbWarnings"));
    status->addWidget(m_position);
    status->addStretch(1);
    status->addWidget(m_warnings);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(bar2);
    layout->addWidget(split, 1);
    layout->addLayout(status);

    connect(actSave, &QAction::triggered, this, &TemplateDesigner::saveAndReport);
    connect(actMemo, &QAction::triggered, this, [this] { addObject(NewObject::Memo); });
    connect(actLine, &QAction::triggered, this, [this] { addObject(NewObject::Line); });
    connect(actShape, &QAction::triggered, this, [this] { addObject(NewObject::Shape); });
    // A new picture goes straight to the panel's load button. The undo index is read right after
    // the insertion; if loading changed nothing (the file dialog was cancelled), the index is the
    // same and the insertion is undone.
    connect(actPicture, &QAction::triggered, this, [this] {
        if (!addObject(NewObject::Picture))
            return;
        // A picture whose file dialog was cancelled is taken away again: nothing is added.
        const int added = m_doc->undoStack()->index();
        m_properties->findChild<QPushButton *>(QStringLiteral("btLoadPicture"))->click();
        if (m_doc->undoStack()->index() == added)
            m_doc->undoStack()->undo();
    });
    connect(actQr, &QAction::triggered, this, [this] { addObject(NewObject::QrCode); });
    connect(actDelete, &QAction::triggered, this, &TemplateDesigner::deleteSelection);
    connect(m_view, &DesignerView::deleteRequested, this, &TemplateDesigner::deleteSelection);
    connect(actPreview, &QAction::triggered, this, &TemplateDesigner::openFullPreview);
    connect(actClose, &QAction::triggered, this, &TemplateDesigner::reject);
    using Align = DesignerScene::Align;
    connect(actLeft, &QAction::triggered, this, [this] { m_scene->alignSelection(Align::Left); });
    connect(actRight, &QAction::triggered, this, [this] { m_scene->alignSelection(Align::Right); });
    connect(actTop, &QAction::triggered, this, [this] { m_scene->alignSelection(Align::Top); });
    connect(actBottom, &QAction::triggered, this, [this] { m_scene->alignSelection(Align::Bottom); });
    connect(actHCenter, &QAction::triggered, this, [this] { m_scene->alignSelection(Align::HCenter); });
    connect(actVCenter, &QAction::triggered, this, [this] { m_scene->alignSelection(Align::VCenter); });
    connect(actSnap, &QAction::toggled, this, [this](bool on) { m_scene->setSnapToGrid(on); });
    connect(actGrid, &QAction::toggled, this, [this](bool on) { m_scene->setShowGrid(on); });
    connect(grid, &QSpinBox::valueChanged, this, [this](int px) { m_scene->setGridStep(px); });
    // Each zoom step multiplies or divides by 1.25, so in then out returns to the same zoom.
    connect(actZoomIn, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    connect(actZoomOut, &QAction::triggered, this, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    // Switching pages changes no document data, so the preview is scheduled here by hand to show
    // the newly chosen page.
    connect(m_page, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_scene->setPageIndex(index);
        schedulePreview();
    });
    connect(m_view, &DesignerView::mousePositionMm, this, [this](const QPointF &mm) {
        m_position->setText(QStringLiteral("%1 ; %2 mm").arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1));
    });
    m_view->setFocus();
}

// Runs its body only on the first show; later shows (after being hidden) keep wherever the user
// had scrolled.
void TemplateDesigner::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Start at the top of the paper with the band captions in sight.
    if (const DesignerPageItem *page = m_scene->pageItem()) {
        const QRectF paper = page->paperRect();
        m_view->centerOn(paper.center().x(), paper.top());
        m_view->ensureVisible(
            QRectF(paper.left() - DesignerBandItem::captionWidth - 8, paper.top() - 10, 1, 1));
    }
}

// Called on each clean-state change of the undo stack, so the " *" appears on the first edit and
// goes when undo returns to the saved state or a save makes it clean.
void TemplateDesigner::updateTitle()
{
    setWindowTitle(QStringLiteral("Desain Template - %1%2")
                       .arg(QFileInfo(m_doc->path()).fileName(),
                            m_doc->isModified() ? QStringLiteral(" *") : QString()));
}

// Marks the preview stale so previewImage can render it at once instead of waiting for the timer.
void TemplateDesigner::schedulePreview()
{
    m_previewDirty = true;
    m_previewTimer->start();
}

// Stops the timer and clears the stale flag first, so a render asked for directly makes the
// pending timed one redundant. The warnings label shows only their count, with the full list in
// its tooltip.
void TemplateDesigner::renderPreview()
{
    m_previewTimer->stop();
    m_previewDirty = false;
    const QStringList warnings = m_doc->warnings();
    m_warnings->setText(warnings.isEmpty() ? QString()
                                           : QStringLiteral("%1 peringatan").arg(warnings.size()));
    m_warnings->setToolTip(warnings.join(QLatin1Char('\n')));

    ReportRenderer renderer(m_doc->reportTemplate());
    // The template is laid out for the kept rows; the preview then picks the first laid page that
    // comes from the page chosen in the combo box.
    const QList<ReportLaidPage> pages = renderer.layout(int(m_rows.size()));
    // The first laid page of the page being designed.
    int index = -1;
    for (int i = 0; i < pages.size() && index < 0; ++i)
        if (pages.at(i).pageDef == m_scene->pageIndex())
            index = i;
    // When the chosen page lays out to nothing, the stored image is cleared too, so previewImage
    // returns a null image.
    if (index < 0) {
        m_previewImage = QImage();
        m_preview->setPixmap(QPixmap());
        m_preview->setText(QStringLiteral("(tidak ada halaman)"));
        return;
    }
    const QSizeF px = pages.at(index).sizeMm * reportPixelsPerMm;
    // The image is sized in template pixels from the page size in millimetres, and never below
    // 1x1, so a zero-size page still gives a valid image to paint on.
    QImage image(px.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                         QPainter::SmoothPixmapTransform);
        renderer.paintPage(p, m_rows, pages, index);
    }
    // The full-size image is kept for previewImage; the label only shows a copy scaled to 0.6 of
    // its width, so a 794 px wide page is shown 476 px wide (794 x 0.6 = 476.4, rounded).
    m_previewImage = image;
    m_preview->setPixmap(QPixmap::fromImage(
        image.scaledToWidth(qMax(1, qRound(image.width() * previewShownScale)), Qt::SmoothTransformation)));
}

// Renders synchronously only when an edit has not yet reached the preview; otherwise returns the
// last image unchanged.
QImage TemplateDesigner::previewImage()
{
    if (m_previewDirty)
        renderPreview();
    return m_previewImage;
}

const ReportNode *TemplateDesigner::addObject(NewObject kind)
{
    // The pending property edit is committed first so it becomes its own undo step before the
    // insertion.
    m_properties->commitPending();
    const ReportPageDef *page = m_scene->pageDef();
    if (!page)
        return nullptr;
    const ReportNode *parent = m_scene->selectedBand();
    if (!parent) {
        const QList<const ReportNode *> selected = m_scene->selectedNodes();
        if (!selected.isEmpty())
            parent = m_scene->bandOf(selected.first());
    }
    // The parent is picked in order: the selected band, the band of the first selected object, the
    // first master data band, the first band of the page, and finally the page itself. The height
    // of whichever band was picked is then looked up in the page's band list.
    double bandHeight = 0;
    if (!parent) {
        for (const ReportBandDef &b : page->bands)
            if (!parent && b.kind == ReportBandKind::MasterData)
                parent = b.node;
        if (!parent && !page->bands.isEmpty())
            parent = page->bands.first().node;
    }
    for (const ReportBandDef &b : page->bands)
        if (b.node == parent)
            bandHeight = b.height;
    // With no band at all the object goes on the page, and the usable height is the page height
    // less the top and bottom margins converted to pixels.
    if (!parent) {
        parent = page->node;
        bandHeight =
            page->heightPx() - (page->marginsMm.top() + page->marginsMm.bottom()) * reportPixelsPerMm;
    }

    // Where the user is looking, inside the band and on the grid.
    const QPointF origin = m_scene->bandOrigin(parent == page->node ? nullptr : parent);
    // The viewport's centre in scene coordinates, made relative to the parent's origin, is where
    // the new object is centred.
    const QPointF centre = m_view->mapToScene(m_view->viewport()->rect().center()) - origin;
    // This footprint only places the object; the node's own width and height come from
    // newObjectNode.
    const QSizeF size = kind == NewObject::QrCode ? QSizeF(112, 112) : QSizeF(150, 50);
    // The centred top-left corner is snapped, then kept inside the band. For example, a centre 40
    // px down a 60 px band with a 50 px footprint gives 15, which the bound cuts to 60 - 50 = 10;
    // when the band is smaller than the footprint the upper bound becomes 0 and the object starts
    // at the band's edge.
    const double x = qBound(0.0, m_scene->snapped(centre.x() - size.width() / 2),
                            qMax(0.0, page->bandWidthPx() - size.width()));
    const double y =
        qBound(0.0, m_scene->snapped(centre.y() - size.height() / 2), qMax(0.0, bandHeight - size.height()));

    const QString name = m_doc->freeObjectName(namePrefix(kind));
    const ReportNode node = newObjectNode(kind, name, QPointF(x, y), *m_doc);
    // The insertion is one undo step named after the object, appended at the end of the parent's
    // children (-1); the returned pointer is the node now held by the document.
    const ReportNode *added = m_doc->insertNode(QStringLiteral("Tambah %1").arg(name), parent, -1, node);
    m_scene->selectNodes({added});
    m_view->setFocus();
    return added;
}

// Does nothing when nothing is selected. One object gives an undo step named after it; several
// give one step naming their count.
void TemplateDesigner::deleteSelection()
{
    m_properties->commitPending();
    const QList<const ReportNode *> nodes = m_scene->selectedNodes();
    if (nodes.isEmpty())
        return;
    m_doc->removeNodes(nodes.size() == 1 ? QStringLiteral("Hapus %1").arg(nodes.first()->objectName())
                                         : QStringLiteral("Hapus %1 objek").arg(nodes.size()),
                       nodes);
}

// Saving may throw; the title is only updated when it returns normally, and the clean-state signal
// also updates it.
void TemplateDesigner::save()
{
    m_properties->commitPending();
    m_doc->save();
    updateTitle();
}

// Reports a failed save in a message box instead of throwing and returns whether the save
// succeeded, so reject can keep the dialog open after a failure.
bool TemplateDesigner::saveAndReport()
{
    try {
        save();
        return true;
    } catch (const Error &e) {
        QMessageBox::critical(this, QStringLiteral("Simpan Template"), e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(this, QStringLiteral("Simpan Template"), QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void TemplateDesigner::openFullPreview()
{
    m_properties->commitPending();
    // The full preview is modal and gets the document's current template and the same preview
    // rows, so it shows unsaved edits.
    ReportPreviewWindow preview(m_doc->reportTemplate(), m_rows, this);
    preview.exec();
}

// Close, Escape and the window's close button all come here. With unsaved edits, Cancel keeps the
// dialog open, Save closes it only when saving succeeds, and Discard closes it without saving.
void TemplateDesigner::reject()
{
    // A value still in its box is a change the user expects to keep (or to be asked about).
    m_properties->commitPending();
    if (m_doc->isModified()) {
        const auto answer = QMessageBox::question(
            this, QStringLiteral("Desain Template"),
            QStringLiteral("Template %1 sudah diubah.\rSimpan perubahan?")
                .arg(QFileInfo(m_doc->path()).fileName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !saveAndReport()))
            return;
    }
    QDialog::reject();
}

} // namespace pbb
