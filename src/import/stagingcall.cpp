/*
 * Holds the 130 parameter values of the ADD_SPPT_LSPOP_X procedure call, indexed by Param, in the
 * order of PBB_STAGING_PARAMS. The fill helpers set groups of parameters: constants, the object
 * key written three times, the A and B snapshots, and columns whose names match parameters.
 * execute refuses to run while any value is unset. It prepares the statement once per session and
 * reuses it, binding every value by its ":NAME" placeholder before each run.
 */
#include "stagingcall.h"

#include "connection.h"
#include "errors.h"
#include "nop.h"
#include "retainingsession.h"

namespace pbb {

// Expands the parameter list into string names in enum order, so kNames[p] is the name of Param p.
#define PBB_STAGING_NAME(name) #name,
static const char *const kNames[] = {PBB_STAGING_PARAMS(PBB_STAGING_NAME)};
#undef PBB_STAGING_NAME
static_assert(sizeof(kNames) / sizeof(kNames[0]) == 130, "ADD_SPPT_LSPOP_X takes 130 parameters");

QString StagingCall::name(Param p)
{
    return QLatin1String(kNames[p]);
}

const QStringList &StagingCall::statementLines()
{
    // Built once: 12 lines whose parameter counts follow lineEnds. The first line holds parameters
    // 0 to 10 after the opening text, and each line but the one ending at ParamCount ends with a
    // comma.
    static const QStringList lines = [] {
        // The last parameter of each line, as the statement has always been laid out.
        static const int lineEnds[] = {11, 21, 35, 46, 56, 65, 75, 84, 97, 110, 120, 130};
        QStringList out;
        QString line = QStringLiteral("EXECUTE PROCEDURE ADD_SPPT_LSPOP_X (");
        int next = 0;
        for (int end : lineEnds) {
            QStringList params;
            for (; next < end; ++next)
                params << QLatin1Char(':') + QLatin1String(kNames[next]);
            line += params.join(QStringLiteral(", "));
            // Only the line that ends at ParamCount closes the parenthesis.
            line += end == ParamCount ? QStringLiteral(")") : QStringLiteral(",");
            out << line;
            line.clear();
        }
        return out;
    }();
    return lines;
}

// Fills only the land-row defaults; the caller sets every other parameter.
void StagingCall::setConstants()
{
    const QString zero = QStringLiteral("0");
    const QString dash = QStringLiteral("-");
    set(PJNS_FORM, QStringLiteral("01"));
    set(PJNS_TRANSAKSI_OP, QStringLiteral("1"));
    set(PKD_STATUS_CABANG, zero);
    // A land row: no building yet.
    set(PBNG_KE, zero);
    set(PKD_JPB, dash);
    set(PLUAS_BNG, 0.0);
    set(PJML_LANTAI_BNG, 0.0);
    for (Param p : {PTHN_DIBANGUN_BNG, PTHN_RENOVASI_BNG, PKONDISI_BNG, PJNS_KONSTRUKSI_BNG, PJNS_ATAP_BNG,
                    PKD_DINDING, PKD_LANTAI, PKD_LANGIT_LANGIT})
        set(p, dash);
    set(PLISTRIK, 0.0);
    set(PNO_BNG, 0);
    // Building extras the survey sheets do not carry.
    for (Param p : {PAC_SPLIT,       PAC_WINDOW,      PLS_KOLAM,       PLS_KRS_RNG,     PLS_KRS_SDG,
                    PLS_KRS_BRT,     PLS_KRS_TTP,     PLS_TNS_BTN_LMP, PLS_TNS_ASP_LMP, PLS_TNS_TNH_LMP,
                    PLS_TNS_BTN_NON, PLS_TNS_ASP_NON, PLS_TNS_TNH_NON, PLIFT_PNP,       PLIFT_KPS,
                    PLIFT_BRG,       PTGG_80,         PTGG_70,         PPAGAR,          PPABX,
                    PSUMUR,          PTOTAL_LUAS_BNG, PNJOP_BNG,       PNJOP,           PNILAI_SISTEM_BNG,
                    PNJOPTKP})
        set(p, 0.0);
    for (Param p : {PAC_CENTRAL, PFS_HDR, PFS_SPR, PFS_FIRE, PSTATUS_PETA_OP})
        set(p, zero);
    for (Param p : {PFS_KOLAM, PBHN_PGR, PKD_KLS_BNG})
        set(p, dash);
    set(PJNS_TRANSAKSI_BNG, QStringLiteral("1"));
}

void StagingCall::setObjectKey(const Nop &object)
{
    set(PKD_PROPINSI, object.propinsi);
    set(PKD_DATI2, object.dati2);
    // The same object key goes into the main, A and B key sets.
    for (const auto &[kec, kel, blok, urut, jns] :
         {std::array{PKD_KECAMATAN, PKD_KELURAHAN, PKD_BLOK, PNO_URUT, PKD_JNS_OP},
          std::array{PKD_KECAMATAN_A, PKD_KELURAHAN_A, PKD_BLOK_A, PNO_URUT_A, PKD_JNS_OP_A},
          std::array{PKD_KECAMATAN_B, PKD_KELURAHAN_B, PKD_BLOK_B, PNO_URUT_B, PKD_JNS_OP_B}}) {
        set(kec, object.kecamatan);
        set(kel, object.kelurahan);
        set(blok, object.blok);
        set(urut, object.urut);
        set(jns, object.jenis);
    }
}

void StagingCall::setSnapshot(Side side, const Snapshot &s)
{
    // Side A and side B get the same ten fields, each under its own parameter names.
    const bool a = side == Side::A;
    set(a ? PSUBJEK_PAJAK_ID_A : PSUBJEK_PAJAK_ID_B, s.subjekPajakId);
    set(a ? PTHN_PAJAK_SPPT_A : PTHN_PAJAK_SPPT_B, s.thnPajakSppt);
    set(a ? PNM_WP_SPPT_A : PNM_WP_SPPT_B, s.nmWpSppt);
    set(a ? PZNT_A : PZNT_B, s.znt);
    set(a ? PKD_KLS_TANAH_A : PKD_KLS_TANAH_B, s.kdKlsTanah);
    set(a ? PLUAS_BUMI_SPPT_A : PLUAS_BUMI_SPPT_B, s.luasBumiSppt);
    set(a ? PKD_KLS_BNG_A : PKD_KLS_BNG_B, s.kdKlsBng);
    set(a ? PLUAS_BNG_SPPT_A : PLUAS_BNG_SPPT_B, s.luasBngSppt);
    set(a ? PNJOP_BUMI_SPPT_A : PNJOP_BUMI_SPPT_B, s.njopBumiSppt);
    set(a ? PNJOP_BNG_SPPT_A : PNJOP_BNG_SPPT_B, s.njopBngSppt);
}

void StagingCall::setSnapshots(const Snapshot &snapshot)
{
    setSnapshot(Side::A, snapshot);
    setSnapshot(Side::B, snapshot);
}

void StagingCall::setFromSameNamedColumns(const Rows &rows, int r)
{
    // Each parameter reads the column named after it without its leading character: PNIK reads
    // "NIK", and PTOTAL_LUAS_BUMI reads "TOTAL_LUAS_BUMI" as a number.
    for (Param p : {PSUBJEK_PAJAK_ID,
                    PNIK,
                    PSTATUS_PEKERJAAN_WP,
                    PJALAN_WP,
                    PRW_WP,
                    PRT_WP,
                    PKOTA_WP,
                    PNM_WP,
                    PTELP_WP,
                    PBLOK_KAV_NO_WP,
                    PKELURAHAN_WP,
                    PKD_POS_WP,
                    PNO_PERSIL,
                    PBLOK_KAV_NO_OP,
                    PJALAN_OP,
                    PRW_OP,
                    PRT_OP,
                    PKD_STATUS_WP,
                    PJNS_BUMI,
                    PNIP_PENDATA,
                    PNIP_PEMERIKSA_OP,
                    PNIP_PEREKAM_OP})
        set(p, rows.text(r, name(p).mid(1)));
    for (Param p : {PTOTAL_LUAS_BUMI, PNJOP_BUMI})
        set(p, rows.number(r, name(p).mid(1)));
}

void StagingCall::clear()
{
    // An invalid QVariant marks a parameter as unset, and execute throws for it.
    for (QVariant &v : m_values)
        v = QVariant();
}

StagingCall::StagingCall() = default;
StagingCall::~StagingCall() = default;

void StagingCall::execute(RetainingSession &transfer)
{
    // Built once: ":" plus each name, in Param order, matching the statement text.
    static const QStringList placeholders = [] {
        QStringList out;
        for (const char *name : kNames)
            out << QLatin1Char(':') + QLatin1String(name);
        return out;
    }();
    // The check runs before preparing or binding, so an incomplete call sends nothing.
    for (int i = 0; i < ParamCount; ++i)
        if (!m_values[i].isValid())
            throw Error(
                QStringLiteral("Parameter %1 ADD_SPPT_LSPOP_X belum diisi").arg(QLatin1String(kNames[i])));
    // The prepared statement is bound to one session; a different RetainingSession object means a
    // fresh prepare.
    if (!m_prepared || m_preparedOn != &transfer) {
        m_prepared.reset();
        m_prepared = std::make_unique<PreparedCall>(transfer, statementLines());
        m_preparedOn = &transfer;
    }
    // Every value is bound before each execution, so a reused statement never keeps a value from
    // an earlier call.
    for (int i = 0; i < ParamCount; ++i)
        m_prepared->bind(placeholders.at(i), m_values[i]);
    m_prepared->exec();
}

} // namespace pbb
