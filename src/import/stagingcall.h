#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>

namespace pbb {

class PreparedCall;
class RetainingSession;
class Rows;
struct Nop;

// The parameters of ADD_SPPT_LSPOP_X in the order the procedure declares them. One list feeds
// the enum, the names and the statement text, so they cannot drift apart.
// clang-format off
#define PBB_STAGING_PARAMS(X)                                                                            \
    X(PJNS_FORM) X(PJNS_TRANSAKSI_OP) X(PBUNDEL_URUT) X(PTHN_PAJAK_SPPT) X(PKD_PROPINSI) X(PKD_DATI2)      \
    X(PKD_KECAMATAN) X(PKD_KELURAHAN) X(PKD_BLOK) X(PNO_URUT) X(PKD_JNS_OP)                                \
    X(PKD_KECAMATAN_A) X(PKD_KELURAHAN_A) X(PKD_BLOK_A) X(PNO_URUT_A) X(PKD_JNS_OP_A)                      \
    X(PKD_KECAMATAN_B) X(PKD_KELURAHAN_B) X(PKD_BLOK_B) X(PNO_URUT_B) X(PKD_JNS_OP_B)                      \
    X(PSUBJEK_PAJAK_ID) X(PNO_FORMULIR_SPOP) X(PTH_FORMULIR_SPOP) X(PBD_FORMULIR_SPOP)                     \
    X(PUR_FORMULIR_SPOP) X(PNIK) X(PSTATUS_PEKERJAAN_WP) X(PNPWPD) X(PJALAN_WP) X(PRW_WP) X(PRT_WP)        \
    X(PKOTA_WP) X(PNM_WP) X(PTELP_WP) X(PBLOK_KAV_NO_WP) X(PKELURAHAN_WP) X(PKD_POS_WP) X(PNO_PERSIL)      \
    X(PBLOK_KAV_NO_OP) X(PJALAN_OP) X(PRW_OP) X(PRT_OP) X(PKD_STATUS_CABANG) X(PKD_STATUS_WP)              \
    X(PJNS_BUMI) X(PTOTAL_LUAS_BUMI) X(PZNT) X(PJNS_TNH) X(PKD_KLS_TANAH) X(PNJOP_BUMI)                    \
    X(PTGL_PENDATAAN_OP) X(PNIP_PENDATA) X(PTGL_PEMERIKSAAN_OP) X(PNIP_PEMERIKSA_OP)                       \
    X(PTGL_PEREKAMAN_OP) X(PNIP_PEREKAM_OP) X(PBNG_KE) X(PKD_JPB) X(PLUAS_BNG) X(PJML_LANTAI_BNG)          \
    X(PTHN_DIBANGUN_BNG) X(PTHN_RENOVASI_BNG) X(PKONDISI_BNG) X(PJNS_KONSTRUKSI_BNG) X(PJNS_ATAP_BNG)      \
    X(PKD_DINDING) X(PKD_LANTAI) X(PKD_LANGIT_LANGIT) X(PLISTRIK) X(PAC_SPLIT) X(PAC_WINDOW)               \
    X(PAC_CENTRAL) X(PLS_KOLAM) X(PFS_KOLAM) X(PLS_KRS_RNG) X(PLS_KRS_SDG) X(PLS_KRS_BRT) X(PLS_KRS_TTP)   \
    X(PLS_TNS_BTN_LMP) X(PLS_TNS_ASP_LMP) X(PLS_TNS_TNH_LMP) X(PLS_TNS_BTN_NON) X(PLS_TNS_ASP_NON)         \
    X(PLS_TNS_TNH_NON) X(PLIFT_PNP) X(PLIFT_KPS) X(PLIFT_BRG) X(PTGG_80) X(PTGG_70) X(PPAGAR) X(PBHN_PGR)  \
    X(PFS_HDR) X(PFS_SPR) X(PFS_FIRE) X(PPABX) X(PSUMUR) X(PTOTAL_LUAS_BNG) X(PKD_KLS_BNG) X(PNJOP_BNG)    \
    X(PNJOP) X(PNILAI_SISTEM_BNG) X(PJNS_TRANSAKSI_BNG) X(PSTATUS_PETA_OP) X(PNJOPTKP) X(PNO_BNG)          \
    X(PNO_REG) X(PKD_MAC) X(PNIP_INPUT) X(PIDUSER)                                                         \
    X(PSUBJEK_PAJAK_ID_A) X(PTHN_PAJAK_SPPT_A) X(PNM_WP_SPPT_A) X(PZNT_A) X(PKD_KLS_TANAH_A)               \
    X(PLUAS_BUMI_SPPT_A) X(PKD_KLS_BNG_A) X(PLUAS_BNG_SPPT_A) X(PNJOP_BUMI_SPPT_A) X(PNJOP_BNG_SPPT_A)     \
    X(PSUBJEK_PAJAK_ID_B) X(PTHN_PAJAK_SPPT_B) X(PNM_WP_SPPT_B) X(PZNT_B) X(PKD_KLS_TANAH_B)               \
    X(PLUAS_BUMI_SPPT_B) X(PKD_KLS_BNG_B) X(PLUAS_BNG_SPPT_B) X(PNJOP_BUMI_SPPT_B) X(PNJOP_BNG_SPPT_B)
// clang-format on

/// The typed wrapper of the staging procedure ADD_SPPT_LSPOP_X: one staged row per call.
///
/// Values are collected first and sent together by execute(), so a row whose cells fail to
/// convert never reaches the database. The call is prepared on the first execute() and then
/// only re-bound for every further row; each execution goes with the session's current row.
/// Database errors come back as DbError with the client's text; calling execute() with a
/// parameter left unset is a fault of the caller and throws Error before anything is sent.
class StagingCall
{
public:
#define PBB_STAGING_ENUM(name) name,
    enum Param { PBB_STAGING_PARAMS(PBB_STAGING_ENUM) ParamCount };
#undef PBB_STAGING_ENUM

    /// The parameter's name as the procedure declares it ("PJNS_FORM").
    static QString name(Param p);
    /// "EXECUTE PROCEDURE ADD_SPPT_LSPOP_X (" and the parameters in twelve lines.
    static const QStringList &statementLines();

    /// Texts are trimmed, as every value taken from a cell or a column is. A missing text (a
    /// cell past the sheet's used area, a NULL column) is sent as an empty text, never as NULL:
    /// every staging column is NOT NULL.
    void set(Param p, const QString &text)
    {
        const QString t = text.trimmed();
        m_values[p] = t.isNull() ? QString::fromLatin1("") : t;
    }
    void set(Param p, double number)
    {
        m_values[p] = number;
    }
    void set(Param p, int number)
    {
        m_values[p] = number;
    }
    void set(Param p, const QDate &date)
    {
        m_values[p] = date;
    }
    void set(Param p, const QDateTime &stamp)
    {
        m_values[p] = stamp;
    }
    void set(Param p, const char *text) = delete; // write QStringLiteral: keeps texts and numbers apart
    const QVariant &value(Param p) const
    {
        return m_values[p];
    }

    /// The values no import takes from anywhere: form and transaction kinds, the empty building
    /// extras, the blank classes and values. The building's own parameters (PBNG_KE to PLISTRIK
    /// and PNO_BNG) are set to those of a land row; building imports overwrite them.
    void setConstants();

    /// The object's office codes (PKD_PROPINSI, PKD_DATI2) and its key (district to kind) in the
    /// three places the procedure takes it: the staged row and the two snapshots (_A, _B).
    void setObjectKey(const Nop &object);

    /// What the procedure records of the object in each of its two snapshots (_A, _B).
    struct Snapshot
    {
        QString subjekPajakId, thnPajakSppt, nmWpSppt, znt, kdKlsTanah;
        double luasBumiSppt = 0;
        QString kdKlsBng;
        double luasBngSppt = 0, njopBumiSppt = 0, njopBngSppt = 0;
    };
    enum class Side { A, B };
    void setSnapshot(Side side, const Snapshot &snapshot);
    /// Both snapshots alike.
    void setSnapshots(const Snapshot &snapshot);

    /// The taxpayer, object and land parameters that a staged row (SPPT_LSPOP) and the national
    /// object with its subject both hold in columns of the parameter's name without its "P"
    /// (PNIK from NIK, ...): taken as texts, and TOTAL_LUAS_BUMI and NJOP_BUMI as numbers, from
    /// row `r` of `rows`.
    void setFromSameNamedColumns(const Rows &rows, int r);

    /// Forgets every value (the next row starts from nothing).
    void clear();

    /// Sends the call in the run's session on TRANSFER, as part of the session's current row.
    void execute(RetainingSession &transfer);

    StagingCall();
    ~StagingCall();
    StagingCall(const StagingCall &) = delete;
    StagingCall &operator=(const StagingCall &) = delete;

private:
    std::array<QVariant, ParamCount> m_values;
    std::unique_ptr<PreparedCall> m_prepared;
    RetainingSession *m_preparedOn = nullptr;
};

} // namespace pbb
