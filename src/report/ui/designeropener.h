#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;

namespace pbb {

/// Opens a report template in the template designer, modally over `parent`. The live preview
/// shows the first of `rows` (print rows), or a specimen row when there are none.
/// Throws ReportTemplateMissing or Error when the template cannot be loaded.
void openTemplateDesigner(const QString &templatePath, QWidget *parent, const QList<QVariantMap> &rows = {});

} // namespace pbb
