/*
 * Finds a year's bills that carry a non-taxable allowance but no building area, lists them, backs
 * each up and removes its allowance. run() drives the order: candidates() queries the national
 * SPPT table, or the backup table in the master database when that finds nothing and the user
 * agrees; listCandidates() fills the SelectionList; then, for each listed bill, saveBackup()
 * writes its current values to SPPT_BACKUP before removeAllowance() changes the national land and
 * bill rows. The listed row is rewritten with the new amounts, so the list ends up showing what
 * was stored.
 */
#include "allowanceremoval.h"

#include "connection.h"
#include "ibmaster.h"
#include "nop.h"
#include "printrows.h"
#include "runsink.h"
#include "selectionlist.h"

namespace pbb {

namespace {

// The first 14 bill columns, shared by both candidate queries; saveBackup binds them as :P01 to
// :P14 in this same order.
const QString billLine1 = QStringLiteral(
    "SELECT "
    "NM_WP_SPPT,JLN_WP_SPPT,RT_WP_SPPT,RW_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_KLS_TANAH,KD_KLS_BNG,"
    "LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,");
// The next 8 columns, which become :P15 to :P22; the backup insert reuses this text as part of its
// own column list, so its order must keep matching the values list in saveBackup.
const QString billLine2 =
    QStringLiteral("KD_TP,TGL_JATUH_TEMPO_SPPT,THN_AWAL_KLS_BNG,PBB_TERHUTANG_SPPT,"
                   "FAKTOR_PENGURANG_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT,KD_KANWIL,KD_KANTOR,");

// District, village and block each only below a level that was given; the serial range as soon
// as its first serial is given, its upper bound as typed (an empty one selects nothing).
void addCascade(Statement &st, const BillFilter &f)
{
    // The levels are nested, so a village or block given without a district adds no condition;
    // e.g. an empty kec with blok "001" filters on no block at all.
    if (!f.kec.trimmed().isEmpty()) {
        st.add(QStringLiteral("AND KD_KECAMATAN=:P03"));
        st.bind(QStringLiteral(":P03"), f.kec);
        if (!f.kel.trimmed().isEmpty()) {
            st.add(QStringLiteral("AND KD_KELURAHAN=:P04"));
            st.bind(QStringLiteral(":P04"), f.kel);
            if (!f.blok.trimmed().isEmpty()) {
                st.add(QStringLiteral("AND KD_BLOK=:P05"));
                st.bind(QStringLiteral(":P05"), f.blok);
            }
        }
    }
    if (!f.urut1.trimmed().isEmpty()) {
        st.add(QStringLiteral("AND (NO_URUT BETWEEN :P06 AND :P06X)"));
        st.bind(QStringLiteral(":P06"), f.urut1);
        st.bind(QStringLiteral(":P06X"), f.urut2.trimmed());
    }
}

// The listed bill's object: its five parts, which is all the statements below compare.
Nop objectOf(const SelectionRow &r)
{
    // The office codes stay empty because every statement built from this NOP uses the keys
    // without office columns.
    return Nop::make(QString(), QString(), r.KD_KECAMATAN, r.KD_KELURAHAN, r.KD_BLOK, r.NO_URUT, r.KD_JNS_OP);
}

QString placeholder(int number)
{
    // Zero-pads to two digits: 7 gives ":P07" and 23 gives ":P23", matching the placeholders
    // written in the statement texts.
    return QStringLiteral(":P%1").arg(number, 2, 10, QLatin1Char('0'));
}

// A bill: its object's five parts numbered from :P`first`, then its year.
QString billKey(int first)
{
    // With first = 23, the object parts take :P23 to :P27 and the year takes :P28, so the update's
    // WHERE clause follows its 22 SET values and leaves :P29 free for F1.
    return Nop::tableOrderKey(NopColumns::WithoutOffice, {}, first) + QStringLiteral(" AND THN_PAJAK_SPPT=") +
           placeholder(first + 5);
}

void bindBillKey(Statement &st, const SelectionRow &r, int first)
{
    // Must be called with the same first as billKey, or the placeholders bound here will not be
    // the ones in the text.
    objectOf(r).bindTableOrder(st, NopColumns::WithoutOffice, first);
    st.bind(placeholder(first + 5), r.THN_PAJAK_SPPT);
}

} // namespace

AllowanceFreeTax AllowanceFreeTax::of(double objectValue)
{
    AllowanceFreeTax t;
    // The tariff is a percentage: below 1,000,000,000 it is 0.1, below 10,000,000,000 it is 0.2,
    // otherwise 0.3; a value of exactly 1,000,000,000 already takes 0.2.
    t.tariff = objectValue < 1000000000.0 ? 0.1 : objectValue < 10000000000.0 ? 0.2 : 0.3;
    const double tax = t.tariff / 100 * objectValue;
    t.owed = raiseToWholeRupiah(tax);
    // A minimum payable amount: a value of 5,000,000 gives a tax of 5,000 at 0.1%, which is below
    // 10,000, so 10,000 is payable while owed keeps the computed figure.
    t.payable = t.owed < 10000 ? 10000 : t.owed;
    return t;
}

QString AllowanceRemovalRun::backupQuestion()
{
    // A yes answer reads the candidates from the backup table; a no answer cancels the whole run.
    return QStringLiteral("Data Tidak ditemukan ?\r\"YES\" ==> Ambil dari Back Up\r\"NO\" ==> Batal Proses");
}

AllowanceRemovalRun::AllowanceRemovalRun(IBMaster &master, RunSink &sink) : m_master(master), m_sink(sink) {}

// Returns empty rows with result.cancelled set when the user declines the backup, and sets
// result.fromBackup when the backup is read.
Rows AllowanceRemovalRun::candidates(const BillFilter &filter, Result &result)
{
    Statement national{
        billLine1, billLine2,
        QStringLiteral("KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT FROM PBB.SPPT "
                       "WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02"),
        QStringLiteral("AND THN_PAJAK_SPPT=:P07 AND NJOPTKP_SPPT>0 AND LUAS_BNG_SPPT=0")};
    national.bind(QStringLiteral(":P01"), m_master.kdPropinsi());
    national.bind(QStringLiteral(":P02"), m_master.kdDati2());
    national.bind(QStringLiteral(":P07"), filter.year);
    addCascade(national, filter);
    // Only the national query is ordered; backup rows come in whatever order the master database
    // returns them.
    national.add(QStringLiteral("ORDER BY KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP"));
    const Rows found = m_master.dbOra().select(national);
    if (!found.isEmpty())
        return found;

    if (!m_sink.ask(backupQuestion())) {
        result.cancelled = true;
        return {};
    }
    result.fromBackup = true;
    // The backup query has no province, regency or allowance conditions; F1 = "01" picks only rows
    // that saveBackup wrote, since it always stores that mark.
    Statement backup{
        billLine1, billLine2,
        QStringLiteral("KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT FROM SPPT_BACKUP"),
        QStringLiteral("WHERE THN_PAJAK_SPPT=:P01 AND F1=:P02")};
    backup.bind(QStringLiteral(":P01"), filter.year);
    backup.bind(QStringLiteral(":P02"), QStringLiteral("01"));
    addCascade(backup, filter);
    return m_master.basdat().select(backup);
}

void AllowanceRemovalRun::listCandidates(const Rows &candidates, SelectionList &list)
{
    // The bill columns come from setBillColumns; the six key columns are copied here because
    // objectOf and bindBillKey read them from the row.
    for (int i = 0; i < candidates.size(); ++i) {
        SelectionRow row;
        setBillColumns(row, candidates, i);
        row.KD_KECAMATAN = candidates.text(i, QStringLiteral("KD_KECAMATAN"));
        row.KD_KELURAHAN = candidates.text(i, QStringLiteral("KD_KELURAHAN"));
        row.KD_BLOK = candidates.text(i, QStringLiteral("KD_BLOK"));
        row.NO_URUT = candidates.text(i, QStringLiteral("NO_URUT"));
        row.KD_JNS_OP = candidates.text(i, QStringLiteral("KD_JNS_OP"));
        row.THN_PAJAK_SPPT = candidates.text(i, QStringLiteral("THN_PAJAK_SPPT"));
        m_sink.log(QStringLiteral("INSERTING ===> ") + objectOf(row).display() + QStringLiteral("..") +
                   row.NM_WP_SPPT);
        list.append(row);
    }
}

void AllowanceRemovalRun::saveBackup(const SelectionRow &row, const QString &logTail)
{
    Connection &basdat = m_master.basdat();
    Statement exists{QStringLiteral("SELECT NM_WP_SPPT FROM SPPT_BACKUP"),
                     QStringLiteral("WHERE ") + billKey(1)};
    bindBillKey(exists, row, 1);
    Statement save;
    // Decides between an insert and an update by the bill key, so a bill processed again
    // overwrites its earlier backup rather than adding a second one.
    if (basdat.select(exists).isEmpty()) {
        m_sink.log(QStringLiteral("PROSES INSERT BACK UP ") + logTail);
        save = Statement{
            QStringLiteral("INSERT INTO SPPT_BACKUP "
                           "(NM_WP_SPPT,JLN_WP_SPPT,RT_WP_SPPT,RW_WP_SPPT,KELURAHAN_WP_SPPT,"),
            QStringLiteral("KOTA_WP_SPPT,KD_KLS_TANAH,KD_KLS_BNG,LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,"
                           "NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,"),
            billLine2,
            QStringLiteral("KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,F1)"),
            QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,"),
            QStringLiteral(":P06,:P07,:P08,:P09,:P10,:P11,:P12,:P13,:P14,"),
            QStringLiteral(":P15,:P16,:P17,:P18,:P19,:P20,:P21,:P22,"),
            QStringLiteral(":P23,:P24,:P25,:P26,:P27,:P28,:P29)")};
    } else {
        m_sink.log(QStringLiteral("PROSES UPDATE BACK UP ") + logTail);
        save = Statement{
            QStringLiteral(
                "UPDATE SPPT_BACKUP SET NM_WP_SPPT=:P01,JLN_WP_SPPT=:P02,RT_WP_SPPT=:P03,RW_WP_SPPT=:P04,"
                "KELURAHAN_WP_SPPT=:P05,"),
            QStringLiteral("KOTA_WP_SPPT=:P06,KD_KLS_TANAH=:P07,KD_KLS_BNG=:P08,LUAS_BUMI_SPPT=:P09,LUAS_"
                           "BNG_SPPT=:P10,"
                           "NJOP_BUMI_SPPT=:P11,NJOP_BNG_SPPT=:P12,NJOP_SPPT=:P13,NJOPTKP_SPPT=:P14,"),
            QStringLiteral(
                "KD_TP=:P15,TGL_JATUH_TEMPO_SPPT=:P16,THN_AWAL_KLS_BNG=:P17,PBB_TERHUTANG_SPPT=:P18,"
                "FAKTOR_PENGURANG_SPPT=:P19,PBB_YG_HARUS_DIBAYAR_SPPT=:P20,KD_KANWIL=:P21,KD_KANTOR=:P22,"
                "F1=:P29"),
            QStringLiteral("WHERE ") + billKey(23)};
    }
    // Bound by position as :P01 to :P22, so this order must match both the insert's column list
    // and the update's SET list.
    const QVariantList values{row.NM_WP_SPPT,
                              row.JLN_WP_SPPT,
                              row.RT_WP_SPPT,
                              row.RW_WP_SPPT,
                              row.KELURAHAN_WP_SPPT,
                              row.KOTA_WP_SPPT,
                              row.KD_KLS_TANAH,
                              row.KD_KLS_BNG,
                              row.LUAS_BUMI_SPPT,
                              row.LUAS_BNG_SPPT,
                              row.NJOP_BUMI_SPPT,
                              row.NJOP_BNG_SPPT,
                              row.NJOP_SPPT,
                              row.NJOPTKP_SPPT,
                              row.KD_TP,
                              row.TGL_JATUH_TEMPO_SPPT.isValid() ? QVariant(row.TGL_JATUH_TEMPO_SPPT)
                                                                 : QVariant(QMetaType::fromType<QDate>()),
                              row.THN_AWAL_KLS_BNG,
                              row.PBB_TERHUTANG_SPPT,
                              row.FAKTOR_PENGURANG_SPPT,
                              row.PBB_YG_HARUS_DIBAYAR_SPPT,
                              row.KD_KANWIL,
                              row.KD_KANTOR};
    for (int p = 0; p < values.size(); ++p)
        save.bind(placeholder(p + 1), values.at(p));
    // In the insert these are the key column values; in the update they are the WHERE clause.
    bindBillKey(save, row, 23);
    save.bind(QStringLiteral(":P29"), QStringLiteral("01"));
    basdat.exec(save);
    // Only this write to the master database is followed by a pump; the national writes in
    // removeAllowance are not.
    m_sink.pump();
}

void AllowanceRemovalRun::removeAllowance(SelectionRow &row, const QString &logTail)
{
    Connection &ora = m_master.dbOra();
    m_sink.log(QStringLiteral("PROSES UPDATE DAT_OP_BUMI ") + logTail);
    // No NO_BUMI condition, so every land row of the object gets land kind 3.
    Statement land{QStringLiteral("UPDATE PBB.DAT_OP_BUMI SET JNS_BUMI=3 WHERE ") +
                   Nop::tableOrderKey(NopColumns::WithoutOffice)};
    objectOf(row).bindTableOrder(land, NopColumns::WithoutOffice);
    ora.exec(land);

    // The object value is land plus building NJOP from the listed row, which still holds the
    // values read before any change.
    const AllowanceFreeTax tax = AllowanceFreeTax::of(row.NJOP_BUMI_SPPT + row.NJOP_BNG_SPPT);
    m_sink.log(QStringLiteral("PROSES UPDATE SPPT ") + logTail);
    // NJOPTKP_SPPT>0 leaves a bill that already has no allowance untouched; :P0X and :P0Z cannot
    // collide with the key's :P01 to :P06.
    Statement bill{QStringLiteral("UPDATE PBB.SPPT SET NJOPTKP_SPPT=0, PBB_TERHUTANG_SPPT=:P0X, "
                                  "PBB_YG_HARUS_DIBAYAR_SPPT=:P0Z WHERE NJOPTKP_SPPT>0 AND ") +
                   billKey(1)};
    bill.bind(QStringLiteral(":P0X"), tax.owed);
    bill.bind(QStringLiteral(":P0Z"), tax.payable);
    bindBillKey(bill, row, 1);
    ora.exec(bill);

    // Keeps the listed row in step with what was just written to the national bill.
    row.NJOPTKP_SPPT = 0;
    row.PBB_TERHUTANG_SPPT = tax.owed;
    row.PBB_YG_HARUS_DIBAYAR_SPPT = tax.payable;
}

AllowanceRemovalRun::Result AllowanceRemovalRun::run(const BillFilter &filter, SelectionList &list)
{
    Result result;
    m_sink.log(QStringLiteral("Query Data..."));
    // Cleared before the query, so a cancelled run leaves an empty list.
    list.reset();
    const Rows found = candidates(filter, result);
    if (result.cancelled)
        return result;
    listCandidates(found, list);
    // Called once the list is filled and before any write.
    if (m_listed)
        m_listed();
    m_sink.gaugeRange(0, list.size() + 1);

    // The backup is saved before the removal so that it holds the bill's amounts from before the
    // allowance was removed.
    for (int k = 0; k < list.size(); ++k) {
        // A copy: removeAllowance changes it, and replace() puts it back at the same index.
        SelectionRow row = list.at(k);
        const QString logTail = objectOf(row).display() + QStringLiteral("..") + row.NM_WP_SPPT.trimmed();
        m_sink.log(QStringLiteral("PROSES GENERATED ") + logTail);
        saveBackup(row, logTail);
        removeAllowance(row, logTail);
        list.replace(k, row);
        m_sink.gaugePosition(k + 1);
        ++result.bills;
    }
    return result;
}

} // namespace pbb
