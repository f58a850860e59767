#pragma once

#include "importruns.h"

namespace pbb {

/// `Penetapan` over the loaded grid of the import window, for its year `thn`, whatever the
/// box "Langsung SPPT Tahun :" says (callers that honour the box check ctx.assess first).
void runPenetapan(ImportContext &ctx);

} // namespace pbb
