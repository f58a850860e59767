#include "cli.h"

#include "comparemodel.h"
#include "comparerun.h"
#include "errors.h"
#include "gridexport.h"
#include "ibmaster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace pbb {

namespace {

// The export writes a file of its own naming; the command line names the file, so it is written
// beside the target first and then moved into place, replacing an older one.
void exportTo(const QString &target, const ExportGrid &grid, IBMaster &m)
{
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Folder %1 tidak dapat dibuat").arg(folder));
    QTemporaryDir work(folder + QStringLiteral("/.compare-XXXXXX"));
    if (!work.isValid())
        throw Error(QStringLiteral("Folder %1 tidak dapat ditulisi").arg(folder));
    const QString written = ExportGridToWorkbook(grid, QStringLiteral("Compare Data SPPT"), m.InstitutionTitle,
                                                 QStringLiteral("Per : ") + m.ServerDateText, work.path());
    const QString path = info.absoluteFilePath();
    if (QFile::exists(path) && !QFile::remove(path))
        throw Error(QStringLiteral("File %1 tidak dapat diganti").arg(path));
    if (!QFile::rename(written, path))
        throw Error(QStringLiteral("File %1 tidak dapat ditulis").arg(path));
}

} // namespace

int cmdCompare(CliContext &ctx)
{
    CompareFilter f;
    f.thn1 = ctx.option(QStringLiteral("--year"));
    f.thn2 = ctx.option(QStringLiteral("--with"));
    f.kec = ctx.option(QStringLiteral("--kec")).toUpper();
    f.kel = ctx.option(QStringLiteral("--kel")).toUpper();
    f.blok = ctx.option(QStringLiteral("--blok")).toUpper();
    f.urut1 = ctx.option(QStringLiteral("--urut")).toUpper();
    f.urut2 = ctx.option(QStringLiteral("--urut-to")).toUpper();
    const QString exportPath = ctx.option(QStringLiteral("--export"));
    const QString diffText = ctx.option(QStringLiteral("--diff"));
    const CompareChoices choices = CompareRun::parseChoices(diffText);

    IBMaster &m = ctx.master();
    CompareRun run(m.dbOra(), m.basdat(), m.currentYear());
    const CompareResult res = run.run(f, ctx.sink);
    const CompareFilter &used = res.filter;

    ctx.sink.log(QStringLiteral("Compare SPPT tahun %1 dengan tahun %2").arg(used.thn1.trimmed(), used.thn2.trimmed()));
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
    if (choices)
        ctx.sink.log(QStringLiteral("Baris beda (%1): %2").arg(diffText.trimmed().toUpper()).arg(differing.size()));

    if (!exportPath.isEmpty()) {
        if (!choices)
            ctx.sink.log(QStringLiteral("Tidak ada pilihan --diff: tidak ada yang diekspor"));
        else if (differing.isEmpty())
            ctx.sink.log(QStringLiteral("Tidak ada baris yang beda: tidak ada yang diekspor"));
        else {
            exportTo(exportPath, CompareModel::exportGrid(differing), m);
            ctx.sink.log(QStringLiteral("Diekspor ke %1 (%2 baris)").arg(QFileInfo(exportPath).absoluteFilePath()).arg(differing.size()));
        }
    }
    return 0;
}

} // namespace pbb
