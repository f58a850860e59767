#pragma once

#include "billstatement.h"
#include "printoutput.h"
#include "printrows.h"
#include "printselection.h"
#include "reportrenderer.h"

#include <QDialog>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace pbb {

class IBMaster;
class ReportTemplate;
class SelectionList;
class WindowSink;

/// "Aplikasi Cetak Masal": prints assessed bills through the report templates, by filter
/// ("&Proses") or from a selection list of single bills ("Proses &Import !!!") that opens
/// preloaded with the objects of the print selection it is given, grows from a NOP workbook or
/// one NOP at a time, and can be fed by the removal of the allowance from land-only bills.
///
/// Errors of a run or of printing are shown with a critical message box; the button the run
/// disabled is enabled again.
class TFrmCetakMassal_Ttp : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCetakMassal_Ttp(IBMaster &master, PrintSelection selection = {}, QWidget *parent = nullptr);
    ~TFrmCetakMassal_Ttp() override;

    WindowSink &sink() { return *m_sink; }
    /// The selection list (`IsiX`), shown in DBGrid1.
    SelectionList &selectionList() { return *IsiX; }
    /// The print list (`Isi`) of the last run that found bills, and its row count.
    const ReportRows &printList() const { return m_printList; }
    int printRowCount() const { return m_printCount; }
    /// The filter fields as they stand.
    BillFilter filter() const;
    PrintRowsOptions printOptions() const;
    PrintChoice printChoice() const;
    /// The workbook "Format Excell" wrote last (empty before).
    const QString &lastFormatWorkbook() const { return m_lastFormat; }

    // Replaceable for tests: the preview, the designer and the open-file dialog.
    void setPreviewOpener(std::function<void(const ReportTemplate &, const ReportRows &)> f)
    {
        m_preview = std::move(f);
    }
    void setDesignerOpener(std::function<void(const QString &)> f) { m_designer = std::move(f); }
    void setFileChooser(std::function<QString()> f) { m_chooseFile = std::move(f); }

    // The window's controls, by their names.
    QFrame *Panel1;
    QLineEdit *thn, *kec, *kel, *blok, *urut1, *urut2;
    QComboBox *CbBuku;
    QDateEdit *tgl_cetak;
    QGroupBox *opsi, *Kertas, *PnlTower;
    QButtonGroup *opsiItems, *KertasItems;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
    QDoubleSpinBox *Psize;
    QPushButton *BtOke, *BtF_Exc, *BtAmbil, *BtCetak, *BtDesign, *BtOkeX, *BtClear, *BtTutup, *BtNjoptkp;
    QToolButton *BtInput;
    QPlainTextEdit *Memo1;
    QProgressBar *Pbar;
    QTableView *DBGrid1, *DBGrid2;
    QStandardItemModel *IsiExcell;

    void FormShow();
    void CbBukuExit();
    void CheckBox4Click();
    void BtClearClick();
    void BtOkeClick();
    void BtOkeXClick();
    void BtCetakClick();
    void BtDesignClick();
    void BtF_ExcClick();
    void BtAmbilClick();
    void BtInputClick();
    void BtNjoptkpClick();
    void DBGrid1KeyDown();
    /// F9 in `kec`, `kel` or `blok`.
    void lookup(QLineEdit *field);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QString opsiText() const;
    QString kertasText() const;

    IBMaster &m_master;
    PrintSelection m_selection;
    std::unique_ptr<WindowSink> m_sink;
    SelectionList *IsiX;
    ReportRows m_printList;
    int m_printCount = 0;
    QString m_lastFormat;
    bool m_shown = false;
    std::function<void(const ReportTemplate &, const ReportRows &)> m_preview;
    std::function<void(const QString &)> m_designer;
    std::function<QString()> m_chooseFile;
};

} // namespace pbb
