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
    QString cetak;          // PrintFolder
    QString user, password; // local databases
    // [Locale]
    QString decimalSeparator, thousandSeparator, dateSeparator, shortDateFormat;
    // [Data]
    QString oracle; // "ON" enables the national session
    QString homeOracle;
    QString nationalDriver; // QSQLITE, QPSQL, QOCI, QODBC
    QString nationalDatabase;
    QString nationalHost;
    QString nationalPort;
    QString nationalUser;
    QString nationalPassword;
    // [Office]
    QString kdPropinsi, kdDati2, verifyLinkPrefix;

    bool oracleEnabled() const { return oracle.trimmed().toUpper() == QLatin1String("ON"); }

    /// Whether the executable keeps its INI, database and print folder beside itself: its folder
    /// is writable and it is not an installed program (one with `../share/<base name>` next to
    /// its folder, where even root should not write settings into /usr/bin).
    static bool keepsFilesBeside(const QString &executablePath);
    /// The INI that belongs to an executable: its base name with extension ".ini", in the
    /// executable's folder when it keeps its files beside it, else in the user's configuration
    /// folder (`$XDG_CONFIG_HOME/<base name>/`).
    static QString iniPathFor(const QString &executablePath);
    /// The folder of the default database and print folder: the executable's folder when it keeps
    /// its files beside it, else the user's data folder (`$XDG_DATA_HOME/<base name>`).
    static QString dataFolderFor(const QString &executablePath);
    /// The default local database: the data folder, the executable's base name upper-cased, ".GDB".
    static QString defaultDatabaseFor(const QString &executablePath);

    /// Reads the file (creating it when absent) and writes missing keys back, with the default
    /// database and print folder in dataFolderFor(executablePath).
    /// `error` receives the reason when the file could not be written (reading goes on).
    static Settings load(const QString &iniPath, const QString &executablePath, QString *error = nullptr);
    /// As load(), with the default database (`baseName` upper-cased + ".GDB") and print folder in
    /// `folder`.
    static Settings loadWithDefaultsIn(const QString &iniPath, const QString &folder, const QString &baseName,
                                       QString *error = nullptr);
    /// The same values as load() without writing anything (a check that must leave the folder as
    /// it was).
    static Settings peek(const QString &iniPath, const QString &executablePath);

private:
    static Settings read(const QString &iniPath, const QString &folder, const QString &baseName,
                         bool writeBack, QString *error);
};

} // namespace pbb
