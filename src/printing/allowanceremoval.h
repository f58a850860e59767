#pragma once

#include "billstatement.h"

#include <functional>

namespace pbb {

class IBMaster;
class Rows;
class RunSink;
class SelectionList;
struct SelectionRow;

/// The tax of a bill without its allowance, by the fixed rules of the removal (not the
/// office's tariff tables): 0.1 % of an object value below 1 000 000 000, 0.2 % up to below
/// 10 000 000 000, 0.3 % from there; the tax owed raised to the next whole rupiah, the tax
/// payable at least 10 000.
struct AllowanceFreeTax
{
    double tariff = 0;  ///< percent
    double owed = 0;    ///< PBB_TERHUTANG_SPPT
    double payable = 0; ///< PBB_YG_HARUS_DIBAYAR_SPPT

    static AllowanceFreeTax of(double objectValue);
};

/// "Generated NJOPTKP>0 u/ Luas=0": withdraws the tax-free allowance from the land-only bills
/// of a year (and of the district, village, block and serial range given). For each bill, in
/// this order: its current values are saved in SPPT_BACKUP (inserted or overwritten, mark
/// F1 "01", committed at once), the object's land rows become kind 3 in PBB.DAT_OP_BUMI, and
/// the bill is rewritten with no allowance and the fixed-rule tax. The bills handled are left
/// in the selection list for printing.
///
/// When the national schema has no such bill left, the sink is asked whether to take the
/// bills from the backup instead; "no" ends the run with nothing changed. The bill update
/// only touches bills that still carry an allowance, so a second run from the backup rewrites
/// no bill.
///
/// Database errors come through as DbError and stop the run at the current bill; the bills
/// before it stay done.
class AllowanceRemovalRun
{
public:
    struct Result
    {
        bool cancelled = false;  ///< no candidate and the user said no
        bool fromBackup = false; ///< the candidates came from SPPT_BACKUP
        int bills = 0;           ///< bills handled
    };

    AllowanceRemovalRun(IBMaster &master, RunSink &sink);

    /// Called once the candidates are listed (the window empties its filter fields there).
    void setCandidatesListed(std::function<void()> callback) { m_listed = std::move(callback); }

    Result run(const BillFilter &filter, SelectionList &list);

    /// The question asked when the national schema has no candidate.
    static QString backupQuestion();

private:
    // The steps of a run, in the order they run.
    Rows candidates(const BillFilter &filter, Result &result);
    void listCandidates(const Rows &candidates, SelectionList &list);
    // For each listed bill; `logTail` is the object text, "..", and the name.
    void saveBackup(const SelectionRow &row, const QString &logTail);
    void removeAllowance(SelectionRow &row, const QString &logTail);

    IBMaster &m_master;
    RunSink &m_sink;
    std::function<void()> m_listed;
};

} // namespace pbb
