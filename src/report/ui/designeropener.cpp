/*
 * Opens the template designer for a file as a modal dialog, returning when it closes.
 */
#include "designeropener.h"

#include "designerwindow.h"

namespace pbb {

void openTemplateDesigner(const QString &templatePath, QWidget *parent, const QList<QVariantMap> &rows)
{
    TemplateDesigner designer(templatePath, rows, parent);
    designer.exec();
}

} // namespace pbb
