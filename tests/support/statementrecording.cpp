/*
 * Records, through the StatementObserver hook, every statement and transaction boundary sent by
 * the four connections of an IBMaster, and sends them again on another. The constructor registers
 * the recorder on each connection. sent() appends the sending connection's index, the kind and a
 * copy of the statement. stop(), which the destructor also calls, unregisters it but keeps what
 * was recorded.
 */
#include "statementrecording.h"

#include "ibmaster.h"

#include <algorithm>

namespace pbb::test {

namespace {
// Index of dbOra in the order connectionsOf returns.
constexpr int kNational = 3;
}

QList<Connection *> StatementRecording::connectionsOf(IBMaster &master)
{
    // This order fixes the indexes stored in Sent. replay maps them back through the same function
    // on the twin.
    return {&master.basdat(), &master.transfer(), &master.dereviv(), &master.dbOra()};
}

StatementRecording::StatementRecording(IBMaster &master) : m_connections(connectionsOf(master))
{
    for (Connection *c : m_connections)
        c->setObserver(this);
}

StatementRecording::~StatementRecording()
{
    stop();
}

void StatementRecording::stop()
{
    for (Connection *c : m_connections)
        c->setObserver(nullptr);
    m_connections.clear();
}

void StatementRecording::sent(Connection &c, Kind kind, const Statement *st)
{
    // A null statement, as the boundaries send, is stored as an empty Statement.
    m_sent.append({int(m_connections.indexOf(&c)), kind, st ? *st : Statement{}});
}

qsizetype StatementRecording::count(bool national, Kind kind) const
{
    return std::count_if(m_sent.cbegin(), m_sent.cend(), [&](const Sent &s) {
        // With national true, only index 3 counts; with false, the three local connections count.
        return (s.connection == kNational) == national && s.kind == kind;
    });
}

void StatementRecording::replay(IBMaster &twin) const
{
    const QList<Connection *> connections = connectionsOf(twin);
    for (const Sent &s : m_sent) {
        Connection &c = *connections.at(s.connection);
        switch (s.kind) {
        case Kind::Write:
            c.exec(s.statement);
            break;
        case Kind::Read:
            c.select(s.statement);
            break;
        case Kind::Begin:
            c.begin();
            break;
        case Kind::Commit:
            c.commit();
            break;
        case Kind::Rollback:
            c.rollback();
            break;
        }
    }
}

} // namespace pbb::test
