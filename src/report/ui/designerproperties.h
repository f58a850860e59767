#pragma once

#include "designerscene.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pbb {

/// The property editor of the designer: what is selected, in groups that show only where
/// they apply.
///
/// - One object: place and size in millimetres and in pixels (both boxes edit the same value).
/// - Memos: text with insertion of a print-row field (AKUN ... PBB_HTGX) at the cursor, the
///   field a memo is bound to, font, alignment and word wrap. QR codes: the source field or
///   text and the error level. Pictures: the image and how it fits. Shapes: the kind.
/// - Frame and fill for every object (for lines the frame is the line itself).
///   Style edits apply to all selected objects that have the property.
/// - A band: its height (the bands below it move along). Nothing selected: the page's paper
///   size and margins (the bands follow the printable width).
///
/// Every edit is a command of the document (runs of edits of one property merge into one
/// step). Widgets are named for tests: edLeftMm/edLeftPx, edTopMm/edTopPx, edWidthMm/edWidthPx,
/// edHeightMm/edHeightPx, edText, cbField, btInsertField, cbDataField, cbFontName,
/// edFontHeight, chBold, chItalic, chUnderline, cbHAlign, cbVAlign, chWordWrap, chFrameLeft,
/// chFrameRight, chFrameTop, chFrameBottom, edFrameWidth, btFrameColor, chFillNone,
/// btFillColor, cbQrField, edQrText, cbQrLevel, btLoadPicture, chStretched, chKeepAspect,
/// cbShape, edBandHeightMm, edBandHeightPx, edPaperWidth, edPaperHeight, edMarginLeft,
/// edMarginRight, edMarginTop, edMarginBottom.
class DesignerProperties : public QWidget
{
    Q_OBJECT

public:
    DesignerProperties(DesignerScene *scene, QWidget *parent = nullptr);
    ~DesignerProperties() override;
    /// Applies a value typed into a box and not yet confirmed with Enter or Tab, as leaving the
    /// box would. Called before anything reads or saves the document.
    void commitPending();

    /// Shows the current selection's values (called after every selection change and edit).
    void reload();
    /// The field expression the memo text gets for a field: [frxDBDataset1."NOP"].
    static QString fieldExpression(const QString &field);
    /// Inserts the field chosen in cbField at the text cursor of the memo text.
    void insertField();

private:
    struct LengthPair
    {
        QDoubleSpinBox *mm = nullptr;
        QDoubleSpinBox *px = nullptr;
    };

    QGroupBox *group(const QString &name, const QString &title);
    LengthPair lengthRow(QFormLayout *form, const QString &label, const QString &name);
    void setLength(const LengthPair &pair, double px);

    const ReportObjectDef *defOf(const ReportNode *node) const;
    // The parts of reload(), each for the group it fills.
    void showTitle(int selected, const ReportObjectDef *def, const ReportNode *band,
                   const ReportPageDef *page);
    void showMemoText();
    void showFont(const ReportObjectDef &memo);
    void showFrame(const ReportObjectDef &def);
    void showQrCode(const ReportNode *q);
    void showPage(const ReportPageDef &page);
    QList<const ReportNode *> selectedOf(ReportObjectKind kind) const;

    void apply(const QString &text, const QList<DesignerAttributeChange> &changes,
               int merge = DesignerDocument::MergeProperty);
    void editGeometry(const QString &attribute, double px);
    void editText();
    void editDataField(int index);
    enum FontPart { FontName, FontHeight, FontBold, FontItalic, FontUnderline };
    enum AlignPart { AlignHorizontal, AlignVertical, AlignWrap };
    /// Each edit changes one property of every selected object and leaves the others' own.
    void editFont(int part);
    void editAlignment(int part);
    /// side: a ReportFrame::Side bit, or 0 for the line width.
    void editFrame(int side);
    void pickColor(bool fill);
    void editFillNone(bool none);
    void editQrSource(int index);
    void editQrText();
    void editQrLevel(int index);
    void loadPicture();
    void editPictureFlags();
    void editShape(int index);
    void editBandHeight(double px);
    void editPage();

    DesignerScene *m_scene;
    DesignerDocument *m_doc;
    bool m_loading = false;
    const ReportNode *m_current = nullptr;

    QLabel *m_title = nullptr;
    QGroupBox *m_gbGeometry, *m_gbText, *m_gbFont, *m_gbFrame, *m_gbQr, *m_gbPicture, *m_gbShape, *m_gbBand,
        *m_gbPage;
    LengthPair m_left, m_top, m_width, m_height, m_bandHeight;
    QPlainTextEdit *m_text;
    QComboBox *m_field, *m_dataField;
    QPushButton *m_insertField;
    QComboBox *m_fontName;
    QString m_shownFontName; // what reload() put in m_fontName
    QDoubleSpinBox *m_fontHeight;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wordWrap;
    QComboBox *m_hAlign, *m_vAlign;
    QCheckBox *m_frameLeft, *m_frameRight, *m_frameTop, *m_frameBottom, *m_fillNone;
    QDoubleSpinBox *m_frameWidth;
    QPushButton *m_frameColor, *m_fillColor;
    QComboBox *m_qrField, *m_qrLevel;
    QLineEdit *m_qrText;
    QPushButton *m_loadPicture;
    QCheckBox *m_stretched, *m_keepAspect;
    QComboBox *m_shape;
    QDoubleSpinBox *m_paperWidth, *m_paperHeight, *m_marginLeft, *m_marginRight, *m_marginTop,
        *m_marginBottom;
};

} // namespace pbb
