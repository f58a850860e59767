#pragma once

#include <QString>

namespace pbb {

class Connection;

namespace demo {

class DemoOffice;

/// Writes the office into the national schema: reference and rule tables, objects with their
/// subjects, land, buildings and allowance registrations, bills and payments. The caller holds
/// the transaction; errors come back as DbError.
void writeNational(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2);

/// Writes the office into the local master database: places, the stimulus and bill books,
/// services, and the local copies of subjects, objects, land, buildings and bills with the
/// regional taxpayer numbers.
void writeLocalMaster(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2);

/// Writes the third local database: users and the regional taxpayer numbers by NOP.
void writeLocalThird(Connection &c, const DemoOffice &d);

} // namespace demo
} // namespace pbb
