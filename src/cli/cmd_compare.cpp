/*
 * Compares the bills of one year with another's from the command line: the options fill a
 * CompareFilter, CompareRun reads both years through the data module, and the rows that differ in
 * the kinds --diff names are counted and, with --export, written to a workbook. compareCommand
 * holds the option table the parser checks before cmdCompare runs.
 */
#include "cli.h"

#include "comparemodel.h"
#include "comparerun.h"
#include "errors.h"
#include "gridexport.h"
#include "ibmaster.h"

#include <QFileInfo>

namespace pbb {

namespace {

// Returns 0 whenever the run ends, whatever the counts; options left out stay empty in the filter.
int cmdCompare(CliContext &ctx)
{
    CompareFilter f;
    f.thn1 = ctx.option(QStringLiteral("--year"));
    f.thn2 = ctx.option(QStringLiteral("--with"));
    f.kec = ctx.option(QStringLiteral("--kec"));
    f.kel = ctx.option(QStringLiteral("--kel"));
    f.blok = ctx.option(QStringLiteral("--blok"));
    f.urut1 = ctx.option(QStringLiteral("--urut"));
    f.urut2 = ctx.option(QStringLiteral("--urut-to"));
    const QString exportPath = ctx.option(QStringLiteral("--export"));
    const QString diffText = ctx.option(QStringLiteral("--diff"));
    const CompareChoices choices = CompareRun::parseChoices(diffText);

    IBMaster &m = ctx.master();
    CompareRun run(m.dbOra(), m.basdat(), m.currentYear());
    const CompareResult res = run.run(f, ctx.sink);
    // The logs take the years from the filter the run returns, not from the options, so they show
    // the years actually compared.
    const CompareFilter &used = res.filter;

    ctx.sink.log(QStringLiteral("Compare SPPT tahun %1 dengan tahun %2")
                     .arg(used.thn1.trimmed(), used.thn2.trimmed()));
    ctx.sink.log(QStringLiteral("SPPT tahun %1: %2, tahun %3: %4, cocok: %5")
                     .arg(used.thn1.trimmed())
                     .arg(res.firstYearBills)
                     .arg(used.thn2.trimmed())
                     .arg(res.secondYearBills)
                     .arg(res.matched));
    if (res.tableRows > 0)
        ctx.sink.log(QStringLiteral("Baris dari ISIAN_SPPT: %1").arg(res.tableRows));
    ctx.sink.log(QStringLiteral("Baris: %1, PBB beda: %2").arg(res.rows.size()).arg(res.taxDiffering()));

    const QList<CompareRow> differing = CompareRun::differing(res.rows, choices);
    // Logged only when some kind was named; the heading repeats the --diff text in upper case, so
    // "pbb,luas_bumi" shows as "PBB,LUAS_BUMI".
    if (choices)
        ctx.sink.log(
            QStringLiteral("Baris beda (%1): %2").arg(diffText.trimmed().toUpper()).arg(differing.size()));

    // An export asked for is written even when no row differs: its headings say so.
    if (!exportPath.isEmpty()) {
        // Only the rows left after the --diff choice are exported, under the institution title and
        // the server date.
        WriteGridWorkbook(CompareModel::exportGrid(differing), QStringLiteral("Compare Data SPPT"),
                          m.InstitutionTitle, QStringLiteral("Per : ") + m.ServerDateText, exportPath);
        ctx.sink.log(QStringLiteral("Diekspor ke %1 (%2 baris)")
                         .arg(QFileInfo(exportPath).absoluteFilePath())
                         .arg(differing.size()));
    }
    return 0;
}

} // namespace

const CliCommandSpec &compareCommand()
{
    // Built once on first call; --export names diff as the option it needs, so the parser refuses
    // an export without --diff.
    static const CliCommandSpec spec{
        "compare",
        "",
        0,
        "Compare Data SPPT: SPPT satu tahun dibanding tahun lain",
        QList<CliOption>{{"year", CliValue::Year, "Y1", "tahun pertama (bawaan: tahun ini)"},
                         {"with", CliValue::Year, "Y2", "tahun pembanding (bawaan: tahun sebelum Y1)"}} +
            objectFilterOptions(FilterLevels::Independent) +
            QList<CliOption>{
                {"export", CliValue::Text, "OUT.xlsx", "mengekspor baris yang beda ke workbook itu", "diff"},
                {"diff", CliValue::ChoiceList, "JENIS,..",
                 "yang dibandingkan: LUAS_BUMI, LUAS_BNG, NJOP_BUMI, NJOP_BNG, PBB", nullptr,
                 "LUAS_BUMI|LUAS_BNG|NJOP_BUMI|NJOP_BNG|PBB"}},
        cmdCompare};
    return spec;
}

} // namespace pbb
