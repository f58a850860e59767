#include "settings.h"

#include "inifile.h"

#include <QDir>
#include <QFileInfo>

namespace pbb {

QString Settings::iniPathFor(const QString &executablePath)
{
    const QFileInfo fi(executablePath);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".ini");
}

QString Settings::defaultDatabaseFor(const QString &executablePath)
{
    const QFileInfo fi(executablePath);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName().trimmed().toUpper() + QStringLiteral(".GDB");
}

Settings Settings::load(const QString &iniPath, const QString &executablePath, QString *error)
{
    return read(iniPath, executablePath, true, error);
}

Settings Settings::peek(const QString &iniPath, const QString &executablePath)
{
    return read(iniPath, executablePath, false, nullptr);
}

Settings Settings::read(const QString &iniPath, const QString &executablePath, bool writeBack, QString *error)
{
    IniFile ini(iniPath);
    ini.load();
    Settings s;
    s.iniPath = iniPath;
    const QString exeDir = QFileInfo(executablePath).absolutePath();
    const QString db = defaultDatabaseFor(executablePath);

    s.basdat = ini.read(QStringLiteral("Database"), QStringLiteral("BASDAT"), db);
    s.transfer = ini.read(QStringLiteral("Database"), QStringLiteral("TRANSFER"), db);
    s.dereviv = ini.read(QStringLiteral("Database"), QStringLiteral("DEREVIV"), db);
    s.cetak = ini.read(QStringLiteral("Database"), QStringLiteral("Cetak"), exeDir + QStringLiteral("/CETAK PELAYANAN"));
    s.user = ini.read(QStringLiteral("Database"), QStringLiteral("USER"), QStringLiteral("sysdba"));
    s.password = ini.read(QStringLiteral("Database"), QStringLiteral("PASSWORD"), QStringLiteral("lumbaris"));

    s.decimalSeparator = ini.read(QStringLiteral("Locale"), QStringLiteral("DecimalSeparator"), QStringLiteral(","));
    s.thousandSeparator = ini.read(QStringLiteral("Locale"), QStringLiteral("ThousandSeparator"), QStringLiteral("."));
    s.dateSeparator = ini.read(QStringLiteral("Locale"), QStringLiteral("DateSeparator"), QStringLiteral("/"));
    s.shortDateFormat = ini.read(QStringLiteral("Locale"), QStringLiteral("ShortDateFormat"), QStringLiteral("dd/MM/yyyy"));

    s.oracle = ini.read(QStringLiteral("Data"), QStringLiteral("ORACLE"), QStringLiteral("OFF"));
    s.homeOracle = ini.read(QStringLiteral("Data"), QStringLiteral("HOME ORACLE"), QStringLiteral("DEFAULT_HOME"));
    s.nationalDriver = ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL DRIVER"), QStringLiteral("QSQLITE"));
    const bool sqlite = s.nationalDriver.toUpper() == QLatin1String("QSQLITE");
    const bool oracleDriver = s.nationalDriver.toUpper() == QLatin1String("QOCI");
    // The embedded store sits beside the local database file (or the executable, when that
    // database is on a server).
    const QString localFile = QFileInfo(s.basdat).isAbsolute() ? s.basdat : db;
    const QString nationalDefault = sqlite ? QFileInfo(localFile).absolutePath() + QStringLiteral("/PBB-NASIONAL.DB")
                                           : (oracleDriver ? QStringLiteral("BASDAT") : QStringLiteral("pbb"));
    s.nationalDatabase = ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL DATABASE"), nationalDefault);
    s.nationalHost = ini.value(QStringLiteral("Data"), QStringLiteral("NATIONAL HOST")).trimmed();
    s.nationalPort = ini.value(QStringLiteral("Data"), QStringLiteral("NATIONAL PORT")).trimmed();
    s.nationalUser = ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL USER"), QStringLiteral("SYS"));
    s.nationalPassword =
        ini.read(QStringLiteral("Data"), QStringLiteral("NATIONAL PASSWORD"), QStringLiteral("K7703QWPLMB4460XV93"));

    s.kdPropinsi = ini.read(QStringLiteral("Office"), QStringLiteral("KD_PROPINSI"), QStringLiteral("35"));
    s.kdDati2 = ini.read(QStringLiteral("Office"), QStringLiteral("KD_DATI2"), QStringLiteral("19"));
    s.verifyLinkPrefix = ini.read(QStringLiteral("Office"), QStringLiteral("VERIFY LINK PREFIX"),
                                  QStringLiteral("http://pbb.torvankab.go.id/x?yz="));
    QString saveError;
    if (writeBack && !ini.save(&saveError) && error)
        *error = saveError;
    return s;
}

} // namespace pbb
