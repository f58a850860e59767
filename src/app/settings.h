#pragma once

#include <QString>

namespace pbb {

/// Everything the INI file configures, read once at start. Missing keys are written back with
/// their defaults; values are trimmed. Passwords live here and nowhere else.
struct Settings
{
    QString iniPath;
    // [Database]
    QString basdat, transfer, dereviv;
    QString cetak;                 // PrintFolder
    QString user, password;        // local databases
    // [Locale]
    QString decimalSeparator, thousandSeparator, dateSeparator, shortDateFormat;
    // [Data]
    QString oracle;                // "ON" enables the national session
    QString homeOracle;
    QString nationalDriver;        // QSQLITE, QPSQL, QOCI, QODBC
    QString nationalDatabase;
    QString nationalHost;
    QString nationalPort;
    QString nationalUser;
    QString nationalPassword;
    // [Office]
    QString kdPropinsi, kdDati2, verifyLinkPrefix;

    bool oracleEnabled() const { return oracle.trimmed().toUpper() == QLatin1String("ON"); }

    /// The INI that belongs to an executable: same folder, its base name, extension ".ini".
    static QString iniPathFor(const QString &executablePath);
    /// The default local database: the executable's folder, its base name upper-cased, ".GDB".
    static QString defaultDatabaseFor(const QString &executablePath);

    /// Reads the file (creating it when absent) and writes missing keys back.
    /// `error` receives the reason when the file could not be written (reading goes on).
    static Settings load(const QString &iniPath, const QString &executablePath, QString *error = nullptr);
    /// The same values without writing anything (a check that must leave the folder as it was).
    static Settings peek(const QString &iniPath, const QString &executablePath);

private:
    static Settings read(const QString &iniPath, const QString &executablePath, bool writeBack,
                         QString *error);
};

} // namespace pbb
