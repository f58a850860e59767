/*
 * Covers Settings, IniFile, AppLocale and IBMaster's build stamp. The tests check where the INI
 * and default database go for a given program path, which keys a new INI receives, and how kept
 * values are trimmed without being written again. They also cover the ORACLE switch, locale
 * separators and date format, number text, and the stamp built from a file time. Settings::load
 * reads the INI and also creates it when it is absent, so each test works in its own temporary
 * folder. AppLocale is one shared instance, so tests that configure it set the comma, dot, slash
 * and dd/MM/yyyy setup again.
 */
#include "applocale.h"
#include "ibmaster.h"
#include "inifile.h"
#include "settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace pbb;

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // The file is opened in text mode and closed when f leaves scope.
    static void write(const QString &path, const QString &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(text.toUtf8());
    }

private slots:
    void brandNewFileGetsEveryKey()
    {
        QTemporaryDir dir;
        const QString exe = dir.path() + QStringLiteral("/pbb-import");
        // The INI is named after the program: "pbb-import" gives "pbb-import.ini".
        const QString ini = Settings::iniPathFor(exe);
        QCOMPARE(QFileInfo(ini).fileName(), QStringLiteral("pbb-import.ini"));
        // The file does not exist yet, so load writes it with every default.
        const Settings s = Settings::load(ini, exe);
        // The default database is the program name in upper case with .GDB, placed beside the
        // program. All three database keys use it.
        const QString db = dir.path() + QStringLiteral("/PBB-IMPORT.GDB");
        QCOMPARE(s.basdat, db);
        QCOMPARE(s.transfer, db);
        QCOMPARE(s.dereviv, db);
        QCOMPARE(s.cetak, dir.path() + QStringLiteral("/CETAK PELAYANAN"));
        // Oracle stays off unless the INI turns it on.
        QVERIFY(!s.oracleEnabled());

        IniFile back(ini);
        back.load();
        // Each of these section/key pairs must be written with a non-empty value.
        const QList<QPair<QString, QString>> expected{
            {"Database", "BASDAT"},      {"Database", "TRANSFER"},        {"Database", "DEREVIV"},
            {"Database", "Cetak"},       {"Locale", "DecimalSeparator"},  {"Locale", "ThousandSeparator"},
            {"Locale", "DateSeparator"}, {"Locale", "ShortDateFormat"},   {"Data", "ORACLE"},
            {"Data", "HOME ORACLE"},     {"Data", "NATIONAL DRIVER"},     {"Data", "NATIONAL PASSWORD"},
            {"Office", "KD_PROPINSI"},   {"Office", "VERIFY LINK PREFIX"}};
        for (const auto &k : expected)
            QVERIFY2(!back.value(k.first, k.second).isEmpty(), qPrintable(k.first + "/" + k.second));
        QCOMPARE(back.value("Data", "HOME ORACLE"), QStringLiteral("DEFAULT_HOME"));
        QCOMPARE(back.value("Locale", "ShortDateFormat"), QStringLiteral("dd/MM/yyyy"));
        // The file holds passwords: owner only.
        QCOMPARE(QFileInfo(ini).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    // Where the INI, the default database and the print folder go: beside a program in a folder
    // it can write (the office's habit), in the user's folders for an installed program (one with
    // ../share/<name> next to its folder, even for root) or one whose folder it cannot write.
    void defaultPlaces_data()
    {
        QTest::addColumn<QString>("exeDir");
        QTest::addColumn<QString>("exeName");
        QTest::addColumn<QString>("shareDir"); // made beside the program's folder when not empty
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("folder"); // of the default database and print folder
        QTest::addColumn<QString>("database");
        // A writable folder with no share folder keeps everything beside the program.
        QTest::newRow("writable folder") << "office"
                                         << "pbb-import"
                                         << "" << false << "office/pbb-import.ini"
                                         << "office"
                                         << "PBB-IMPORT.GDB";
        QTest::newRow("other name beside") << "office"
                                           << "import"
                                           << "" << false << "office/import.ini"
                                           << "office"
                                           << "IMPORT.GDB";
        // A share folder named after the program marks an installed program. The INI then goes
        // under the XDG configuration folder, and the data under the XDG data folder.
        QTest::newRow("installed") << "usr/bin"
                                   << "pbb-import"
                                   << "usr/share/pbb-import" << false << "config/pbb-import/pbb-import.ini"
                                   << "data/pbb-import"
                                   << "PBB-IMPORT.GDB";
        QTest::newRow("installed, other name") << "usr/bin"
                                               << "import"
                                               << "usr/share/import" << false << "config/import/import.ini"
                                               << "data/import"
                                               << "IMPORT.GDB";
        // A share folder for a different name does not count, so everything stays beside the
        // program.
        QTest::newRow("share of another program") << "usr/bin"
                                                  << "pbb-import"
                                                  << "usr/share/other" << false << "usr/bin/pbb-import.ini"
                                                  << "usr/bin"
                                                  << "PBB-IMPORT.GDB";
        // A program whose folder cannot be written falls back to the user's folders.
        QTest::newRow("read-only folder") << "opt"
                                          << "pbb-import"
                                          << "" << true << "config/pbb-import/pbb-import.ini"
                                          << "data/pbb-import"
                                          << "PBB-IMPORT.GDB";
    }
    void defaultPlaces()
    {
        QFETCH(QString, exeDir);
        QFETCH(QString, exeName);
        QFETCH(QString, shareDir);
        QFETCH(bool, readOnly);
        QFETCH(QString, ini);
        QFETCH(QString, folder);
        QFETCH(QString, database);
        // Root ignores the permission bits, so this row cannot be checked as root.
        if (readOnly && geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        // These flags record whether each variable was set, so the guard can either restore it or
        // unset it.
        const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME");
        // The XDG folders point into the temporary folder, so the expected paths can be written
        // relative to root.
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("data")).toUtf8());
        // The guard runs on every exit, including a failed check. It gives the folder back its
        // write bit so QTemporaryDir can remove it, then puts the environment back.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(root + exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            hadConfig ? qputenv("XDG_CONFIG_HOME", oldConfig) : qunsetenv("XDG_CONFIG_HOME");
            hadData ? qputenv("XDG_DATA_HOME", oldData) : qunsetenv("XDG_DATA_HOME");
        });
        QVERIFY(QDir().mkpath(root + exeDir));
        if (!shareDir.isEmpty())
            QVERIFY(QDir().mkpath(root + shareDir));
        if (readOnly)
            QVERIFY(QFile::setPermissions(root + exeDir, QFile::ReadOwner | QFile::ExeOwner));
        const QString exe = root + exeDir + QLatin1Char('/') + exeName;

        const QString iniPath = Settings::iniPathFor(exe);
        // For the "installed" row the expected path is root + "config/pbb-import/pbb-import.ini".
        QCOMPARE(iniPath, root + ini);
        QCOMPARE(Settings::defaultDatabaseFor(exe), root + folder + QLatin1Char('/') + database);
        // A new INI in a configuration folder that does not exist yet gets the same defaults.
        const Settings s = Settings::load(iniPath, exe);
        // Loading creates the configuration folder as well as the file.
        QVERIFY(QFileInfo::exists(iniPath));
        IniFile back(iniPath);
        back.load();
        QCOMPARE(back.value(QStringLiteral("Database"), QStringLiteral("BASDAT")),
                 root + folder + QLatin1Char('/') + database);
        QCOMPARE(s.cetak, root + folder + QStringLiteral("/CETAK PELAYANAN"));
        // The national database defaults to PBB-NASIONAL.DB in the same folder as the default
        // database.
        QCOMPARE(s.nationalDatabase, root + folder + QStringLiteral("/PBB-NASIONAL.DB"));
    }

    void keptValuesAreTrimmedAndNotRewritten()
    {
        QTemporaryDir dir;
        const QString ini = dir.path() + QStringLiteral("/x.ini");
        // A value with spaces around it, and a comment line, both written by hand.
        write(ini,
              QStringLiteral("[Database]\nBASDAT=  localhost:/srv/MASTER.GDB  \n; a note the office keeps\n"
                             "[Data]\nHOME ORACLE=OraHome11\n"));
        const Settings s = Settings::load(ini, dir.path() + QStringLiteral("/pbb-import"));
        QCOMPARE(s.basdat, QStringLiteral("localhost:/srv/MASTER.GDB"));
        QCOMPARE(s.homeOracle, QStringLiteral("OraHome11"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // The note survives, and neither the kept key nor its section is written a second time.
        QVERIFY(text.contains(QStringLiteral("; a note the office keeps")));
        QCOMPARE(text.count(QStringLiteral("HOME ORACLE=")), 1);
        QCOMPARE(text.count(QStringLiteral("[Data]")), 1);
    }

    void oracleSwitch_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        // Case and surrounding spaces are ignored, but only the word "on" itself turns Oracle on.
        QTest::newRow("on") << "on" << true;
        QTest::newRow(" ON ") << " ON " << true;
        QTest::newRow("On") << "On" << true;
        QTest::newRow("OFF") << "OFF" << false;
        QTest::newRow("yes") << "yes" << false;
        QTest::newRow("ON1") << "ON1" << false;
    }
    void oracleSwitch()
    {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QTemporaryDir dir;
        const QString ini = dir.path() + QStringLiteral("/x.ini");
        write(ini, QStringLiteral("[Data]\nORACLE=") + value + QLatin1Char('\n'));
        QCOMPARE(Settings::load(ini, dir.path() + QStringLiteral("/pbb-import")).oracleEnabled(), enabled);
    }

    void separatorsUseTheirFirstCharacter()
    {
        QTemporaryDir dir;
        const QString ini = dir.path() + QStringLiteral("/x.ini");
        // Only the first character of ",." is used. The format has a slash and a lowercase mm.
        write(ini, QStringLiteral("[Locale]\nDecimalSeparator=,.\nThousandSeparator= \nDateSeparator=-\n"
                                  "ShortDateFormat=dd/mm/yyyy\n"));
        const Settings s = Settings::load(ini, dir.path() + QStringLiteral("/pbb-import"));
        AppLocale::instance().configure(s.decimalSeparator, s.thousandSeparator, s.dateSeparator,
                                        s.shortDateFormat);
        QCOMPARE(AppLocale::instance().decimalSeparator(), QChar(','));
        // A blank value counts as missing: the default comes back.
        QCOMPARE(AppLocale::instance().thousandSeparator(), QChar('.'));
        // The slash in the format is replaced by the "-" separator, and lowercase mm still gives
        // the month.
        QCOMPARE(AppLocale::instance().formatDate(QDate(2021, 3, 5)), QStringLiteral("05-03-2021"));
        QCOMPARE(AppLocale::instance().parseDate(QStringLiteral("05-03-2021")), QDate(2021, 3, 5));
        // No grouping, and the decimal comma: 1234.5 becomes "1234,5".
        QCOMPARE(AppLocale::instance().plainNumber(1234.5), QStringLiteral("1234,5"));
        // Puts the shared locale back for the other tests.
        AppLocale::instance().configure(",", ".", "/", "dd/MM/yyyy");
    }

    void numbersAsText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // The rows pin the text: at most 15 significant digits (a third shows fifteen threes), no
        // exponent for tiny or large values, no minus on negative zero, and no decimal comma for
        // whole numbers.
        QTest::newRow("float artefact") << 0.30000000000000004 << "0,3";
        QTest::newRow("third") << 1.0 / 3 << "0,333333333333333";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 42.0 << "42";
        QTest::newRow("large") << 123456789012.0 << "123456789012";
        QTest::newRow("tiny") << 0.000001 << "0,000001";
    }
    void numbersAsText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        // The instance is shared, so each row sets it up before checking.
        AppLocale::instance().configure(",", ".", "/", "dd/MM/yyyy");
        QCOMPARE(AppLocale::instance().plainNumber(value), text);
    }

    void buildStamp_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("stamp");
        // The date becomes dotted year, month and day, and the time follows the format with its
        // colons turned into dots. Hour 9 gives "9" under H and "09" under hh.
        QTest::newRow("two-digit hour") << QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9)) << "HH:mm:ss"
                                        << "2021.03.05.14.07.09";
        QTest::newRow("one-digit hour format") << QDateTime(QDate(2021, 4, 7), QTime(9, 5, 3)) << "H:mm:ss"
                                               << "2021.04.07.9.05.03";
        QTest::newRow("zero-padded morning") << QDateTime(QDate(2021, 4, 7), QTime(9, 5, 3)) << "hh:mm:ss"
                                             << "2021.04.07.09.05.03";
    }
    void buildStamp()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, format);
        QFETCH(QString, stamp);
        QCOMPARE(IBMaster::stampFromFileTime(time, format), stamp);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
