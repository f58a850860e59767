#include "cli.h"

namespace pbb {

int cmdImport(CliContext &ctx)
{
    ctx.sink.message(QStringLiteral("Perintah 'import' belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

} // namespace pbb
