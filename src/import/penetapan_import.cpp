#include "penetapan_import.h"

#include "penetapan.h"

namespace pbb {

void runPenetapan(ImportContext &ctx)
{
    Penetapan(ctx.master, ctx.grid, ctx.loadedRowCount, ctx.year, ctx.sink, ctx.currentRow);
}

// "PENETAPAN" only assesses, and only when the box is checked.
void runPenetapanImport(ImportContext &ctx)
{
    if (!ctx.assess)
        return;
    runPenetapan(ctx);
}

} // namespace pbb
