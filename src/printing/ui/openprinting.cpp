#include "openprinting.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace pbb {

void openPrintingWindow(IBMaster &, QWidget *parent)
{
    // The printing window is not in this build yet: say so rather than do nothing.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Aplikasi Cetak Masal"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Cetak massal belum tersedia di versi ini."), &dialog));
    dialog.exec();
}

} // namespace pbb
