/*
 * Runs one prepared statement repeatedly and commits each execution. For QIBASE it clones the
 * caller's connection under a unique name, opens one transaction there, and prepares both the call
 * and a COMMIT RETAIN query, which exec() runs after each call. Other drivers prepare on the
 * caller's own database. release() undoes this, both from the constructor's failure path and from
 * the destructor.
 */
#include "preparedcall.h"

#include "connection.h"
#include "errors.h"

#include <QSqlError>
#include <QUuid>

namespace pbb {

static QString errorText(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    // The driver text is added only when the database text does not already contain it: driver
    // "Unable to execute" with database "lock conflict" gives "Unable to execute: lock conflict".
    if (!d.isEmpty() && !t.contains(d))
        return d + QStringLiteral(": ") + t;
    return t;
}

PreparedCall::PreparedCall(Connection &connection, const QStringList &lines)
    : m_sql(lines.join(QLatin1Char('\n')))
{
    QSqlDatabase base = connection.db();
    try {
        if (connection.driverName() == QLatin1String("QIBASE")) {
            m_attachment = connection.name() + QStringLiteral("/call-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces);
            m_db = QSqlDatabase::cloneDatabase(base, m_attachment);
            if (!m_db.open())
                throw DbError(errorText(m_db.lastError()));
            if (!m_db.transaction())
                throw DbError(errorText(m_db.lastError()));
            m_commit = std::make_unique<QSqlQuery>(m_db);
            if (!m_commit->prepare(QStringLiteral("COMMIT RETAIN")))
                throw DbError(errorText(m_commit->lastError()), QStringLiteral("COMMIT RETAIN"));
        } else {
            m_db = base;
        }
        m_query = std::make_unique<QSqlQuery>(m_db);
        m_query->setForwardOnly(true);
        if (!m_query->prepare(m_sql))
            throw DbError(errorText(m_query->lastError()), m_sql);
    } catch (...) {
        // A constructor that throws runs no destructor, so the clone is removed here before
        // rethrowing.
        release();
        throw;
    }
}

PreparedCall::~PreparedCall()
{
    release();
}

void PreparedCall::release()
{
    // The queries go first, since they use the connection that is closed below.
    m_query.reset();
    m_commit.reset();
    if (m_attachment.isEmpty())
        return;
    // Every execution is committed already; this only ends the transaction.
    if (m_db.isOpen()) {
        m_db.commit();
        m_db.close();
    }
    // removeDatabase expects no QSqlDatabase copies under the name still in use, so the member is
    // emptied first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_attachment);
    m_attachment.clear();
}

void PreparedCall::exec()
{
    if (!m_query->exec())
        throw DbError(errorText(m_query->lastError()), m_sql);
    if (m_commit && !m_commit->exec())
        throw DbError(errorText(m_commit->lastError()), QStringLiteral("COMMIT RETAIN"));
}

} // namespace pbb
