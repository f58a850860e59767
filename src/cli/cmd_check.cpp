/*
 * Answers the check command with a critical message and exit code 2.
 */
#include "cli.h"

namespace pbb {

int cmdCheck(CliContext &ctx)
{
    ctx.sink.message(QStringLiteral("Perintah 'check' belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

} // namespace pbb
