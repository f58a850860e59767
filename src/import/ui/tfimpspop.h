#pragma once

#include "importruns.h"
#include "sheetgrid.h"
#include "sheetload.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;

namespace pbb {

class IBMaster;
class ListedRowsModel;
class WindowSink;

/// The home screen "IMPORT SPOP/ LSPOP 2021": choose a category, load a workbook, check the
/// listed rows and press "Proses" to run the category's import over them; export an empty
/// category template; open the executed-process and comparison windows. Closing it ends the
/// program.
///
/// Errors of a load, an export or a run are shown with a critical message box (through sink())
/// and the buttons are enabled again; everything a run committed before the error stays.
class TFImpSPOP : public QWidget
{
    Q_OBJECT
public:
    /// Chooses the workbook to load; an empty text means the dialog was cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &filter)>;
    /// Makes the window a button opens modally (the window deletes it after exec()).
    using DialogFactory = std::function<QDialog *(QWidget *parent)>;
    /// Shows a written workbook to the user.
    using WorkbookOpener = std::function<void(const QString &path)>;

    explicit TFImpSPOP(IBMaster &master, QWidget *parent = nullptr);
    ~TFImpSPOP() override;

    /// The filter of the open-file dialog.
    static QString workbookFilter();

    /// The chosen item of `CbOpsi`.
    ImportCategory category() const;

    /// `StringGrid1`: the loaded sheet the runs read.
    const SheetGrid &StringGrid1() const { return m_grid; }
    /// Rows listed by the last load.
    int LoadedRowCount() const { return m_loadedRowCount; }
    /// Rows of the "Cetak Format" template (the second in-memory list), and the last export.
    const QVector<ListedRow> &templateRows() const { return m_templateRows; }
    const QString &lastExport() const { return m_lastExport; }

    /// The window's reports: log, gauge, clock, status bar and message boxes.
    WindowSink &sink() { return *m_sink; }

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setExecuteWindowFactory(DialogFactory factory) { m_makeExecute = std::move(factory); }
    void setCompareWindowFactory(DialogFactory factory) { m_makeCompare = std::move(factory); }
    void setWorkbookOpener(WorkbookOpener opener) { m_openWorkbook = std::move(opener); }

public slots:
    void BtFileClick();
    void BtProsClick();
    void BtFormatClick();
    void BtTetapClick();
    void BtSPPTClick();
    void CbOpsiClick(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void FormShow();
    void resetLists();
    void moveListTo(int gridRow);
    /// Loads the workbook for the chosen category, checks it and says what the check found.
    void loadSheet(QString path); // a copy: the member it reloads from is cleared first
    void exportTemplate(const QString &categoryText);
    void openModal(QPushButton *button, const DialogFactory &factory);

    IBMaster &m_master;
    SheetGrid m_grid;
    int m_loadedRowCount = 0;
    QString m_loadedPath; ///< the workbook loaded, reloaded when the category changes
    std::optional<ImportCategory> m_loadedCategory;
    int m_refusedRows = 0; ///< rows of the loaded sheet the check found "Proses" would refuse
    QVector<ListedRow> m_templateRows;
    QString m_lastExport;
    FileChooser m_chooseFile;
    DialogFactory m_makeExecute;
    DialogFactory m_makeCompare;
    WorkbookOpener m_openWorkbook;
    std::unique_ptr<WindowSink> m_sink;
    ListedRowsModel *m_list = nullptr;

    QPushButton *BtFile = nullptr, *BtFormat = nullptr, *BtPros = nullptr, *BtTetap = nullptr,
                *BtSPPT = nullptr;
    QLineEdit *Edit1 = nullptr, *pajak = nullptr, *thn = nullptr;
    QGroupBox *CbOpsi = nullptr;
    QButtonGroup *m_categories = nullptr;
    QLabel *lb_pjk = nullptr, *Label1 = nullptr, *LbJam = nullptr, *Label2 = nullptr;
    QComboBox *cb_Twr = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
    QProgressBar *PBar = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QStatusBar *StBar = nullptr;
};

} // namespace pbb
