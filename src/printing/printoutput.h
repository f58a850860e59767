#pragma once

#include "reportrenderer.h"
#include "reporttemplate.h"

#include <QString>

namespace pbb {

/// How the print rows go to paper: the print option and paper model that choose the template,
/// and "Set Size" with the height of one print row ("Paper Height").
struct PrintChoice
{
    QString option = QStringLiteral("TUNGGAL"); ///< "TUNGGAL", "GANDA", "DEMO"
    QString paperModel = QStringLiteral("Model 1");
    bool setSize = false;
    double rowHeightMm = reportDefaultRowHeightMm;
};

/// The template of a choice in the print folder: SPPT_1_A.FR3 ... SPPT_DEMO.FR3.
QString printTemplatePath(const QString &printFolder, const PrintChoice &choice);

/// Loads the chosen template and, with "Set Size", makes its first page rowHeightMm times
/// rowCount high so that a continuous form takes every row on one page.
/// Throws ReportTemplateMissing with "File tidak ditemukan..." CR "Mohon cek parameter..."
/// when the file is not there, Error when it cannot be read.
ReportTemplate loadPrintTemplate(const QString &printFolder, const PrintChoice &choice, int rowCount);

} // namespace pbb
