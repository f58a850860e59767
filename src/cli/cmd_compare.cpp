#include "cli.h"

namespace pbb {

int cmdCompare(CliContext &ctx)
{
    ctx.sink.message(QStringLiteral("Perintah 'compare' belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

} // namespace pbb
