#pragma once

#include "designerproperties.h"
#include "reportrenderer.h"

#include <QDialog>
#include <QImage>
#include <memory>

class QLabel;
class QSpinBox;
class QTimer;
class QComboBox;

namespace pbb {

/// The report template designer: the page to scale with its margins and bands, every object
/// as an item to select, move and resize (mouse, arrow keys, snap grid, alignment), the
/// property editor, adding and deleting objects, undo and redo, a live preview of the first
/// page over the given print rows (one specimen row when there are none), and saving back to
/// the template's own file with the previous file kept as NAME.FR3.bak beside it.
///
/// Toolbar actions (objectName): actSave, actUndo, actRedo, actAddMemo, actAddLine,
/// actAddShape, actAddPicture, actAddQr, actDelete, actAlignLeft, actAlignRight, actAlignTop,
/// actAlignBottom, actAlignHCenter, actAlignVCenter, actSnap, actGrid, actZoomIn, actZoomOut,
/// actPreview, actClose; the grid step box edGrid, the page box cbPage, the live preview
/// lbPreview.
///
/// Errors: the constructor throws ReportTemplateMissing or Error when the template cannot be
/// loaded; save() throws Error (the toolbar's save shows it in a message box instead).
class TemplateDesigner : public QDialog
{
    Q_OBJECT

public:
    enum class NewObject { Memo, Line, Shape, Picture, QrCode };

    TemplateDesigner(const QString &templatePath, const ReportRows &rows = {}, QWidget *parent = nullptr);
    ~TemplateDesigner() override;

    DesignerDocument *document() const { return m_doc.get(); }
    DesignerScene *scene() const { return m_scene; }
    DesignerView *view() const { return m_view; }
    DesignerProperties *properties() const { return m_properties; }

    /// The rows the live preview shows: the first given print rows, or one specimen row.
    const ReportRows &previewRows() const { return m_rows; }
    /// The live preview of the first page as it is now, at 96 dpi (one pixel per template
    /// pixel); rendered at once when an edit is still waiting for it.
    QImage previewImage();

    /// Adds an object to the selected band (the band of the selected object, else the first
    /// data band, else the page), selects it and returns it.
    const ReportNode *addObject(NewObject kind);
    void deleteSelection();
    void save();

public slots:
    /// Closing with unsaved edits asks whether to save them.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void updateTitle();
    void schedulePreview();
    void renderPreview();
    bool saveAndReport();
    void openFullPreview();

    std::unique_ptr<DesignerDocument> m_doc;
    ReportRows m_rows;
    DesignerScene *m_scene = nullptr;
    DesignerView *m_view = nullptr;
    DesignerProperties *m_properties = nullptr;
    QLabel *m_preview = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_warnings = nullptr;
    QComboBox *m_page = nullptr;
    QTimer *m_previewTimer = nullptr;
    QImage m_previewImage;
    bool m_previewDirty = true;
    bool m_shown = false;
};

} // namespace pbb
