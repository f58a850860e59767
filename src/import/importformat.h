#pragma once

#include "gridexport.h"

namespace pbb {

class IBMaster;

/// The "MSK INDIVIDU" format "Cetak Format" writes: the individual building values of the
/// national schema (PBB.DAT_NILAI_INDIVIDU) by object and building number, so that they can be
/// corrected and imported again. Texts are trimmed and assessment dates are dates, whatever the
/// store hands back. No rows when there are none; errors of the national session come through as
/// DbError.
ExportGrid mskIndividuFormat(IBMaster &master);

} // namespace pbb
