// Categories whose runs are not in this build yet. Each run's own file replaces its entry here.
#include "errors.h"
#include "importruns.h"

namespace pbb {

static void pending(const char *name)
{
    throw Error(QStringLiteral("Kategori %1 belum tersedia di versi ini").arg(QLatin1String(name)));
}

void runNonAktifImport(ImportContext &) { pending("NON AKTIF"); }
void runMskIndividuImport(ImportContext &) { pending("MSK INDIVIDU"); }
void runNilaiBumiImport(ImportContext &) { pending("NILAI BUMI"); }
void runNilaiBangunanImport(ImportContext &) { pending("NILAI BANGUNAN"); }
void runUpdateObjSbjImport(ImportContext &) { pending("UPDATE OBJ/SBJ"); }

} // namespace pbb
