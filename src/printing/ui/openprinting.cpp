#include "openprinting.h"

#include "tfrmcetakmassal_ttp.h"

namespace pbb {

void openPrintingWindow(IBMaster &master, QWidget *parent)
{
    TFrmCetakMassal_Ttp window(master, parent);
    window.exec();
}

} // namespace pbb
