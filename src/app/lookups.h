#pragma once

#include <QString>
#include <QStringList>

namespace pbb {

class IBMaster;

/// Short reference texts from the master database by key word: "BIDANG", "NMBIDANG",
/// "NO_SP_KTR", "NO_SP_KTR_1", "NO_SP_LAP", "NO_SP_LAP_1", "NO_LHP", "NO_LHP_1", "NO_SK",
/// "NO_SK_1", "KEC", "KEL" (code = district + village code) and "JLAYAN". Key word and code
/// are trimmed and upper-cased. Returns the trimmed text, or "-" when no row matches.
/// An unknown key word throws pbb::Error; database errors come through as DbError.
QString LookupInfo(IBMaster &master, const QString &keyWord, const QString &code);

/// The key words LookupInfo knows, in upper case.
QStringList lookupInfoKeyWords();

/// Reads the tax-free allowance of the current year from PBB.NJOPTKP into
/// master.NjoptkpValue (rupiah) and master.NjoptkpYear; without a row the value is 0 and the
/// year the current year. Errors of the national session come through as DbError.
void LoadNjoptkp(IBMaster &master);

} // namespace pbb
