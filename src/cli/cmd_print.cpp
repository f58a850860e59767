#include "cli.h"

namespace pbb {

int cmdPrint(CliContext &ctx)
{
    ctx.sink.message(QStringLiteral("Perintah 'print' belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

int printProcessedBills(CliContext &ctx, const SelectionFilter &, const QString &)
{
    ctx.sink.message(QStringLiteral("Cetak langsung belum tersedia di versi ini"), RunSink::MessageKind::Critical);
    return 2;
}

} // namespace pbb
