/*
 * Shows a rendered report in a print preview widget, with page navigation, zoom, printing and PDF
 * export. The renderer and a high-resolution printer are owned by the window; the preview widget
 * asks for pages through paint, which draws them on that printer. After each navigation or zoom
 * change syncControls copies the widget's current page, page count and zoom back into the toolbar
 * boxes. Printing and export go through showingFailure so errors appear as message boxes.
 */
#include "reportpreview.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace pbb {

namespace {

// Like the designer's helper, but every caller passes a key; an empty one sets no shortcut.
QAction *toolAction(QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key)
{
    QAction *a = bar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

} // namespace

ReportPreviewWindow::ReportPreviewWindow(const ReportTemplate &tpl, const ReportRows &rows, QWidget *parent)
    : QDialog(parent), m_renderer(std::make_unique<ReportRenderer>(tpl)), m_rows(rows),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreviewWindow"));
    setWindowTitle(QStringLiteral("Pratinjau Cetak"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 700);
    // The template's file name without its extension names the document for printing and is the
    // default PDF name.
    m_printer->setDocName(QFileInfo(tpl.path()).completeBaseName());

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    QAction *actPrint =
        toolAction(bar, QStringLiteral("actPrint"), QStringLiteral("Cetak"), QKeySequence::Print);
    QAction *actExport =
        toolAction(bar, QStringLiteral("actExportPdf"), QStringLiteral("Simpan PDF"), QKeySequence::Save);
    bar->addSeparator();
    QAction *actFirst = toolAction(bar, QStringLiteral("actFirst"), QStringLiteral("|<"),
                                   QKeySequence(Qt::CTRL | Qt::Key_Home));
    QAction *actPrevious =
        toolAction(bar, QStringLiteral("actPrevious"), QStringLiteral("<"), QKeySequence(Qt::Key_PageUp));
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("edPage"));
    m_page->setMinimum(1);
    m_page->setAccelerated(true);
    bar->addWidget(m_page);
    m_pageTotal = new QLabel(bar);
    m_pageTotal->setObjectName(QStringLiteral("lbPages"));
    bar->addWidget(m_pageTotal);
    QAction *actNext =
        toolAction(bar, QStringLiteral("actNext"), QStringLiteral(">"), QKeySequence(Qt::Key_PageDown));
    QAction *actLast = toolAction(bar, QStringLiteral("actLast"), QStringLiteral(">|"),
                                  QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    QAction *actZoomOut =
        toolAction(bar, QStringLiteral("actZoomOut"), QStringLiteral("Perkecil"), QKeySequence::ZoomOut);
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cbZoom"));
    m_zoom->setEditable(true);
    // Each preset keeps its percent as item data, so choosing one does not have to parse the text.
    for (int z : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z);
    bar->addWidget(m_zoom);
    QAction *actZoomIn =
        toolAction(bar, QStringLiteral("actZoomIn"), QStringLiteral("Perbesar"), QKeySequence::ZoomIn);
    QAction *actFitWidth =
        toolAction(bar, QStringLiteral("actFitWidth"), QStringLiteral("Lebar Halaman"), {});
    QAction *actFitPage = toolAction(bar, QStringLiteral("actFitPage"), QStringLiteral("Satu Halaman"), {});
    bar->addSeparator();
    QAction *actClose =
        toolAction(bar, QStringLiteral("actClose"), QStringLiteral("Tutup"), QKeySequence(Qt::Key_Escape));

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("pvReport"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewWindow::paint);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewWindow::syncControls);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    connect(actPrint, &QAction::triggered, this, &ReportPreviewWindow::print);
    connect(actExport, &QAction::triggered, this, &ReportPreviewWindow::exportPdfAsk);
    connect(actFirst, &QAction::triggered, this, [this] { setCurrentPage(1); });
    connect(actPrevious, &QAction::triggered, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] { setCurrentPage(pageCount()); });
    connect(actZoomIn, &QAction::triggered, this, &ReportPreviewWindow::zoomIn);
    connect(actZoomOut, &QAction::triggered, this, &ReportPreviewWindow::zoomOut);
    connect(actFitWidth, &QAction::triggered, this, &ReportPreviewWindow::fitWidth);
    connect(actFitPage, &QAction::triggered, this, &ReportPreviewWindow::fitPage);
    connect(actClose, &QAction::triggered, this, &QDialog::accept);
    // Only moves the widget when the number differs from its current page, so a value that already
    // matches is not sent back.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page != m_view->currentPage())
            m_view->setCurrentPage(page);
    });
    // Typed zoom text is read as a percent with any "%" removed: "150 %" becomes 1.5. Text that
    // does not parse, zero or a negative value is ignored.
    connect(m_zoom->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        QString t = m_zoom->currentText();
        t.remove(QLatin1Char('%'));
        bool ok = false;
        const double percent = t.trimmed().toDouble(&ok);
        if (ok && percent > 0)
            setZoomFactor(percent / 100.0);
    });
    connect(m_zoom, &QComboBox::activated, this,
            [this](int index) { setZoomFactor(m_zoom->itemData(index).toInt() / 100.0); });

    // Lays out the pages once, fits them to the width, then fills the toolbar from the result.
    m_view->updatePreview();
    m_view->fitToWidth();
    syncControls();
}

// m_printer and m_renderer are members and go after this body, while the zoom box and page box are
// children that live until the QDialog destructor runs later.
ReportPreviewWindow::~ReportPreviewWindow()
{
    // The zoom box outlives this body: when it is destroyed with the keyboard focus (as after
    // "Simpan PDF") it reports editing finished, and the handler would reach a preview whose
    // printer and renderer are already gone. Cut it off first, then take the preview down while
    // its printer still exists.
    m_zoom->lineEdit()->disconnect(this);
    m_zoom->disconnect(this);
    m_page->disconnect(this);
    m_view->disconnect(this);
    delete m_view;
    m_view = nullptr;
}

// Called by the preview widget whenever it needs the pages drawn. An Error is kept for warnings()
// instead of escaping into the widget's paint request; the message from the previous paint is
// cleared first.
void ReportPreviewWindow::paint(QPrinter *printer)
{
    m_paintError.clear();
    try {
        m_renderer->print(m_rows, *printer);
    } catch (const Error &e) {
        m_paintError = e.message();
    }
}

void ReportPreviewWindow::showingFailure(const std::function<void()> &body)
{
    try {
        body();
    } catch (const Error &e) {
        QMessageBox::critical(this, windowTitle(), e.message());
    } catch (const std::exception &e) {
        QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(e.what()));
    }
}

// Signals are blocked so setting the page box does not loop back into setCurrentPage. The box's
// range never drops below 1, while the total label shows the real count, which may be 0.
void ReportPreviewWindow::syncControls()
{
    const int pages = m_view->pageCount();
    m_page->blockSignals(true);
    m_page->setMaximum(qMax(1, pages));
    m_page->setValue(qMax(1, m_view->currentPage()));
    m_page->blockSignals(false);
    m_pageTotal->setText(QStringLiteral(" / %1 ").arg(pages));
    m_zoom->setEditText(QStringLiteral("%1%").arg(qRound(m_view->zoomFactor() * 100)));
}

int ReportPreviewWindow::pageCount() const
{
    return m_view->pageCount();
}

int ReportPreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

// Clamps to the pages that exist: with 5 pages, 7 becomes 5 and 0 becomes 1.
void ReportPreviewWindow::setCurrentPage(int page)
{
    m_view->setCurrentPage(qBound(1, page, qMax(1, pageCount())));
    syncControls();
}

qreal ReportPreviewWindow::zoomFactor() const
{
    return m_view->zoomFactor();
}

// The zoom is kept between 5% and 1000%.
void ReportPreviewWindow::setZoomFactor(qreal factor)
{
    m_view->setZoomFactor(qBound(0.05, factor, 10.0));
    syncControls();
}

void ReportPreviewWindow::zoomIn()
{
    m_view->zoomIn();
    syncControls();
}

void ReportPreviewWindow::zoomOut()
{
    m_view->zoomOut();
    syncControls();
}

void ReportPreviewWindow::fitWidth()
{
    m_view->fitToWidth();
    syncControls();
}

void ReportPreviewWindow::fitPage()
{
    m_view->fitInView();
    syncControls();
}

int ReportPreviewWindow::exportPdf(const QString &path)
{
    return m_renderer->renderToPdf(m_rows, path, m_printer->docName());
}

int ReportPreviewWindow::printOn(QPrinter &printer)
{
    return m_renderer->print(m_rows, printer);
}

// The error from the last paint, if any, comes before the renderer's own warnings.
QStringList ReportPreviewWindow::warnings() const
{
    QStringList w = m_renderer->warnings();
    if (!m_paintError.isEmpty())
        w.prepend(m_paintError);
    return w;
}

// Prints on a separate printer so choices made in the print dialog leave the preview's printer as
// it was; only the document name is carried over. A cancelled dialog prints nothing.
void ReportPreviewWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_printer->docName());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Cetak"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    showingFailure([&] { printOn(printer); });
}

// Suggests "laporan.pdf" when the document has no name; a cancelled save dialog returns an empty
// path and nothing is exported.
void ReportPreviewWindow::exportPdfAsk()
{
    const QString name = m_printer->docName().isEmpty() ? QStringLiteral("laporan") : m_printer->docName();
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Simpan PDF"), name + QStringLiteral(".pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    showingFailure([&] { exportPdf(path); });
}

} // namespace pbb
