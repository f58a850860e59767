#pragma once

#include "reporttemplate.h"

#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace pbb {

/// The rows a report prints: one QVariantMap per print row, field name -> value (texts as a
/// rule; numbers and dates are shown with the configured separators and date format).
using ReportRows = QList<QVariantMap>;

/// One band placed on an output page.
struct ReportPlacedBand
{
    int band = -1;  ///< index into ReportPageDef::bands
    double top = 0; ///< pixels from the paper's top edge
    int row = -1;   ///< the print row the band shows (the current row for non-data bands), -1: none
    int line = 0;   ///< data bands: 1-based number of the row in its band
};

/// One output page: which template page it comes from, its paper and its bands.
struct ReportLaidPage
{
    int pageDef = 0;
    QSizeF sizeMm;
    QList<ReportPlacedBand> bands;
};

/// Lays a template out over print rows and paints it on a PDF file, a printer or any painter.
///
/// Bands are stacked down each page: the report title on the first page, the page header on
/// every page, the header of a data band, the data band once per print row (data set
/// frxDBDataset1, or RowCount times when it has none), each followed by its child band, the
/// footer, the report summary, and the page footer at the foot of every page. A band that does
/// not fit above the page footer starts a new page; a page with EndlessHeight grows instead.
/// Band heights are fixed (memo text never stretches a band), so the page count is known
/// before painting and [TotalPages#] is exact.
///
/// Painting works in template pixels (96 per inch) on a painter scaled by resolution / 96.
/// All calls belong to the thread that owns the template (the UI thread in the program).
///
/// Errors: renderToPdf(), print() and printTo() throw Error when the file or printer cannot
/// be opened. Nothing in the template itself is fatal: see warnings().
class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportTemplate &tpl);
    ReportRenderer(const ReportRenderer &) = delete;
    ReportRenderer &operator=(const ReportRenderer &) = delete;

    const ReportTemplate &reportTemplate() const { return m_template; }
    const QList<ReportPageDef> &pageDefs() const { return m_pages; }

    /// What [Date] and [Time] show; the clock at the start of each render when not set.
    void setNow(const QDateTime &now) { m_now = now; }
    /// Called after each page a render has painted, with that count and the report's pages.
    void setPageProgress(std::function<void(int done, int total)> progress)
    {
        m_pageProgress = std::move(progress);
    }

    QList<ReportLaidPage> layout(int rowCount) const;
    int pageCount(int rowCount) const { return int(layout(rowCount).size()); }

    /// Writes the report to a PDF file; returns the page count.
    int renderToPdf(const ReportRows &rows, const QString &pdfPath, const QString &title = {});
    // print() and printTo() are in reportprinter.cpp, library pbb_report_printer: only they need
    // Qt Print Support (and with it Qt Widgets), which the rest of the engine does without.
    /// Paints the report on a printer (also a preview's printer) with the pages' own paper;
    /// the printer's paper size is changed and its origin set to the paper's corner.
    int print(const ReportRows &rows, QPrinter &printer);
    /// Prints on the named printer (the default printer for an empty name) without a dialog.
    /// Throws Error "Printer tidak ditemukan: NAME" when there is no such printer, "Tidak ada
    /// printer" when no name is given and there is no default printer.
    int printTo(const ReportRows &rows, const QString &printerName);

    /// Paints one laid-out page; the painter works in template pixels with the origin at the
    /// paper's top-left corner.
    void paintPage(QPainter &painter, const ReportRows &rows, const QList<ReportLaidPage> &pages,
                   int pageIndex);

    /// The template's warnings plus those of the last render (fields missing from the rows).
    QStringList warnings() const;

private:
    int render(const ReportRows &rows, QPagedPaintDevice &device, const QString &openError);
    void checkFields(const ReportRows &rows);

    ReportTemplate m_template;
    std::function<void(int, int)> m_pageProgress;
    QList<ReportPageDef> m_pages;
    QStringList m_templateWarnings;
    QStringList m_renderWarnings;
    QStringList m_fields;
    QDateTime m_now;
    QDateTime m_renderNow;
};

/// Paints one object with its band's (or page's printable area's) top-left corner at origin;
/// the painter works in template pixels. With context.showSource texts show as written, for
/// a design view.
void reportPaintObject(QPainter &painter, const ReportObjectDef &object, const QPointF &origin,
                       const ReportTextContext &context);

} // namespace pbb
