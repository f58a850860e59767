#pragma once

#include "runsink.h"
#include "sheetgrid.h"

#include <QString>
#include <functional>
#include <optional>

namespace pbb {

class IBMaster;

/// What "Proses" hands to the run of the chosen category: the loaded sheet and the controls
/// the runs read. The same struct serves the import window and `pbb-import import`.
struct ImportContext
{
    IBMaster &master;
    const SheetGrid &grid;                      // StringGrid1: sheet row 1 in grid row 0 (a heading)
    int loadedRowCount = 0;                     // LoadedRowCount of the last load
    QString year{};                             // `thn`, the tax year of valuation and assessment
    bool assess = false;                        // `CheckBox2` "Langsung SPPT Tahun :"
    QString jenis = QStringLiteral("STANDARD"); // `cb_Twr`
    RunSink &sink;
    /// Moves the window's list to the row being processed (grid row); may be empty.
    std::function<void(int)> currentRow{};
};

/// The nine category runs, by the index of their item in `CbOpsi`.
enum class ImportCategory {
    Spop = 0,
    Lspop = 1,
    LspopThok = 2,
    Penetapan = 3,
    NonAktif = 4,
    MskIndividu = 5,
    NilaiBumi = 6,
    NilaiBangunan = 7,
    UpdateObjSbj = 8,
};

/// Item texts of `CbOpsi` in order ("SPOP", "LSPOP", ...).
QStringList importCategoryNames();
/// The item text of a category.
QString importCategoryName(ImportCategory category);
/// The category of an item text (trimmed, case-insensitive); none when unknown.
std::optional<ImportCategory> importCategoryNamed(const QString &name);

/// Runs the category's import over the loaded rows. Errors are thrown (pbb::Error): the run
/// stops at the current row and everything committed before it stays.
void runImport(ImportCategory category, ImportContext &ctx);

// One function per category; each lives in the file of its run.
void runSpopImport(ImportContext &ctx);
void runLspopImport(ImportContext &ctx);
void runLspopThokImport(ImportContext &ctx);
void runPenetapanImport(ImportContext &ctx);
void runNonAktifImport(ImportContext &ctx);
void runMskIndividuImport(ImportContext &ctx);
void runNilaiBumiImport(ImportContext &ctx);
void runNilaiBangunanImport(ImportContext &ctx);
void runUpdateObjSbjImport(ImportContext &ctx);

} // namespace pbb
