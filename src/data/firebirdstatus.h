#pragma once

#include <QString>
#include <cstdint>

namespace pbb {

/// The Firebird client's messages for a failed call (its status vector), joined with " - " as
/// the Qt driver joins them.
QString firebirdStatusText(const std::intptr_t *status);

} // namespace pbb
