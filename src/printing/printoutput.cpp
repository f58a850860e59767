/*
 * Finds and loads the report template of a print choice in the print folder. It fails with
 * ReportTemplateMissing when no such file exists and sets the first page height when Set Size is
 * chosen.
 */
#include "printoutput.h"

#include "reportfiles.h"

#include <QFileInfo>

namespace pbb {

QString printTemplatePath(const QString &printFolder, const PrintChoice &choice)
{
    return reportTemplatePath(printFolder, choice.option, choice.paperModel);
}

ReportTemplate loadPrintTemplate(const QString &printFolder, const PrintChoice &choice, int rowCount)
{
    const QString path = printTemplatePath(printFolder, choice);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw ReportTemplateMissing(reportMissingTemplateMessage());
    ReportTemplate tpl = ReportTemplate::load(path);
    if (choice.setSize)
        tpl.setFirstPageHeight(reportSetSizeHeight(choice.rowHeightMm, rowCount));
    return tpl;
}

} // namespace pbb
