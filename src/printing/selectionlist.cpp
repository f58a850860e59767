/*
 * Turns bill statement results into selection rows and keeps them in the table model that the
 * printing window's grid shows. fillSelectionRow builds a row from one result row: setBillColumns
 * supplies the bill columns, and it adds the stimulus amounts, the object key, the lot text, the
 * NIK text, the verification link and PBB_BAKU. SelectionList stores rows only through append and
 * replace, which round every amount to cents, and it sends the model notifications that keep the
 * view in step. loadOpeningSelection drives the window's opening: for each distinct staged object
 * it runs the opening bill statement through master.dbOra() and appends the first bill it finds.
 */
#include "selectionlist.h"

#include "billstatement.h"
#include "columndate.h"
#include "connection.h"
#include "ibmaster.h"
#include "printselection.h"
#include "runsink.h"
#include "verifycodes.h"

#include <QSet>
#include <cmath>

namespace pbb {

namespace {

// Rounds to the nearest cent with std::round, which moves halves away from zero: 2.456 becomes
// 245.6, then 246, then 2.46.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// Works on a copy and rounds all 13 amount fields, including the stimulus columns and PBB_BAKU;
// texts and the due date are left unchanged.
SelectionRow SelectionRow::toListPrecision() const
{
    SelectionRow r = *this;
    for (double *v : {&r.LUAS_BUMI_SPPT, &r.LUAS_BNG_SPPT, &r.NJOP_BUMI_SPPT, &r.NJOP_BNG_SPPT, &r.NJOP_SPPT,
                      &r.NJOPTKP_SPPT, &r.PBB_TERHUTANG_SPPT, &r.FAKTOR_PENGURANG_SPPT,
                      &r.PBB_YG_HARUS_DIBAYAR_SPPT, &r.STX, &r.STX_RP, &r.STX_FINAL, &r.PBB_BAKU})
        *v = cents(*v);
    return r;
}

// Each column is checked first, so one routine serves statements that select different column
// sets; a missing column leaves the value the row already had.
void setBillColumns(SelectionRow &row, const Rows &bills, int r)
{
    auto text = [&](const char *name, QString &out) {
        if (bills.column(QLatin1String(name)) >= 0)
            out = bills.text(r, QLatin1String(name));
    };
    auto number = [&](const char *name, double &out) {
        if (bills.column(QLatin1String(name)) >= 0)
            out = bills.number(r, QLatin1String(name));
    };
    text("NM_WP_SPPT", row.NM_WP_SPPT);
    text("JLN_WP_SPPT", row.JLN_WP_SPPT);
    text("RT_WP_SPPT", row.RT_WP_SPPT);
    text("RW_WP_SPPT", row.RW_WP_SPPT);
    text("KELURAHAN_WP_SPPT", row.KELURAHAN_WP_SPPT);
    text("KOTA_WP_SPPT", row.KOTA_WP_SPPT);
    text("KD_KLS_TANAH", row.KD_KLS_TANAH);
    text("KD_KLS_BNG", row.KD_KLS_BNG);
    number("LUAS_BUMI_SPPT", row.LUAS_BUMI_SPPT);
    number("LUAS_BNG_SPPT", row.LUAS_BNG_SPPT);
    number("NJOP_BUMI_SPPT", row.NJOP_BUMI_SPPT);
    number("NJOP_BNG_SPPT", row.NJOP_BNG_SPPT);
    number("NJOP_SPPT", row.NJOP_SPPT);
    number("NJOPTKP_SPPT", row.NJOPTKP_SPPT);
    text("KD_TP", row.KD_TP);
    // The due date is read as a raw value and converted with columnDate, not read as text or a
    // number.
    if (bills.column(QStringLiteral("TGL_JATUH_TEMPO_SPPT")) >= 0)
        row.TGL_JATUH_TEMPO_SPPT = columnDate(bills.value(r, QStringLiteral("TGL_JATUH_TEMPO_SPPT")));
    text("THN_AWAL_KLS_BNG", row.THN_AWAL_KLS_BNG);
    number("PBB_TERHUTANG_SPPT", row.PBB_TERHUTANG_SPPT);
    number("FAKTOR_PENGURANG_SPPT", row.FAKTOR_PENGURANG_SPPT);
    number("PBB_YG_HARUS_DIBAYAR_SPPT", row.PBB_YG_HARUS_DIBAYAR_SPPT);
    text("KD_KANWIL", row.KD_KANWIL);
    text("KD_KANTOR", row.KD_KANTOR);
}

// The three stimulus columns are read without the column check that setBillColumns applies.
void fillSelectionRow(SelectionRow &row, const Rows &bills, int r, const QString &year,
                      const QString &linkPrefix, bool keepKey)
{
    setBillColumns(row, bills, r);
    row.STX = bills.number(r, QStringLiteral("STX"));
    row.STX_RP = bills.number(r, QStringLiteral("STX_RP"));
    row.STX_FINAL = bills.number(r, QStringLiteral("STX_FINAL"));
    // The key texts are read even when keepKey is set, because the verification link below is
    // built from the result's key, not from the row's.
    const QString kec = bills.text(r, QStringLiteral("KD_KECAMATAN")),
                  kel = bills.text(r, QStringLiteral("KD_KELURAHAN")),
                  blok = bills.text(r, QStringLiteral("KD_BLOK")),
                  urut = bills.text(r, QStringLiteral("NO_URUT"));
    if (!keepKey) {
        row.KD_KECAMATAN = kec;
        row.KD_KELURAHAN = kel;
        row.KD_BLOK = blok;
        row.NO_URUT = urut;
        row.KD_JNS_OP = bills.text(r, QStringLiteral("KD_JNS_OP"));
        // Only the stored year is trimmed; verifyLink receives the year as the caller passed it.
        row.THN_PAJAK_SPPT = year.trimmed();
    }
    const QString lot = bills.text(r, QStringLiteral("BLOK_KAV_NO_WP_SPPT"));
    // An empty lot and a lot of "-" both print as "-".
    row.BLOK_KAV_NO_WP_SPPT = lot.isEmpty() || lot == QLatin1String("-") ? QStringLiteral("-") : lot;
    // Joins the two columns with " - ", so a bill with neither value gives " - ".
    row.NIK = bills.text(r, QStringLiteral("NIK")) + QStringLiteral(" - ") +
              bills.text(r, QStringLiteral("NO_FORMULIR_SPOP"));
    // The printed link names the bill's own object and the year asked for; the bill's stored
    // QR2CODE is the digest, not the link.
    row.QR2CODE = verifyLink(linkPrefix, year, kec, kel, blok, urut);
    // Summed before rounding: 100000.004 + 2500 gives 102500.004, which becomes 102500 once append
    // or replace applies toListPrecision.
    row.PBB_BAKU = row.PBB_YG_HARUS_DIBAYAR_SPPT + row.STX_RP;
}

void SelectionList::reset()
{
    // A model reset makes attached views drop every row and their selection in one step.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void SelectionList::append(const SelectionRow &row)
{
    const int n = size();
    // The new row goes at index n, the end, and views are told about that single row.
    beginInsertRows({}, n, n);
    m_rows.append(row.toListPrecision());
    endInsertRows();
}

void SelectionList::replace(int i, const SelectionRow &row)
{
    // Precondition: i must be an existing row. dataChanged covers all six columns so the grid
    // repaints the whole row.
    m_rows[i] = row.toListPrecision();
    emit dataChanged(index(i, 0), index(i, columnCount() - 1));
}

void SelectionList::removeAt(int i)
{
    // An index outside the list is ignored, so a Delete on an empty or stale grid removes nothing.
    if (i < 0 || i >= size())
        return;
    beginRemoveRows({}, i, i);
    m_rows.removeAt(i);
    endRemoveRows();
}

// Codes are trimmed on both sides, so "001 " matches "001". KD_JNS_OP is not compared, so rows
// that differ only in type match the first of them.
int SelectionList::findMatch(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
                             const QString &year) const
{
    const QString k = kec.trimmed(), l = kel.trimmed(), b = blok.trimmed(), u = urut.trimmed(),
                  y = year.trimmed();
    for (int i = 0; i < size(); ++i) {
        const SelectionRow &r = m_rows.at(i);
        if (r.KD_KECAMATAN.trimmed() == k && r.KD_KELURAHAN.trimmed() == l && r.KD_BLOK.trimmed() == b &&
            r.NO_URUT.trimmed() == u && r.THN_PAJAK_SPPT.trimmed() == y)
            return i;
    }
    return -1;
}

int SelectionList::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no child rows.
    return parent.isValid() ? 0 : size();
}

int SelectionList::columnCount(const QModelIndex &parent) const
{
    // Six columns, matching the switch in data() and the six captions.
    return parent.isValid() ? 0 : 6;
}

QVariant SelectionList::data(const QModelIndex &index, int role) const
{
    // Only the display role carries text; every other role and any row past the end give an empty
    // value.
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= size())
        return {};
    const SelectionRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return r.KD_KECAMATAN;
    case 1:
        return r.KD_KELURAHAN;
    case 2:
        return r.KD_BLOK;
    case 3:
        return r.NO_URUT;
    case 4:
        return r.KD_JNS_OP;
    case 5:
        return r.NM_WP_SPPT;
    }
    return {};
}

QVariant SelectionList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The six captions line up with columnCount() and with the cases of data().
    static const char *captions[] = {"KEC.", "KEL.", "BLOK", "URUT", "JNS", "NAMA WP"};
    return section >= 0 && section < 6 ? QString::fromLatin1(captions[section]) : QVariant();
}

// The key is built from year, codes and type; the set is checked before the query, so an object
// whose bill is missing is also queried only once.
int loadOpeningSelection(IBMaster &master, const PrintSelection &selection, RunSink &sink,
                         SelectionList &list)
{
    const Rows &staged = selection.staged;
    if (staged.isEmpty()) {
        sink.log(QStringLiteral("QUERY SPOP mboten wonten..."));
        return 0;
    }
    sink.log(QStringLiteral("QUERY SPOP wonten..."));
    const QString prefix = master.settings().verifyLinkPrefix;
    QSet<QString> seen;
    int added = 0;
    // Staged rows are taken in order, so the list keeps the selection's order.
    for (int i = 0; i < staged.size(); ++i) {
        BillFilter f;
        f.year = staged.text(i, QStringLiteral("THN_PAJAK_SPPT"));
        f.kec = staged.text(i, QStringLiteral("KD_KECAMATAN"));
        f.kel = staged.text(i, QStringLiteral("KD_KELURAHAN"));
        f.blok = staged.text(i, QStringLiteral("KD_BLOK"));
        f.urut1 = staged.text(i, QStringLiteral("NO_URUT"));
        // The staged rows of an object are one per building; its bill is listed once.
        const QString key = f.year + QLatin1Char('|') + f.kec + f.kel + f.blok + f.urut1 +
                            staged.text(i, QStringLiteral("KD_JNS_OP"));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const QString subject = staged.text(i, QStringLiteral("SUBJEK_PAJAK_ID"));
        const Rows bills = master.dbOra().select(
            buildBillStatement(BillCaller::Opening, f, master.kdPropinsi(), master.kdDati2()));
        if (bills.isEmpty()) {
            sink.log(QStringLiteral("ORACLE : ") + subject + QStringLiteral(" mboten wonten."));
            continue;
        }
        sink.log(QStringLiteral("ORACLE : ") + subject + QStringLiteral(" wonten."));
        SelectionRow row;
        // keepKey defaults to false, so the key columns and the year come from this bill. Only the
        // first result row (index 0) is used.
        fillSelectionRow(row, bills, 0, f.year, prefix);
        list.append(row);
        ++added;
    }
    return added;
}

} // namespace pbb
