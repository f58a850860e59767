#pragma once

#include "connection.h"

#include <QList>

namespace pbb {
class IBMaster;
}

namespace pbb::test {

/// Every statement (with its bound values) and every transaction boundary that the connections
/// of one office send while it is recording, in order, with the connection that sent it.
/// replay() sends the same again on another office: the benchmark's anchor for what a run's
/// statements cost without the run, and the tests' proof that a run sends nothing unseen.
class StatementRecording : public StatementObserver
{
public:
    struct Sent
    {
        int connection; // index into connectionsOf(): BASDAT, TRANSFER, DEREVIV, the national one
        Kind kind;
        Statement statement; // empty for the transaction boundaries
    };

    /// Starts recording the connections of `master`.
    explicit StatementRecording(IBMaster &master);
    ~StatementRecording() override;
    StatementRecording(const StatementRecording &) = delete;
    StatementRecording &operator=(const StatementRecording &) = delete;

    /// Stops recording; what was recorded stays (and may outlive the office).
    void stop();
    void sent(Connection &c, Kind kind, const Statement *st) override;
    const QList<Sent> &all() const { return m_sent; }
    /// How many of one kind the national session (or the local connections) sent.
    qsizetype count(bool national, Kind kind) const;

    /// Sends every recorded statement and boundary again, in order, on the matching connections
    /// of `twin`; throws what the connections throw.
    void replay(IBMaster &twin) const;

    static QList<Connection *> connectionsOf(IBMaster &master);

private:
    QList<Connection *> m_connections;
    QList<Sent> m_sent;
};

} // namespace pbb::test
