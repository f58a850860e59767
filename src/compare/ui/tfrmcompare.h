#pragma once

#include "comparerun.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace pbb {

class CompareModel;
class IBMaster;
class WindowSink;

/// "Compare Data SPPT": the bills of one tax year beside the same objects' bills of another
/// year, rows whose tax due differs in white on red, and the export of the rows that differ in
/// the ticked quantities. Reads only; nothing it shows is ever written back.
///
/// Errors (a first year that is not a number, a database error) are shown in a message box and
/// the button that started the work is enabled again.
class TFrmCompare : public QDialog
{
    Q_OBJECT
public:
    TFrmCompare(IBMaster &master, QWidget *parent);
    ~TFrmCompare() override;

    /// The window's reports (message boxes); tests replace its handlers.
    WindowSink &sink() { return *m_sink; }
    /// The last comparison (filter as used, counts); empty before the first.
    const CompareResult &lastResult() const { return m_result; }
    /// The workbook the last export wrote (empty when nothing was exported).
    const QString &lastExport() const { return m_lastExport; }

public slots:
    void BtFileClick();
    void BtExcelClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void formShow();
    CompareChoices choices() const;
    QLineEdit *addEdit(const QString &name, int width);
    QTableView *makeGrid(const QString &name, CompareModel *model);

    IBMaster &m_master;
    std::unique_ptr<WindowSink> m_sink;
    CompareResult m_result;
    QString m_lastExport;
    bool m_shown = false;

    QLineEdit *thn1 = nullptr, *thn2 = nullptr, *kec = nullptr, *kel = nullptr, *blok = nullptr;
    QLineEdit *urut1 = nullptr, *urut2 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr,
              *CheckBox5 = nullptr;
    QPushButton *BtFile = nullptr, *BtExcel = nullptr;
    CompareModel *Isian = nullptr;  // the comparison list
    CompareModel *IsianX = nullptr; // the export list
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
};

} // namespace pbb
