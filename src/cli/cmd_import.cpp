#include "cli.h"

#include "applocale.h"
#include "ibmaster.h"
#include "importcheck.h"
#include "importruns.h"
#include "settings.h"
#include "sheetload.h"

namespace pbb {

namespace {

// --check: the rows "Proses" would refuse, from the workbook and the settings alone (number and
// date formats); no database is opened and nothing is written, so a sheet can be checked anywhere.
int checkOnly(CliContext &ctx, ImportCategory category, const QString &path)
{
    const Settings settings = Settings::peek(ctx.iniPath, ctx.executablePath);
    AppLocale::instance().configure(settings.decimalSeparator, settings.thousandSeparator,
                                    settings.dateSeparator, settings.shortDateFormat);
    const LoadedWorkbook loaded = loadWorkbookForImport(path, category);
    ctx.sink.log(QStringLiteral("%1 baris data dari %2").arg(loaded.LoadedRowCount).arg(loaded.path));
    const ImportCheck check = checkImportSheet(category, loaded.grid);
    logImportCheck(ctx.sink, category, check);
    return check.clean() ? 0 : 1;
}

// import CATEGORY WORKBOOK [--year Y] [--assess] [--jenis J]: the window's "Load File" and
// "Proses" in one go, on the same load and run code. import --check CATEGORY WORKBOOK: the
// check that follows "Load File", alone.
int cmdImport(CliContext &ctx)
{
    const std::optional<ImportCategory> named = importCategoryNamed(ctx.words.at(0));
    if (!named)
        throw UsageError(QStringLiteral("Kategori '%1' tidak dikenal. KATEGORI: %2")
                             .arg(ctx.words.at(0), importCategoryNames().join(QStringLiteral(", "))));
    const ImportCategory category = *named;

    if (ctx.flag(QStringLiteral("--check"))) {
        for (const char *runOption : {"--year", "--jenis", "--assess"})
            if (ctx.flag(QLatin1String(runOption)))
                throw UsageError(QStringLiteral("--check tidak memakai %1").arg(QLatin1String(runOption)));
        return checkOnly(ctx, category, ctx.words.at(1));
    }

    QString year = ctx.option(QStringLiteral("--year")).trimmed();
    QString jenis = ctx.option(QStringLiteral("--jenis")).trimmed().toUpper();
    // The window forces the kind of individual values, as its drop-down does.
    if (category == ImportCategory::MskIndividu)
        jenis = QStringLiteral("INDIVIDU");
    if (jenis.isEmpty())
        jenis = QStringLiteral("STANDARD");

    // Read the workbook before touching any database: a bad file costs no connection.
    const LoadedWorkbook loaded = loadWorkbookForImport(ctx.words.at(1), category);
    ctx.sink.log(QStringLiteral("Data siap di-import...!"));
    ctx.sink.log(QStringLiteral("%1 baris data dari %2").arg(loaded.LoadedRowCount).arg(loaded.path));

    IBMaster &master = ctx.master();
    if (year.isEmpty())
        year = master.currentYear();
    ImportContext run{
        master,   loaded.grid, loaded.LoadedRowCount, year, ctx.flag(QStringLiteral("--assess")), jenis,
        ctx.sink, {}};
    runImport(category, run);
    return 0;
}

} // namespace

const CliCommandSpec &importCommand()
{
    static const CliCommandSpec spec{
        "import",
        "KATEGORI WORKBOOK",
        2,
        "\"Load File\" dan \"Proses\" jendela import untuk satu workbook",
        {{"year", CliValue::Year, "Y", "tahun penilaian dan penetapan (bawaan: tahun ini)"},
         {"assess", CliValue::Flag, "", "\"Langsung SPPT Tahun\" (PENETAPAN dan MSK INDIVIDU)"},
         {"jenis", CliValue::Choice, "J", "JENIS NON AKTIF: STANDARD, TOWER, INDIVIDU atau HAPUS", nullptr,
          "STANDARD|TOWER|INDIVIDU|HAPUS"},
         {"check", CliValue::Flag, "",
          "hanya memeriksa: baris yang akan ditolak dan yang perlu diperiksa; keluar 1 bila ada"}},
        cmdImport};
    return spec;
}

} // namespace pbb
