#include "designeropener.h"

#include <QFileInfo>
#include <QMessageBox>

namespace pbb {

void openTemplateDesigner(const QString &templatePath, QWidget *parent)
{
    // The designer is not part of this build yet: say so rather than do nothing.
    QMessageBox::information(parent, QStringLiteral("Design"),
                             QStringLiteral("Desainer template belum tersedia di versi ini.\r%1")
                                 .arg(QFileInfo(templatePath).fileName()));
}

} // namespace pbb
