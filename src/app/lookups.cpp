/*
 * Reference lookups and pick lists over the module's connections. LookupInfo maps a key word to
 * one fixed statement from kLookups and runs it on BASDAT with the code bound as :P00. LoadNjoptkp
 * fills the allowance fields of IBMaster from the national session. The list functions return Rows
 * from DEREVIV or BASDAT for the lookup windows. Every SQL text is fixed in this file, and caller
 * values enter only as bound parameters.
 */
#include "lookups.h"

#include "errors.h"
#include "ibmaster.h"

#include <array>

namespace pbb {

namespace {

struct LookupStatement
{
    const char *keyWord;
    const char *sql;
};

// Each statement returns a single column aliased INFO, which LookupInfo reads. The key words are
// upper-case because they are compared with an upper-cased key, and the array size must equal the
// number of entries.
const std::array<LookupStatement, 13> kLookups{{
    {"BIDANG", "SELECT F1 AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NMBIDANG", "SELECT NAMA AS INFO FROM PST_BIDANG WHERE KODE=:P00 "},
    {"NO_SP_KTR", "SELECT NO_SP_KTR AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_SP_KTR_1", "SELECT NO_SP_KTR_1 AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_SP_LAP", "SELECT NO_SP_LAP AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_SP_LAP_1", "SELECT NO_SP_LAP_1 AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_LHP", "SELECT NO_LHP AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_LHP_1", "SELECT NO_LHP_1 AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_SK", "SELECT NO_SK AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"NO_SK_1", "SELECT NO_SK_1 AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
    {"KEC", "SELECT NM_KECAMATAN AS INFO FROM REF_KECAMATAN WHERE KD_KECAMATAN=:P00 "},
    {"KEL", "SELECT NM_KELURAHAN AS INFO FROM REF_KELURAHAN WHERE KEC_KEL=:P00 "},
    {"JLAYAN", "SELECT NM_JENIS_PELAYANAN AS INFO FROM REF_JNS_PELAYANAN WHERE KD_JNS_PELAYANAN=:P00 "},
}};

} // namespace

QStringList lookupInfoKeyWords()
{
    QStringList words;
    for (const auto &l : kLookups)
        words << QLatin1String(l.keyWord);
    return words;
}

QString LookupInfo(IBMaster &master, const QString &keyWord, const QString &code)
{
    const QString key = keyWord.trimmed().toUpper();
    const char *sql = nullptr;
    // The key words are distinct, so at most one entry matches.
    for (const auto &l : kLookups)
        if (key == QLatin1String(l.keyWord))
            sql = l.sql;
    if (!sql)
        throw Error(QStringLiteral("LookupInfo: kata kunci '%1' tidak dikenal").arg(keyWord.trimmed()));

    Statement st{QString::fromLatin1(sql)};
    // The code is trimmed and upper-cased before binding: " 010 " is bound as "010".
    st.bind(QStringLiteral(":P00"), code.trimmed().toUpper());
    const Rows rows = master.basdat().select(st);
    // When several rows match, only the first is used.
    if (rows.isEmpty())
        return QStringLiteral("-");
    return rows.text(0, QStringLiteral("INFO"));
}

void LoadNjoptkp(IBMaster &master)
{
    // currentYear slices ServerDateText, so LoadServerDate must have run before this; otherwise
    // the year is empty.
    const QString year = master.currentYear();
    Statement st{QStringLiteral(
        "SELECT NILAI_NJOPTKP,THN_AWAL FROM PBB.NJOPTKP WHERE ((THN_AWAL<=:PXX) AND (THN_AKHIR>=:PXX)) ")};
    st.bind(QStringLiteral(":PXX"), year);
    const Rows rows = master.dbOra().select(st);
    if (rows.isEmpty()) {
        master.NjoptkpValue = 0;
        master.NjoptkpYear = year;
        return;
    }
    // The column value is multiplied by 1000: 12000 becomes 12000000.
    master.NjoptkpValue = rows.number(0, QStringLiteral("NILAI_NJOPTKP")) * 1000.0;
    // The year stored is the first year of the matched range, not the current year.
    master.NjoptkpYear = rows.text(0, QStringLiteral("THN_AWAL"));
}

Rows staffList(IBMaster &master)
{
    return master.dereviv().select(
        Statement{QStringLiteral("SELECT FNIP AS NIP,FNAMA AS IDUSER,FNM AS NAMA FROM ASPASS "),
                  QStringLiteral("ORDER BY FNAMA ")});
}

std::optional<StaffMember> findStaff(IBMaster &master, const QString &idUser)
{
    // The user name is matched exactly, without the trimming and upper-casing LookupInfo applies.
    const Rows r =
        master.dereviv().select(Statement{QStringLiteral("SELECT FNIP, FNM FROM ASPASS WHERE FNAMA=:P")}.bind(
            QStringLiteral(":P"), idUser));
    if (r.isEmpty())
        return std::nullopt;
    // Only the first matching row is used.
    return StaffMember{r.text(0, QStringLiteral("FNIP")), r.text(0, QStringLiteral("FNM"))};
}

Rows districtList(IBMaster &master)
{
    return master.basdat().select(
        Statement{QStringLiteral("SELECT KD_KECAMATAN AS KODE, NM_KECAMATAN AS NAMA"),
                  QStringLiteral("FROM REF_KECAMATAN ORDER BY KODE")});
}

Rows villageList(IBMaster &master, const QString &kec)
{
    Statement st{QStringLiteral("SELECT KD_KELURAHAN AS KODE, NM_KELURAHAN AS NAMA"),
                 QStringLiteral("FROM REF_KELURAHAN WHERE KD_KECAMATAN=:P01 ORDER BY KODE")};
    st.bind(QStringLiteral(":P01"), kec);
    return master.basdat().select(st);
}

Rows blockList(IBMaster &master, const QString &kec, const QString &kel, const QString &year)
{
    Statement st{
        QStringLiteral("SELECT DISTINCT (KD_BLOK) AS KODE"),
        QStringLiteral("FROM SPPT WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND THN_PAJAK_SPPT=:P03 "
                       "ORDER BY KD_BLOK")};
    // The year is bound as text, like the district and village codes.
    st.bind(QStringLiteral(":P01"), kec).bind(QStringLiteral(":P02"), kel).bind(QStringLiteral(":P03"), year);
    return master.basdat().select(st);
}

} // namespace pbb
