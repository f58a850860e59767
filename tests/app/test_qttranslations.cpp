#include "qttranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>

using namespace pbb;

class TestQtTranslations : public QObject
{
    Q_OBJECT

private slots:
    // The office's catalogue is installed exactly when the system has it; a system without one
    // keeps Qt's English texts and the program starts all the same.
    void indonesianWhenTheSystemHasIt()
    {
        const bool there = QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                             QStringLiteral("/qtbase_id.qm"));
        QCOMPARE(installQtTranslations(*QCoreApplication::instance()), there);
    }

    // The loading itself, shown with a catalogue the system's Qt translations carry: the texts
    // of Qt's own buttons change language once it is installed.
    void installedCatalogueTranslatesQtTexts()
    {
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(dir + QStringLiteral("/qtbase_de.qm")))
            QSKIP("no Qt translations on this system (package qt6-translations-l10n)");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QVERIFY(
            installQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::German, QLocale::Germany)));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    }
};

QTEST_GUILESS_MAIN(TestQtTranslations)
#include "test_qttranslations.moc"
