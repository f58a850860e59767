// Categories whose runs are not in this build yet. Each run's own file replaces its entry here.
#include "errors.h"
#include "importruns.h"

namespace pbb {

[[maybe_unused]] static void pending(const char *name)
{
    throw Error(QStringLiteral("Kategori %1 belum tersedia di versi ini").arg(QLatin1String(name)));
}


} // namespace pbb
