#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QString>

namespace pbb {

class IBMaster;
struct PrintSelection;
class Rows;
class RunSink;

/// One bill of the printing window's selection list (`IsiX`, laid out as
/// ISIAN_SPPT_CETAK_SINGLE). Texts are trimmed; amounts are kept to two decimals, as the
/// list's decimal columns hold them.
struct SelectionRow
{
    QString NM_WP_SPPT, JLN_WP_SPPT, RT_WP_SPPT, RW_WP_SPPT, KELURAHAN_WP_SPPT, KOTA_WP_SPPT;
    QString KD_KLS_TANAH, KD_KLS_BNG;
    double LUAS_BUMI_SPPT = 0, LUAS_BNG_SPPT = 0;
    double NJOP_BUMI_SPPT = 0, NJOP_BNG_SPPT = 0, NJOP_SPPT = 0, NJOPTKP_SPPT = 0;
    QString KD_TP;
    QDate TGL_JATUH_TEMPO_SPPT;
    QString THN_AWAL_KLS_BNG;
    double PBB_TERHUTANG_SPPT = 0, FAKTOR_PENGURANG_SPPT = 0, PBB_YG_HARUS_DIBAYAR_SPPT = 0;
    QString KD_KANWIL, KD_KANTOR;
    QString KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP;
    QString THN_PAJAK_SPPT;
    QString BLOK_KAV_NO_WP_SPPT;
    QString NIK;
    double STX = 0, STX_RP = 0, STX_FINAL = 0;
    QString QR2CODE;
    double PBB_BAKU = 0;

    /// The same row with every amount rounded to two decimals.
    SelectionRow toListPrecision() const;
};

/// Copies the bill columns (the 22 columns from NM_WP_SPPT to KD_KANTOR) of row `r` of a
/// bill statement's result into `row`: texts trimmed, amounts and the due date as read.
/// Columns a result lacks are left as they are.
void setBillColumns(SelectionRow &row, const Rows &bills, int r);

/// Fills a selection row from the current row of a bill statement: the bill columns, the year
/// the caller searched for, the taxpayer's block/lot number ("-" when empty or "-"), `NIK` +
/// " - " + `NO_FORMULIR_SPOP`, the verification link (prefix, two-digit year, district,
/// village, block, serial) and `PBB_BAKU` = payable + `STX_RP`. The key columns are filled
/// too unless `keepKey` (a refreshed row keeps the key it was matched on).
void fillSelectionRow(SelectionRow &row, const Rows &bills, int r, const QString &year,
                      const QString &linkPrefix, bool keepKey = false);

/// The selection list with the columns `DBGrid1` shows: "KEC.", "KEL.", "BLOK", "URUT", "JNS",
/// "NAMA WP". Rows are added, refreshed and removed only through this class, so the grid
/// follows.
class SelectionList : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SelectionList(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    const QList<SelectionRow> &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const SelectionRow &at(int i) const { return m_rows.at(i); }

    /// Empties the list.
    void reset();
    void append(const SelectionRow &row);
    void replace(int i, const SelectionRow &row);
    void removeAt(int i);

    /// The matching rule of the bill list: the first row whose district, village, block,
    /// serial and year (trimmed) are the given ones; -1 when none is.
    int findMatch(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
                  const QString &year) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<SelectionRow> m_rows;
};

/// The opening of the printing window: one selection row per staged object of `selection`, in
/// its order, filled from the object's first bill of the row's year. Logs "QUERY SPOP mboten
/// wonten..." when the selection has no rows; otherwise "QUERY SPOP wonten..." and per object
/// "ORACLE : " + subject + " wonten." or " mboten wonten.". A staged object listed again (one row
/// per building) is read once. Returns the number of rows added; database errors come through.
int loadOpeningSelection(IBMaster &master, const PrintSelection &selection, RunSink &sink,
                         SelectionList &list);

} // namespace pbb
