#include "cli.h"

namespace pbb {

int cmdPrint(CliContext &ctx)
{
    ctx.sink.message(QStringLiteral("Perintah 'print' belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

} // namespace pbb
