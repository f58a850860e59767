// The renderer's printer output, kept apart from the engine: Qt Print Support brings Qt Widgets
// with it, which the command-line runs and their tests do without.
#include "reportrenderer.h"

#include "errors.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

namespace pbb {

int ReportRenderer::print(const ReportRows &rows, QPrinter &printer)
{
    printer.setFullPage(true);
    return render(rows, printer,
                  QStringLiteral("Printer tidak dapat dipakai: %1").arg(printer.printerName()));
}

int ReportRenderer::printTo(const ReportRows &rows, const QString &printerName)
{
    const QPrinterInfo info = printerName.trimmed().isEmpty()
                                  ? QPrinterInfo::defaultPrinter()
                                  : QPrinterInfo::printerInfo(printerName.trimmed());
    if (info.isNull())
        throw Error(printerName.trimmed().isEmpty()
                        ? QStringLiteral("Tidak ada printer")
                        : QStringLiteral("Printer tidak ditemukan: %1").arg(printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QFileInfo(m_template.path()).completeBaseName());
    return print(rows, printer);
}

} // namespace pbb
