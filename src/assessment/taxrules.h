#pragma once

#include "connection.h"
#include "nop.h"

#include <QString>
#include <functional>
#include <optional>

namespace pbb {

class IBMaster;

/// The four values the tax of an object depends on besides its land and building values.
/// Each is asked for at most once, in this order: allowance, tariff, stimulus, minimum.
struct TaxLookups
{
    /// Allowance (NJOPTKP) in rupiah; asked only when the object has a building.
    std::function<double()> njoptkp;
    /// Tariff percentage for a taxable base in a tax year; 0 when no band matches.
    std::function<double(const QString &year, double base)> tariff;
    /// Stimulus percentage for a taxable base; 0 when no band matches.
    std::function<double(double base)> stimulus;
    /// The payable amount after the year's minimum tax: the amount when it is at least the
    /// minimum, else the minimum; 0 when the year has no minimum.
    std::function<double(const QString &year, double amount)> minimal;
};

/// Every figure of one assessment, as the bill stores it (rupiah, never rounded).
struct TaxResult
{
    bool hasBuilding = false;
    double njopBumi = 0;        // NJOP_BUMI_SPPT = L x 1000
    double njopBng = 0;         // NJOP_BNG_SPPT  = B x 1000
    double njop = 0;            // NJOP_SPPT
    double njoptkp = 0;         // NJOPTKP_SPPT (0 without a building)
    double base = 0;            // taxable base, may be negative
    double tariff = 0;          // percent
    double terhutang = 0;       // PBB_TERHUTANG_SPPT
    double faktorPengurang = 0; // FAKTOR_PENGURANG_SPPT, always 0
    double stx = 0;             // STX, percent
    double stxRp = 0;           // STX_RP
    double stxFinal = 0;        // STX_FINAL
    double selisihStx = 0;      // SELISIH_STX
    double payable = 0;         // PBB_YG_HARUS_DIBAYAR_SPPT
};

/// The tax of one object from its land value L and building value B (thousands of rupiah)
/// and the tax year Y. Plain double arithmetic in a fixed order; nothing is rounded. It does no
/// I/O of its own: the values it needs come from `lookups`.
TaxResult computeTax(double L, double B, const QString &Y, const TaxLookups &lookups);

/// The rule look-ups on the office's databases: tariff, minimum tax and allowance registration
/// in the national schema, stimulus bands in the local master database.
///
/// A look-up that finds no row yields 0; database errors are thrown (DbError).
class TaxRules
{
public:
    explicit TaxRules(IBMaster &master) : m_master(master) {}

    /// The object whose allowance registration the kind "NJOPTKP" checks (district, village,
    /// block, serial and kind are used).
    void setCurrentObject(const Nop &nop) { m_current = nop; }

    /// kind "TARIF": the tariff percentage for the amount and year (lowest where bands overlap);
    /// "MINIMAL": the amount raised to the year's minimum (0 without a minimum);
    /// "NJOPTKP": the configured allowance when the current object is registered, else 0.
    /// Kind and year are trimmed and upper-cased first; any other kind gives 0.
    double LiHaT_TaRiF(const QString &kind, const QString &year, double amount);

    /// kind "STIMULUS" (trimmed, upper-cased): the relief percentage of the band holding the
    /// amount, 0 when none does or for any other kind.
    double sTiMuLuS(const QString &kind, double amount);

    /// Where the national-schema look-ups read (the printing run's read-only session); without
    /// one they are selects of the national connection.
    void setReader(std::function<Rows(const Statement &)> reader) { m_reader = std::move(reader); }

    /// The look-ups as the tax computation asks for them. With `fixedNjoptkp` the allowance is
    /// that amount (the import window's); without it, LiHaT_TaRiF("NJOPTKP").
    TaxLookups lookups(std::optional<double> fixedNjoptkp = std::nullopt);

private:
    Rows readNational(const Statement &st);
    Rows readReference(const Statement &st);

    IBMaster &m_master;
    Nop m_current;
    std::function<Rows(const Statement &)> m_reader;
};

} // namespace pbb
