#include "retainingsession.h"

#include "errors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QUuid>

namespace pbb {

static const QString kCommitRetain = QStringLiteral("COMMIT RETAIN");

RetainingSession::RetainingSession(Connection &connection) : m_connection(connection)
{
    QSqlDatabase base = connection.db();
    if (connection.driverName() != QLatin1String("QIBASE"))
        return;
    try {
        m_attachment = connection.name() + QStringLiteral("/run-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_db = QSqlDatabase::cloneDatabase(base, m_attachment);
        if (!m_db.open())
            throw DbError(sqlErrorText(m_db.lastError()));
        if (!m_db.transaction())
            throw DbError(sqlErrorText(m_db.lastError()));
        m_commit = std::make_unique<QSqlQuery>(m_db);
        if (!m_commit->prepare(kCommitRetain))
            throw DbError(sqlErrorText(m_commit->lastError()), kCommitRetain);
    } catch (...) {
        release();
        throw;
    }
}

RetainingSession::~RetainingSession()
{
    release();
}

void RetainingSession::release()
{
    m_cache.clear();
    m_commit.reset();
    if (m_attachment.isEmpty())
        return;
    // Every write is committed already; this only ends the transaction.
    if (m_db.isOpen()) {
        m_db.commit();
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_attachment);
    m_attachment.clear();
}

QSqlDatabase RetainingSession::database()
{
    return m_attachment.isEmpty() ? m_connection.db() : m_db;
}

QSqlQuery &RetainingSession::prepared(const QString &sql)
{
    auto it = m_cache.find(sql);
    if (it != m_cache.end())
        return **it;
    auto q = std::make_shared<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw DbError(sqlErrorText(q->lastError()), sql);
    return **m_cache.insert(sql, q);
}

QSqlQuery &RetainingSession::run(const QString &sql, const Statement &st)
{
    QSqlQuery &q = prepared(sql);
    for (const auto &p : st.params())
        q.bindValue(p.first, p.second);
    if (!q.exec()) {
        const QString text = sqlErrorText(q.lastError());
        // A statement that failed may have left the driver's prepared handle unusable.
        m_cache.remove(sql);
        throw DbError(text, sql);
    }
    return q;
}

Rows RetainingSession::select(const Statement &st)
{
    if (m_attachment.isEmpty())
        return m_connection.select(st);
    QSqlQuery &q = run(st.sql(), st);
    Rows rows = Rows::readAll(q);
    q.finish();
    return rows;
}

int RetainingSession::exec(const Statement &st)
{
    if (m_attachment.isEmpty())
        return m_connection.exec(st);
    const QString sql = st.sql();
    QSqlQuery &q = run(sql, st);
    static const QRegularExpression dml(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|MERGE)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    const int n = dml.match(sql).hasMatch() ? q.numRowsAffected() : 0;
    q.finish();
    commit();
    return n;
}

void RetainingSession::commit()
{
    if (m_commit && !m_commit->exec())
        throw DbError(sqlErrorText(m_commit->lastError()), kCommitRetain);
}

PreparedCall::PreparedCall(RetainingSession &session, const QStringList &lines)
    : m_session(session), m_sql(lines.join(QLatin1Char('\n')))
{
    m_query = std::make_unique<QSqlQuery>(session.database());
    m_query->setForwardOnly(true);
    if (!m_query->prepare(m_sql))
        throw DbError(sqlErrorText(m_query->lastError()), m_sql);
}

PreparedCall::~PreparedCall() = default;

void PreparedCall::exec()
{
    if (!m_query->exec())
        throw DbError(sqlErrorText(m_query->lastError()), m_sql);
    m_session.commit();
}

} // namespace pbb
