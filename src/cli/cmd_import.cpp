#include "cli.h"

#include "applocale.h"
#include "ibmaster.h"
#include "importcheck.h"
#include "importruns.h"
#include "settings.h"
#include "sheetload.h"

#include <QRegularExpression>

namespace pbb {

namespace {

int usage(CliContext &ctx, const QString &problem)
{
    ctx.sink.message(problem +
                         QStringLiteral("\nPemakaian: pbb-import import KATEGORI WORKBOOK [--year TAHUN] [--assess] "
                                        "[--jenis STANDARD|TOWER|INDIVIDU|HAPUS]\n"
                                        "           pbb-import import --check KATEGORI WORKBOOK\n"
                                        "  --check  hanya memeriksa: baris yang akan ditolak \"Proses\" (dan yang perlu "
                                        "diperiksa) ditulis dengan baris, kolom, isi dan alasan; tidak ada yang di-import. "
                                        "Keluar 0 bila tidak ada baris yang ditandai, 1 bila ada (atau workbook tidak terbaca).\nKATEGORI: ") +
                         importCategoryNames().join(QStringLiteral(", ")),
                     RunSink::MessageKind::Critical);
    return 2;
}

// --check: the rows "Proses" would refuse, from the workbook and the settings alone (number and
// date formats); no database is opened and nothing is written, so a sheet can be checked anywhere.
int checkOnly(CliContext &ctx, ImportCategory category, const QString &path)
{
    const Settings settings = Settings::peek(ctx.iniPath, ctx.executablePath);
    AppLocale::instance().configure(settings.decimalSeparator, settings.thousandSeparator, settings.dateSeparator,
                                    settings.shortDateFormat);
    const LoadedWorkbook loaded = loadWorkbookForImport(path, category);
    ctx.sink.log(QStringLiteral("%1 baris data dari %2").arg(loaded.LoadedRowCount).arg(loaded.path));
    const ImportCheck check = checkImportSheet(category, loaded.grid);
    logImportCheck(ctx.sink, category, check);
    return check.clean() ? 0 : 1;
}

} // namespace

// import CATEGORY WORKBOOK [--year Y] [--assess] [--jenis J]: the window's "Load File" and
// "Proses" in one go, on the same load and run code. import --check CATEGORY WORKBOOK: the
// check that follows "Load File", alone.
int cmdImport(CliContext &ctx)
{
    const QStringList words = ctx.positional({QStringLiteral("--year"), QStringLiteral("--jenis")});
    if (words.size() != 2)
        return usage(ctx, QStringLiteral("Kategori dan file workbook harus disebut."));
    const int index = importCategoryIndex(words.at(0));
    if (index < 0)
        return usage(ctx, QStringLiteral("Kategori '%1' tidak dikenal.").arg(words.at(0)));
    const auto category = ImportCategory(index);

    for (const QString &a : ctx.args)
        if (a.startsWith(QLatin1String("--")) &&
            !QStringList{QStringLiteral("--year"), QStringLiteral("--jenis"), QStringLiteral("--assess"),
                         QStringLiteral("--check")}
                 .contains(a))
            return usage(ctx, QStringLiteral("Pilihan '%1' tidak dikenal.").arg(a));
    if (ctx.flag(QStringLiteral("--check"))) {
        for (const char *runOption : {"--year", "--jenis", "--assess"})
            if (ctx.flag(QLatin1String(runOption)))
                return usage(ctx, QStringLiteral("--check tidak memakai %1.").arg(QLatin1String(runOption)));
        return checkOnly(ctx, category, words.at(1));
    }
    if (ctx.flag(QStringLiteral("--year")) && ctx.option(QStringLiteral("--year")).isEmpty())
        return usage(ctx, QStringLiteral("--year perlu tahun."));
    if (ctx.flag(QStringLiteral("--jenis")) && ctx.option(QStringLiteral("--jenis")).isEmpty())
        return usage(ctx, QStringLiteral("--jenis perlu nilai."));

    QString year = ctx.option(QStringLiteral("--year")).trimmed();
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    if (!year.isEmpty() && !fourDigits.match(year).hasMatch())
        return usage(ctx, QStringLiteral("Tahun '%1' bukan empat angka.").arg(year));

    const QStringList kinds{QStringLiteral("STANDARD"), QStringLiteral("TOWER"), QStringLiteral("INDIVIDU"),
                            QStringLiteral("HAPUS")};
    QString jenis = ctx.option(QStringLiteral("--jenis")).trimmed().toUpper();
    if (!jenis.isEmpty() && !kinds.contains(jenis))
        return usage(ctx, QStringLiteral("Jenis '%1' tidak dikenal.").arg(jenis));
    // The window forces the kind of individual values, as its drop-down does.
    if (category == ImportCategory::MskIndividu)
        jenis = QStringLiteral("INDIVIDU");
    if (jenis.isEmpty())
        jenis = QStringLiteral("STANDARD");

    // Read the workbook before touching any database: a bad file costs no connection.
    const LoadedWorkbook loaded = loadWorkbookForImport(words.at(1), category);
    ctx.sink.log(QStringLiteral("Data siap di-import...!"));
    ctx.sink.log(QStringLiteral("%1 baris data dari %2").arg(loaded.LoadedRowCount).arg(loaded.path));

    IBMaster &master = ctx.master();
    if (year.isEmpty())
        year = master.currentYear();
    ImportContext run{master, loaded.grid, loaded.LoadedRowCount, year, ctx.flag(QStringLiteral("--assess")), jenis,
                      ctx.sink, {}};
    runImport(category, run);
    return 0;
}

} // namespace pbb
