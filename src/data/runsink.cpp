/*
 * Formats the clock's elapsed milliseconds as the run's elapsed-time label text.
 */
#include "runsink.h"

#include "applocale.h"

namespace pbb {

QString RunClock::text() const
{
    return AppLocale::elapsedText(m_timer.elapsed());
}

} // namespace pbb
