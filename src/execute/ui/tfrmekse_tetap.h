#pragma once

#include "connection.h"
#include "printselection.h"
#include "selection.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QStatusBar;
class QTableView;

namespace pbb {

class IBMaster;
class WindowSink;

/// "Executed Proccess": choose staged rows, carry them into the master database and the
/// national schema (with valuation and bills when asked), set duplicates aside, export the
/// list and open the printing window.
///
/// Errors of a run are shown with a critical message box; the button is enabled again and what
/// the run committed stays.
class TFrmEkse_TETAP : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmEkse_TETAP(IBMaster &master, QWidget *parent = nullptr);
    ~TFrmEkse_TETAP() override;

    WindowSink &sink() { return *m_sink; }
    /// The rows the grid lists (the last search).
    const Rows &gridList() const { return m_list; }
    /// The filter as the controls stand now.
    SelectionFilter filter() const;

    /// What the printing window opens with: the objects the last search that found any listed.
    const PrintSelection &printSelection() const { return m_printSelection; }

    using PrintingOpener = std::function<void(QWidget *parent, const PrintSelection &selection)>;
    /// Replaces how the printing window is opened (tests).
    void setPrintingOpener(PrintingOpener opener) { m_openPrinting = std::move(opener); }

    // The window's controls, by their names.
    QLabel *Label1, *LbAwal, *Label2, *LbJam, *LbHint;
    QCheckBox *cbJadi, *cbAwal, *CheckBox5, *CheckBox3, *CheckBox1, *cbNilai, *CheckBox2, *CheckBox4;
    QDateEdit *tgl_a, *tgl_b;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *nopel;
    QTableView *DBGrid1;
    QProgressBar *PBar;
    QPlainTextEdit *Memo1;
    QStatusBar *StBar;
    QPushButton *BtCari, *BtCetak, *BtExcel, *BtOke, *BtTutup, *BtCek;

    void BtCariClick();
    void BtOkeClick();
    void BtCekClick();
    void BtExcelClick();
    void BtCetakClick();
    void CheckBox1Click();
    void CheckBox3Click();
    void CheckBox5Click();
    void Edit7Lookup();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void showList(const Rows &rows);
    void openPrinting();

    IBMaster &m_master;
    std::unique_ptr<WindowSink> m_sink;
    QStandardItemModel *m_model;
    Rows m_list;
    bool m_shown = false;
    PrintSelection m_printSelection{.fromExecuted = true, .staged = {}};
    PrintingOpener m_openPrinting;
};

} // namespace pbb
