#pragma once

#include <QElapsedTimer>

namespace pbb {

class Connection;

/// The writes of a run on the national schema and on the master database in units that stand or
/// fall together (one object each), committed in groups bounded by time.
///
/// With forced writes on, every commit costs the disk several synchronous page writes; a commit
/// per statement or per object made the runs that write bills several times slower than their
/// statements. A group is committed when a unit begins at least `intervalMs` after the group
/// did, and when the run ends; the national side first, so that a stop between the two commits
/// leaves objects the national schema holds and the master database lacks, which running again
/// writes, and never the other way round. A kill or an error loses the group being written and
/// never part of an object: the runs that use this write each object whole again when run again.
///
/// Errors of begin and commit throw DbError.
class UnitGroups
{
public:
    static constexpr int kInterval = 200; // ms

    UnitGroups(Connection &national, Connection &master, int intervalMs = kInterval);
    /// Rolls back a group left open (a run that did not end with commit() or rollback()).
    ~UnitGroups();
    UnitGroups(const UnitGroups &) = delete;
    UnitGroups &operator=(const UnitGroups &) = delete;

    /// Before each unit: commits the open group when it is old enough and opens the next.
    void boundary();
    /// Commits the open group, national side first.
    void commit();
    /// Undoes the open group on both sides; never throws (the connection may be what failed).
    void rollback() noexcept;

private:
    Connection &m_national;
    Connection &m_master;
    int m_interval;
    QElapsedTimer m_sinceCommit;
};

} // namespace pbb
