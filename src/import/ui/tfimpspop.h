#pragma once

#include <QWidget>

namespace pbb {

class IBMaster;

/// The home screen: choose a category, load a workbook, run the import.
class TFImpSPOP : public QWidget
{
    Q_OBJECT
public:
    explicit TFImpSPOP(IBMaster &master, QWidget *parent = nullptr);

private:
    IBMaster &m_master;
};

} // namespace pbb
