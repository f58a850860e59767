/*
 * Runs setup from the command line. With --demo it builds a sample office and logs a summary and
 * the time taken. Otherwise it loads the settings and prepares the local database, then the
 * national one, logging each line they return.
 */
#include "cli.h"

#include "demooffice.h"
#include "setup.h"

#include <QElapsedTimer>

namespace pbb {

namespace {

int cmdSetup(CliContext &ctx)
{
    // Demo setup returns before Settings::load is reached.
    if (ctx.flag(QStringLiteral("--demo"))) {
        QElapsedTimer timer;
        timer.start();
        DemoOptions options;
        options.iniPath = ctx.iniPath;
        options.executablePath = ctx.executablePath;
        const DemoSummary summary = buildDemoOffice(options, ctx.sink);
        for (const QString &line : demoSummaryLines(summary))
            ctx.sink.log(line);
        // The elapsed milliseconds are shown as seconds with one decimal, so 2340 ms reads as 2.3.
        ctx.sink.log(QStringLiteral("Setup demo selesai dalam %1 detik: %2")
                         .arg(double(timer.elapsed()) / 1000, 0, 'f', 1)
                         .arg(ctx.iniPath));
        return 0;
    }
    const Settings settings = Settings::load(ctx.iniPath, ctx.executablePath);
    Setup setup(settings);
    for (const QString &line : setup.prepareLocal())
        ctx.sink.log(line);
    for (const QString &line : setup.prepareNational())
        ctx.sink.log(line);
    ctx.sink.log(QStringLiteral("Setup selesai: %1").arg(ctx.iniPath));
    return 0;
}

} // namespace

const CliCommandSpec &setupCommand()
{
    static const CliCommandSpec spec{
        "setup",
        "",
        0,
        "membuat database dan tabel yang belum ada (tidak pernah menghapus data)",
        {{"demo", CliValue::Flag, "", "mengisi folder FILE pengaturan dengan kantor contoh"}},
        cmdSetup};
    return spec;
}

} // namespace pbb
