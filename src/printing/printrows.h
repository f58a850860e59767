#pragma once

#include "billstatement.h"
#include "reportrenderer.h"
#include "selectionlist.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace pbb {

class Connection;
class IBMaster;
class RetainingSession;
class Rows;
class Statement;
class RunSink;
class TaxRules;

// ---- How amounts are printed on the bill -------------------------------------------------

/// An amount rounded to two decimals, as the bill's number formatter gives it back.
double roundToCents(double amount);
/// Two decimals, "," before them and "." between groups of three digits: 1234567.891 ->
/// "1.234.567,89", 0.1 -> "0,10". The tariff text of the tax line.
QString twoDecimalText(double amount);
/// The whole-number text of the bill: twoDecimalText() without its last three characters
/// ("1.234.567", "0", -1500.5 -> "-1.500").
QString wholeNumberText(double amount);
/// The amount wholeNumberText() shows, as a number (1500.999 -> 1501, 1500.254 -> 1500): what
/// the amount in words states beside it.
double wholeRupiah(double amount);
/// The shortest general form with "," as decimal separator (12.5 -> "12,5", 50 -> "50").
QString generalNumberText(double value);
/// A tax with any fraction above zero raised to the next whole rupiah (1234.01 -> 1235).
double raiseToWholeRupiah(double tax);

/// The dotted NOP of the bill: "35.19.010.001.001.0001.0".
QString dottedNop(const QString &kdPropinsi, const QString &kdDati2, const QString &kec, const QString &kel,
                  const QString &blok, const QString &urut, const QString &jns);
/// Characters 7-9, 11-13, 15-17, 19-22 and 24 of the dotted NOP: the NOP without office codes.
QString barcodeOf(const QString &dottedNop);

// ---- One bill as a print row's fields ----------------------------------------------------

/// The object row of PBB.DAT_OBJEK_PAJAK a bill prints its address from.
struct PrintObject
{
    QString JALAN_OP, RT_OP, RW_OP, NO_PERSIL, BLOK_KAV_NO_OP;
};

/// What the look-ups around one bill found ("-" where nothing was found).
struct PrintBillLookups
{
    QString sector = QStringLiteral("-"); ///< NM_SEKTOR of the village
    std::optional<PrintObject> object;    ///< absent: no object row
    QString lurah = QStringLiteral("-");  ///< village name (with an object row only)
    QString camat = QStringLiteral("-");  ///< district name (with an object row only)
    QString npwpd = QStringLiteral("-");
    double tariff = 0; ///< percent, for the year and printTaxBase()
};

/// Everything else a bill's fields depend on.
struct PrintBillContext
{
    QString kdPropinsi, kdDati2;
    QDate printDate;        ///< `tgl_cetak`
    bool appendTax = false; ///< the first bill of a "&Proses" print row
};

/// The taxable base of the tax line: NJOP - NJOPTKP, rounded to two decimals.
double printTaxBase(const SelectionRow &bill);

/// The 38 fields of one bill (AKUN ... PBB_HTG) as the table of the print row says, from a
/// selection row (the year is its THN_PAJAK_SPPT; NIK, QR2CODE and the stimulus columns are
/// taken as they stand). A pure function: no database.
QVariantMap formatPrintBill(const SelectionRow &bill, const PrintBillLookups &lookups,
                            const PrintBillContext &context);

/// A print row: the first bill's fields under their names and the second bill's under the
/// names with "X" (STX_X for STX); "-" in every X field when there is no second bill.
QVariantMap makePrintRow(const QVariantMap &first, const QVariantMap *second = nullptr);

// ---- The runs of "&Proses" and "Proses &Import !!!" -------------------------------------

/// The print options of the window: `opsi` ("TUNGGAL", "GANDA", "DEMO"), "Full Search NPWPD"
/// and the print date `tgl_cetak`.
struct PrintRowsOptions
{
    QString option = QStringLiteral("TUNGGAL");
    bool fullSearchNpwpd = false;
    QDate printDate;
};

struct PrintRowsResult
{
    bool found = false; ///< false: "Data tidak ditemukan..." was shown, nothing was made
    ReportRows rows;    ///< the print list (data set frxDBDataset1)
    int count() const { return int(rows.size()); }
};

/// Turns bills into print rows. "GANDA" puts the 1st, 3rd, ... bill in the plain fields of a
/// new print row and the next bill in its X fields; "TUNGGAL" and "DEMO" give each bill its own
/// row. Logs "No. " + row number + " ===> Proses..." + dotted NOP per bill and finally
/// "Jumlah Data : " + rows + " Data.".
///
/// Database errors come through as DbError and leave no print rows (rows are handed back only
/// at the end). Look-ups that find nothing print "-".
class PrintRowsRun
{
public:
    PrintRowsRun(IBMaster &master, RunSink &sink);
    ~PrintRowsRun();

    /// "&Proses": the bills of the filter and the books of `CbBuku`. Clears the log; with no
    /// bill shows "Data tidak ditemukan..." and returns not found. The raised tax goes after
    /// the tax line of each print row's first bill.
    PrintRowsResult byFilter(const BillFilter &filter, const QString &books, const PrintRowsOptions &options);

    /// "Proses &Import !!!": the rows of the selection list in their order, each with its own
    /// year. An empty list shows "Data tidak ditemukan..." and returns not found.
    PrintRowsResult bySelection(const QList<SelectionRow> &bills, const PrintRowsOptions &options);

    /// `Lihat_NPWPD`: the regional taxpayer number of a NOP text from NPWPD (DEREVIV); when
    /// absent and `fullSearch`, from PBB_NPWPD (master database); else "-".
    QString Lihat_NPWPD(const QString &nopText, bool fullSearch);

    /// The look-ups of one bill (sector, object row, village and district names, NPWPD, tariff).
    PrintBillLookups lookupsFor(const SelectionRow &bill, bool fullSearchNpwpd);

private:
    PrintRowsResult place(const QList<SelectionRow> &bills, const PrintRowsOptions &options, bool appendTax);
    // A look-up through the run's read-only session on `connection`, opened at its first use.
    Rows read(Connection &connection, std::unique_ptr<RetainingSession> &session, const Statement &st);
    void endReads();

    IBMaster &m_master;
    RunSink &m_sink;
    std::unique_ptr<TaxRules> m_rules;
    QHash<QString, QString> m_sectors, m_names;
    QHash<QString, QString> m_npwpd; // by NOP text and search, for the run
    // With forced writes on, each select of a connection would start and commit a transaction
    // of its own: a synchronous write per bill. One read-only transaction per database for the
    // whole run writes nothing.
    std::unique_ptr<RetainingSession> m_oraReads, m_derevivReads, m_basdatReads;
};

} // namespace pbb
