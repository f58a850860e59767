/*
 * Works out where an executable's INI file, data folder and default database live, and reads every
 * setting through IniFile. load, loadWithDefaultsIn and peek differ only in the folder and base
 * name used for defaults and in whether missing keys are saved: the first two write back, peek
 * does not. All three go through read(), which fetches each key with IniFile::read, so a missing
 * or blank value becomes its default.
 */
#include "settings.h"

#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pbb {

namespace {

QString databaseFileIn(const QString &folder, const QString &baseName)
{
    // Example: folder "/opt/pbb" and base name " pbb " give "/opt/pbb/PBB.GDB".
    return folder + QLatin1Char('/') + baseName.trimmed().toUpper() + QStringLiteral(".GDB");
}

} // namespace

bool Settings::keepsFilesBeside(const QString &executablePath)
{
    const QFileInfo fi(executablePath);
    const QDir dir = fi.absoluteDir();
    // Example: /usr/bin/pbb-import with a folder /usr/share/pbb-import counts as installed, so its
    // files go to the user's folders.
    if (QFileInfo(dir.absoluteFilePath(QStringLiteral("../share/") + fi.completeBaseName())).isDir())
        return false;
    // Otherwise the files stay beside the executable only when its folder is writable.
    return QFileInfo(dir.absolutePath()).isWritable();
}

QString Settings::iniPathFor(const QString &executablePath)
{
    const QFileInfo fi(executablePath);
    const QString name = fi.completeBaseName() + QStringLiteral(".ini");
    if (keepsFilesBeside(executablePath))
        return fi.absolutePath() + QLatin1Char('/') + name;
    // With the usual configuration location ~/.config, this gives
    // ~/.config/pbb-import/pbb-import.ini for an executable named pbb-import.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           fi.completeBaseName() + QLatin1Char('/') + name;
}

QString Settings::dataFolderFor(const QString &executablePath)
{
    const QFileInfo fi(executablePath);
    if (keepsFilesBeside(executablePath))
        return fi.absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') +
           fi.completeBaseName();
}

QString Settings::defaultDatabaseFor(const QString &executablePath)
{
    return databaseFileIn(dataFolderFor(executablePath), QFileInfo(executablePath).completeBaseName());
}

Settings Settings::load(const QString &iniPath, const QString &executablePath, QString *error)
{
    // load and peek share the same defaults and differ only in writeBack.
    return read(iniPath, dataFolderFor(executablePath), QFileInfo(executablePath).completeBaseName(), true,
                error);
}

Settings Settings::peek(const QString &iniPath, const QString &executablePath)
{
    return read(iniPath, dataFolderFor(executablePath), QFileInfo(executablePath).completeBaseName(), false,
                nullptr);
}

Settings Settings::loadWithDefaultsIn(const QString &iniPath, const QString &folder, const QString &baseName,
                                      QString *error)
{
    return read(iniPath, folder, baseName, true, error);
}

Settings Settings::read(const QString &iniPath, const QString &folder, const QString &baseName,
                        bool writeBack, QString *error)
{
    // A missing file loads as an empty list, so every key takes its default.
    IniFile ini(iniPath);
    ini.load();
    Settings s;
    s.iniPath = iniPath;
    // All three local databases default to the same file, which prepareLocal then opens only once.
    const QString db = databaseFileIn(folder, baseName);

    // BASDAT is read before the national default is worked out, because that default depends on
    // it.
    s.basdat = ini.read(QStringLiteral("Database"), QStringLiteral("BASDAT"), db);
    s.transfer = ini.read(QStringLiteral("Database"), QStringLiteral("TRANSFER"), db);
    s.dereviv = ini.read(QStringLiteral("Database"), QStringLiteral("DEREVIV"), db);
    s.cetak = ini.read(QStringLiteral("Database"), QStringLiteral("Cetak"),
                       folder + QStringLiteral("/CETAK PELAYANAN"));
    s.user = ini.read(QStringLiteral("Database"), QStringLiteral("USER"), QStringLiteral("sysdba"));
    s.password = ini.read(QStringLiteral("Database"), QStringLiteral("PASSWORD"), QStringLiteral("lumbaris"));

    s.decimalSeparator =
        ini.read(QStringLiteral("Locale"), QStringLiteral("DecimalSeparator"), QStringLiteral(","));
    s.thousandSeparator =
        ini.read(QStringLiteral("Locale"), QStringLiteral("ThousandSeparator"), QStringLiteral("."));
    s.dateSeparator =
        ini.read(QStringLiteral("Locale"), QStringLiteral("DateSeparator"), QStringLiteral("/"));
    s.shortDateFormat =
        ini.read(QStringLiteral("Locale"), QStringLiteral("ShortDateFormat"), QStringLiteral("dd/MM/yyyy"));

    s.oracle = ini.read(QStringLiteral("Data"), QStringLiteral("ORACLE"), QStringLiteral("OFF"));
    s.homeOracle =
        ini.read(QStringLiteral("Data"), QStringLiteral("HOME ORACLE"), QStringLiteral("DEFAULT_HOME"));
    s.nationalDriver =
        ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL DRIVER"), QStringLiteral("QSQLITE"));
    // The driver is compared upper-cased but stored as written.
    const bool sqlite = s.nationalDriver.toUpper() == QLatin1String("QSQLITE");
    const bool oracleDriver = s.nationalDriver.toUpper() == QLatin1String("QOCI");
    // The embedded store sits beside the local database file (or in the default database's
    // folder, when that database is on a server).
    const QString localFile = QFileInfo(s.basdat).isAbsolute() ? s.basdat : db;
    // For the embedded store, the default is a file PBB-NASIONAL.DB in that folder. QOCI defaults
    // to "BASDAT", and any other driver to "pbb".
    const QString nationalDefault =
        sqlite ? QFileInfo(localFile).absolutePath() + QStringLiteral("/PBB-NASIONAL.DB")
               : (oracleDriver ? QStringLiteral("BASDAT") : QStringLiteral("pbb"));
    s.nationalDatabase =
        ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL DATABASE"), nationalDefault);
    // Host and port are read with value(), not read(), so they are not written back when missing
    // and stay empty.
    s.nationalHost = ini.value(QStringLiteral("Data"), QStringLiteral("NATIONAL HOST")).trimmed();
    s.nationalPort = ini.value(QStringLiteral("Data"), QStringLiteral("NATIONAL PORT")).trimmed();
    s.nationalUser = ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL USER"), QStringLiteral("SYS"));
    s.nationalPassword = ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL PASSWORD"),
                                  QStringLiteral("K7703QWPLMB4460XV93"));

    s.kdPropinsi = ini.read(QStringLiteral("Office"), QStringLiteral("KD_PROPINSI"), QStringLiteral("35"));
    s.kdDati2 = ini.read(QStringLiteral("Office"), QStringLiteral("KD_DATI2"), QStringLiteral("19"));
    s.verifyLinkPrefix = ini.read(QStringLiteral("Office"), QStringLiteral("VERIFY LINK PREFIX"),
                                  QStringLiteral("http://pbb.torvankab.go.id/x?yz="));
    QString saveError;
    // The error text is passed on only when the caller gave a pointer; the settings are returned
    // either way.
    if (writeBack && !ini.save(&saveError) && error)
        *error = saveError;
    return s;
}

} // namespace pbb
