#pragma once

#include "statement.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlError;

namespace pbb {

/// The text a DbError carries for a driver's error: the server's message, preceded by the
/// driver's own where that adds something.
QString sqlErrorText(const QSqlError &error);

/// Rows read by a select, held in memory with their column names.
class Rows
{
public:
    int size() const { return int(m_data.size()); }
    bool isEmpty() const { return m_data.isEmpty(); }
    int columnCount() const { return int(m_columns.size()); }
    const QStringList &columns() const { return m_columns; }
    /// Column index by name (case-insensitive), -1 when absent.
    int column(const QString &name) const;
    QVariant value(int row, int col) const { return m_data.at(row).at(col); }
    /// The value of a named column; an unknown name is a programming fault and throws.
    QVariant value(int row, const QString &name) const;
    /// The value as text, trimmed; NULL gives an empty text.
    QString text(int row, const QString &name) const { return value(row, name).toString().trimmed(); }
    double number(int row, const QString &name) const { return value(row, name).toDouble(); }
    const QVariantList &row(int r) const { return m_data.at(r); }

    void setColumns(const QStringList &cols);
    void append(QVariantList values) { m_data.append(std::move(values)); }

    /// Every row an executed query still has to give, with the query's column names.
    static Rows readAll(QSqlQuery &query);

private:
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_data;
};

class Connection;

/// Sees, in order, what connections send: each statement with its bound values and each
/// transaction boundary. A benchmark uses it to replay a run's own statements; the program
/// itself sets none, and without one a connection only tests a null pointer.
class StatementObserver
{
public:
    enum class Kind { Write, Read, Begin, Commit, Rollback };
    virtual ~StatementObserver() = default;
    /// Called before the statement is sent; `st` is null for the transaction boundaries.
    virtual void sent(Connection &c, Kind kind, const Statement *st) = 0;
};

/// One named connection to a database: a local Firebird database or the national session.
///
/// Statements run in auto-commit: each write is committed as soon as it has run, which is the
/// unit of durability the runs rely on. A connection that is closed (because opening it failed
/// at start) is opened again by the next statement; when that fails a DbError carries the
/// client's own text. Writes are prepared once per distinct text and re-bound afterwards.
class Connection
{
public:
    struct Params
    {
        QString driver;   // QIBASE, QSQLITE, QPSQL, QOCI, QODBC
        QString database; // path or alias as written in the settings
        QString user;
        QString password;
        QString host; // QPSQL only (a folder means a unix socket)
        int port = -1;
        QString connectOptions;
        QString attachFile; // QSQLITE: the store attached as schema PBB
        /// QSQLITE: may make a missing store (only setup does); otherwise a missing file is an
        /// error naming it, never an empty store that fails later with "no such table".
        bool createAttachFile = false;
    };

    Connection(const QString &name, Params params);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }
    const Params &params() const { return m_params; }
    QString driverName() const { return m_params.driver; }

    /// Opens without throwing; false leaves the connection closed and lastError() set.
    bool tryOpen();
    bool isOpen() const;
    void close();
    QString lastError() const { return m_lastError; }

    /// The underlying handle, opened on demand (throws DbError when it cannot be opened).
    QSqlDatabase db();

    /// Runs a statement that changes data; it is committed when this returns. Returns rows affected.
    int exec(const Statement &st);
    /// Runs a select and returns every row. Inside begin()/commit() the select is prepared once.
    Rows select(const Statement &st);
    /// Like select(), but while keepReferenceReads() is on the rows of a statement read once are
    /// given again for the same text and values without asking the database: for the reference
    /// tables (classes, tariffs, zone values) a run reads for every object and never writes.
    Rows selectReference(const Statement &st);
    /// Turns keeping reference readings on or off; off forgets what was kept.
    void keepReferenceReads(bool on);
    /// First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const Statement &st);
    /// A forward-only query for large reads; iterate with next(). The statement is prepared afresh.
    QSqlQuery stream(const Statement &st);

    /// Reports what exec(), select(), scalar(), stream() and the transaction calls send to
    /// `observer` from now on (null: to nobody). The observer must outlive its use here.
    void setObserver(StatementObserver *observer) { m_observer = observer; }

    /// Groups writes in one explicit transaction (used where a unit must land whole).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    /// Runs one statement of a script shipped with the program, unprepared, so that variables in
    /// procedure bodies (":NAME") are not taken for parameters. Never for text from outside.
    void execScript(const QString &sql);

    /// Runs a script text (statements separated by ';', SET TERM honoured, $$ bodies kept whole).
    static QStringList splitScript(const QString &script);

private:
    /// The driver's text of a failed statement, naming the file where the driver does not.
    QString failureText(const QSqlError &e) const;
    QSqlQuery &prepared(const QString &sql);
    /// Prepares `sql` once, binds and runs `st` on it; throws DbError.
    QSqlQuery &runPrepared(const QString &sql, const Statement &st);
    Rows readRows(QSqlQuery &q, const QString &sql);
    QSqlQuery open(const Statement &st);
    void notify(StatementObserver::Kind kind, const Statement *st)
    {
        if (m_observer)
            m_observer->sent(*this, kind, st);
    }
    void forgetTransaction();
    void bindAll(QSqlQuery &q, const Statement &st);
    [[noreturn]] void fail(const QSqlQuery &q, const Statement &st);

    QString m_name;
    Params m_params;
    QString m_lastError;
    bool m_inTransaction = false;
    QHash<QString, QSqlQuery> m_cache;
    QHash<QString, QStringList> m_columns; // column names per select text
    QSet<QString> m_uncached;
    bool m_keepReferences = false;
    QHash<QString, Rows> m_references; // by text and bound values
    StatementObserver *m_observer = nullptr;
};

} // namespace pbb
