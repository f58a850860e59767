#pragma once

#include <QString>

class QWidget;

namespace pbb {

/// Opens a report template in the template designer, modally over `parent`.
void openTemplateDesigner(const QString &templatePath, QWidget *parent);

} // namespace pbb
