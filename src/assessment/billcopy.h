#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace pbb {

class IBMaster;
class RunSink;

/// Copies an object's bill of a year from PBB.SPPT into the local master database through
/// ADD_SPPT_2020_V2, column for column as it is stored nationally (KNOP excepted: the
/// procedure derives it). Matches on district, village, block and serial with the office codes;
/// when several kinds share them the first in NOP order is copied. Commits the local write and
/// lets the sink pump its events.
///
/// Returns false when the national bill is not there (nothing is copied). Errors of the read
/// or of the procedure are thrown (DbError).
bool copyBillToBasdat(IBMaster &master, const QString &kec, const QString &kel, const QString &blok,
                      const QString &urut, const QString &year, RunSink &sink);

/// A date or time read back from either national store (SQLite gives ISO text, the server
/// drivers give dates); invalid for NULL or empty.
QDateTime storedDateTime(const QVariant &value);

} // namespace pbb
