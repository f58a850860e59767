/*
 * Commits both connections, national side first, once the open group is at least the interval old,
 * then begins the next group on both.
 */
#include "unitgroups.h"

#include "connection.h"

namespace pbb {

UnitGroups::UnitGroups(Connection &national, Connection &master, int intervalMs)
    : m_national(national), m_master(master), m_interval(intervalMs)
{
}

UnitGroups::~UnitGroups()
{
    rollback();
}

void UnitGroups::boundary()
{
    // On the first call the clock is invalid and nothing is open, so commit() does nothing and the
    // first group begins.
    if (m_national.inTransaction() && m_sinceCommit.isValid() && m_sinceCommit.elapsed() < m_interval)
        return;
    commit();
    m_national.begin();
    m_master.begin();
    m_sinceCommit.start();
}

void UnitGroups::commit()
{
    if (m_national.inTransaction())
        m_national.commit();
    if (m_master.inTransaction())
        m_master.commit();
}

void UnitGroups::rollback() noexcept
{
    for (Connection *c : {&m_national, &m_master}) {
        // Each side is tried on its own, so a failing national rollback still lets master roll
        // back.
        try {
            if (c->inTransaction())
                c->rollback();
        } catch (...) {
        }
    }
}

} // namespace pbb
