#pragma once

#include <QDate>
#include <QVariant>

namespace pbb {

/// A date column's value as a date. Drivers hand dates back as dates or timestamps
/// (PostgreSQL, Oracle, Firebird) or as ISO texts (SQLite); a text in the configured short date
/// format is taken too. Invalid for NULL or a value that is no date.
QDate columnDate(const QVariant &value);

} // namespace pbb
