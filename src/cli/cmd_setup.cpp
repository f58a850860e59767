#include "cli.h"

#include "setup.h"

namespace pbb {

int cmdSetup(CliContext &ctx)
{
    const Settings settings = Settings::load(ctx.iniPath, ctx.executablePath);
    Setup setup(settings);
    for (const QString &line : setup.prepareLocal())
        ctx.sink.log(line);
    for (const QString &line : setup.prepareNational())
        ctx.sink.log(line);
    ctx.sink.log(QStringLiteral("Setup selesai: %1").arg(ctx.iniPath));
    return 0;
}

} // namespace pbb
