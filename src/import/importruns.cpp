/*
 * Maps the nine category names to ImportCategory values by position and hands a run to its
 * category's function. The enum values equal the positions in importCategoryNames, so the list
 * order and the enum must change together or names would select the wrong run.
 */
#include "importruns.h"

namespace pbb {

QStringList importCategoryNames()
{
    return {QStringLiteral("SPOP"),       QStringLiteral("LSPOP"),          QStringLiteral("LSPOP THOK"),
            QStringLiteral("PENETAPAN"),  QStringLiteral("NON AKTIF"),      QStringLiteral("MSK INDIVIDU"),
            QStringLiteral("NILAI BUMI"), QStringLiteral("NILAI BANGUNAN"), QStringLiteral("UPDATE OBJ/SBJ")};
}

QString importCategoryName(ImportCategory category)
{
    // QStringList::value returns an empty string for an index outside the list, so a category
    // value cast from a bad integer gives an empty name rather than throwing.
    return importCategoryNames().value(int(category));
}

std::optional<ImportCategory> importCategoryNamed(const QString &name)
{
    const QStringList names = importCategoryNames();
    // A linear search over the names. The argument is trimmed and compared without case, so "
    // lspop " finds index 1, Lspop.
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return ImportCategory(i);
    return std::nullopt;
}

void runImport(ImportCategory category, ImportContext &ctx)
{
    // Each of the nine values returns from its own case. There is no default, so a value outside
    // them runs nothing.
    switch (category) {
    case ImportCategory::Spop:
        return runSpopImport(ctx);
    case ImportCategory::Lspop:
        return runLspopImport(ctx);
    case ImportCategory::LspopThok:
        return runLspopThokImport(ctx);
    case ImportCategory::Penetapan:
        return runPenetapanImport(ctx);
    case ImportCategory::NonAktif:
        return runNonAktifImport(ctx);
    case ImportCategory::MskIndividu:
        return runMskIndividuImport(ctx);
    case ImportCategory::NilaiBumi:
        return runNilaiBumiImport(ctx);
    case ImportCategory::NilaiBangunan:
        return runNilaiBangunanImport(ctx);
    case ImportCategory::UpdateObjSbj:
        return runUpdateObjSbjImport(ctx);
    }
}

} // namespace pbb
