#pragma once

#include "reportrenderer.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace pbb {

/// The preview of a report over print rows: its pages with zoom and page navigation, printing
/// through the print dialog and export to a PDF file.
///
/// Toolbar actions (objectName): actPrint "Cetak", actExportPdf "Simpan PDF", actFirst,
/// actPrevious, actNext, actLast, actZoomIn, actZoomOut, actFitWidth, actFitPage, actClose;
/// the page number box edPage and the zoom box cbZoom.
///
/// Errors: exportPdf() and printOn() throw Error; the toolbar's print and export show the
/// error in a message box instead.
class ReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    ReportPreviewWindow(const ReportTemplate &tpl, const ReportRows &rows, QWidget *parent = nullptr);
    ~ReportPreviewWindow() override;

    int pageCount() const;
    /// 1-based.
    int currentPage() const;
    void setCurrentPage(int page);
    qreal zoomFactor() const;
    void setZoomFactor(qreal factor);

    /// Writes the report to a PDF file without asking; returns the page count.
    int exportPdf(const QString &path);
    /// Prints the report on a printer without a dialog; returns the page count.
    int printOn(QPrinter &printer);

    /// What the renderer could not paint as the template says (see ReportRenderer::warnings).
    QStringList warnings() const;
    ReportRenderer &renderer() { return *m_renderer; }

public slots:
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    /// Asks for the printer in the print dialog, then prints.
    void print();
    /// Asks for a file name, then exports.
    void exportPdfAsk();

private:
    void paint(QPrinter *printer);
    void syncControls();
    /// Runs `body`; a failure of any kind is shown instead of leaving the event loop.
    void showingFailure(const std::function<void()> &body);

    std::unique_ptr<ReportRenderer> m_renderer;
    ReportRows m_rows;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageTotal = nullptr;
    QComboBox *m_zoom = nullptr;
    QString m_paintError;
};

} // namespace pbb
