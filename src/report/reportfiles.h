#pragma once

#include <QString>
#include <QStringList>

namespace pbb {

/// The template file for a print option ("TUNGGAL", "GANDA", "DEMO") and a paper model
/// ("Model 1", "Model 2"): SPPT_1_A.FR3, SPPT_1_B.FR3, SPPT_2_A.FR3, SPPT_2_B.FR3, and
/// SPPT_DEMO.FR3 for "DEMO" whatever the model. Empty for an unknown option; any model other
/// than "Model 2" counts as model 1.
QString reportTemplateFileName(const QString &option, const QString &paperModel);

/// printFolder + "/" + the file name above (empty when the option is unknown).
QString reportTemplatePath(const QString &printFolder, const QString &option, const QString &paperModel);

/// The five default template file names.
QStringList reportDefaultTemplateNames();

/// Where the program keeps its own copy of a default template (a Qt resource path).
QString reportBuiltInTemplatePath(const QString &fileName);

/// The message for a missing template: "File tidak ditemukan..." CR "Mohon cek parameter...".
QString reportMissingTemplateMessage();

/// "Set Size": the first page's height for rowCount print rows of rowHeightMm each ("Paper
/// Height", default 200): 25 rows give 5000 mm.
double reportSetSizeHeight(double rowHeightMm, int rowCount);

/// The default "Paper Height" of one print row, in millimetres.
constexpr double reportDefaultRowHeightMm = 200;

} // namespace pbb
