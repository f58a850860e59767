/*
 * Loads Qt's qtbase catalogue for a locale from the system's translations folder and installs it
 * on the application.
 */
#include "qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace pbb {

bool installQtTranslations(QCoreApplication &app, const QLocale &locale)
{
    // Parented to the application, which then owns it; on a failed load it is deleted at once.
    auto *texts = new QTranslator(&app);
    if (!texts->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    return app.installTranslator(texts);
}

} // namespace pbb
