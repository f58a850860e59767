#include "cli.h"

namespace pbb {

int cmdProcess(CliContext &ctx)
{
    ctx.sink.message(QStringLiteral("Perintah 'process' belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

} // namespace pbb
