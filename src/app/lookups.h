#pragma once

#include "connection.h"

#include <QString>
#include <QStringList>
#include <optional>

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

/// The office's staff (ASPASS of DEREVIV) by user name, as the user lookup lists them: columns
/// NIP, IDUSER and NAMA. Database errors come through as DbError.
Rows staffList(IBMaster &master);

/// One member of the staff.
struct StaffMember
{
    QString nip;
    QString name;
};

/// The staff member with the user name `idUser`, none when no row has it. Database errors come
/// through as DbError.
std::optional<StaffMember> findStaff(IBMaster &master, const QString &idUser);

/// The districts of the master database by code (columns KODE, NAMA).
Rows districtList(IBMaster &master);
/// The villages of district `kec` by code (columns KODE, NAMA).
Rows villageList(IBMaster &master, const QString &kec);
/// The blocks of village `kel` of district `kec` that have a bill of `year`, by code (column
/// KODE only: blocks have no names).
Rows blockList(IBMaster &master, const QString &kec, const QString &kel, const QString &year);

} // namespace pbb
