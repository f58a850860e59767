#include "tfimpspop.h"

#include "ibmaster.h"

namespace pbb {

TFImpSPOP::TFImpSPOP(IBMaster &master, QWidget *parent) : QWidget(parent), m_master(master)
{
    setObjectName(QStringLiteral("FImpSPOP"));
    setWindowTitle(QStringLiteral("IMPORT SPOP/ LSPOP 2021"));
    setFixedSize(1109, 659);
}

} // namespace pbb
