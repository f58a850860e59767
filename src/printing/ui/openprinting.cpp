/*
 * Shows the printing window modally on the stack, so it is destroyed as soon as the user closes
 * it.
 */
#include "openprinting.h"

#include "tfrmcetakmassal_ttp.h"

namespace pbb {

void openPrintingWindow(IBMaster &master, const PrintSelection &selection, QWidget *parent)
{
    TFrmCetakMassal_Ttp window(master, selection, parent);
    window.exec();
}

} // namespace pbb
