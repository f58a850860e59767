#pragma once

#include <QLocale>

class QCoreApplication;

namespace pbb {

/// Installs Qt's own catalogue for `locale` (the file dialog, the message-box buttons, a
/// window's close prompt) from the system's Qt translations, when the system has one. Returns
/// whether one was installed; without it Qt's texts stay in English.
bool installQtTranslations(QCoreApplication &app,
                           const QLocale &locale = QLocale(QLocale::Indonesian, QLocale::Indonesia));

} // namespace pbb
