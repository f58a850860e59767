#pragma once

#include "connection.h"
#include "settings.h"

#include <QString>
#include <QStringList>

namespace pbb {

/// Creates what is missing of the local databases and the national store; never drops data.
/// Errors come back as pbb::Error with the client's text.
class Setup
{
public:
    explicit Setup(const Settings &settings) : m_settings(settings) {}

    /// Creates the local database files that do not exist, then the missing tables and indexes,
    /// and (re)creates the procedures. Returns lines describing what was done.
    QStringList prepareLocal();
    /// Creates the national store (SQLite file or PostgreSQL schema) and its missing tables,
    /// indexes and procedures. On a server reached through QOCI or QODBC (the office's Oracle
    /// server) it creates nothing: it opens the session and checks that the tables the program
    /// uses, with the office's columns FTTP and FTWR, can be read (checkServerSchema).
    QStringList prepareNational();
    /// Opens a national session with `p` and reads each table the program uses (no rows).
    /// Throws DbError when the session cannot be opened, Error naming what cannot be read.
    static QStringList checkServerSchema(const Connection::Params &p);

    /// Creates an empty Firebird database through the client API (embedded or host:path).
    static void createFirebirdDatabase(const QString &path, const QString &user, const QString &password);
    /// Switches the database's synchronous writes on or off (off only for throwaway test and
    /// benchmark databases, where waiting for the disk on every commit measures nothing).
    static void setForcedWrites(const QString &path, const QString &user, const QString &password, bool on);
    /// True when a local path names a file on this machine (no server prefix).
    static bool isLocalFile(const QString &path);
    /// Runs a script, skipping CREATE TABLE / CREATE INDEX of objects that exist already.
    /// `kind` is "firebird", "sqlite" or "pg". Returns the names created.
    static QStringList applyScript(Connection &c, const QString &script, const QString &kind);
    /// The text of a script shipped with the program (":/sql/local/tables.sql" etc.).
    static QString resourceText(const QString &path);

private:
    Settings m_settings;
};

} // namespace pbb
