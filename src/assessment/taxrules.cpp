/*
 * Computes an object's tax from its land and building values and supplies the database look-ups
 * that this computation needs. computeTax asks, in a fixed order, for the allowance, tariff,
 * stimulus and minimum through TaxLookups functions, which lookups builds over LiHaT_TaRiF and
 * sTiMuLuS. National-schema reads use an installed reader when one is set, otherwise the national
 * connection. The allowance check reads the object given to setCurrentObject, so that object must
 * be set before each computation.
 */
#include "taxrules.h"

#include "ibmaster.h"
#include "statement.h"

namespace pbb {

TaxResult computeTax(double L, double B, const QString &Y, const TaxLookups &lookups)
{
    TaxResult r;
    // Worked example: L=500000 and B=200000 give njop 700000000. With an allowance of 10000000 the
    // base is 690000000, a tariff of 0.1 gives terhutang 690000, and a stimulus of 10 gives stxRp
    // 69000 and stxFinal 621000.
    r.njopBumi = L * 1000;
    r.njopBng = B * 1000;
    r.njop = L * 1000 + B * 1000;
    r.hasBuilding = B != 0;
    // The allowance only reduces objects with a building; land-only objects are taxed on their whole NJOP.
    r.njoptkp = r.hasBuilding ? lookups.njoptkp() : 0;
    // The base goes negative when the allowance exceeds the NJOP, and it is passed to the tariff
    // and stimulus look-ups as it is.
    r.base = r.hasBuilding ? r.njop - r.njoptkp : r.njop;
    r.tariff = lookups.tariff(Y, r.base);
    r.terhutang = r.tariff / 100 * r.base;
    // The stimulus band is chosen by the taxable base, not by the tax.
    r.stx = lookups.stimulus(r.base);
    r.stxRp = r.stx / 100 * r.terhutang;
    r.stxFinal = r.terhutang - r.stxRp;
    // This equals stxRp, up to double rounding, because stxFinal is terhutang minus stxRp.
    r.selisihStx = r.terhutang - r.stxFinal;
    // The minimum applies after the stimulus: with a minimum of 10000, an stxFinal of 6000 pays
    // 10000.
    r.payable = lookups.minimal(Y, r.stxFinal);
    r.faktorPengurang = 0;
    return r;
}

Rows TaxRules::readNational(const Statement &st)
{
    return m_reader ? m_reader(st) : m_master.dbOra().select(st);
}

// Tariffs and minimum taxes are tables no run writes: a run that keeps its reference readings
// asks each question of them once.
Rows TaxRules::readReference(const Statement &st)
{
    // When a reader is set, reference reads also go through it instead of selectReference.
    return m_reader ? m_reader(st) : m_master.dbOra().selectReference(st);
}

double TaxRules::LiHaT_TaRiF(const QString &kind, const QString &year, double amount)
{
    // Normalising lets the lower-case kinds passed by lookups, such as "tarif", match.
    const QString k = kind.trimmed().toUpper();
    const QString y = year.trimmed().toUpper();
    if (k == QLatin1String("TARIF")) {
        Statement st{
            QStringLiteral(
                "SELECT NILAI_TARIF AS INFO FROM PBB.TARIF WHERE ((NJOP_MIN<=:P00) AND (NJOP_MAX>=:P00)) "),
            QStringLiteral("AND ((THN_AWAL<=:P01) AND (THN_AKHIR>=:P01)) ORDER BY NILAI_TARIF ")};
        st.bind(QStringLiteral(":P00"), amount);
        st.bind(QStringLiteral(":P01"), y);
        const Rows rows = readReference(st);
        // When no band holds the amount, the tariff is 0, and so are the tax and everything
        // derived from it.
        return rows.isEmpty() ? 0 : rows.number(0, QStringLiteral("INFO"));
    }
    if (k == QLatin1String("MINIMAL")) {
        Statement st{QStringLiteral(
            "SELECT NILAI_PBB_MINIMAL AS INFO FROM PBB.PBB_MINIMAL WHERE THN_PBB_MINIMAL=:P00 ")};
        st.bind(QStringLiteral(":P00"), y);
        const Rows rows = readReference(st);
        if (rows.isEmpty())
            return 0;
        const double minimum = rows.number(0, QStringLiteral("INFO"));
        return amount >= minimum ? amount : minimum;
    }
    if (k == QLatin1String("NJOPTKP")) {
        Statement st{QStringLiteral("SELECT KD_PROPINSI AS INFO FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP "),
                     QStringLiteral("WHERE ") + Nop::tableOrderKey(NopColumns::WithoutOffice) +
                         QLatin1Char(' ')};
        m_current.bindTableOrder(st, NopColumns::WithoutOffice);
        // Only whether a registration row exists matters; the selected column is never read, and
        // the amount is the master's configured value.
        return readNational(st).isEmpty() ? 0 : m_master.NjoptkpValue;
    }
    return 0;
}

double TaxRules::sTiMuLuS(const QString &kind, double amount)
{
    if (kind.trimmed().toUpper() != QLatin1String("STIMULUS"))
        return 0;
    Statement st{QStringLiteral("SELECT PROSEN AS INFO FROM STIMULUS WHERE (NMIN<=:P00 AND NMAX>=:P00) ")};
    st.bind(QStringLiteral(":P00"), amount);
    // Stimulus bands always come from the local master database, even when a reader is set for
    // national reads.
    const Rows rows = m_master.basdat().selectReference(st);
    return rows.isEmpty() ? 0 : rows.number(0, QStringLiteral("INFO"));
}

TaxLookups TaxRules::lookups(std::optional<double> fixedNjoptkp)
{
    TaxLookups lk;
    // The lambdas below capture this, so the returned TaxLookups must not be used after this
    // TaxRules is gone.
    if (fixedNjoptkp)
        lk.njoptkp = [v = *fixedNjoptkp] { return v; };
    else
        lk.njoptkp = [this] { return LiHaT_TaRiF(QStringLiteral("NJOPTKP"), QString(), 0); };
    lk.tariff = [this](const QString &year, double base) {
        return LiHaT_TaRiF(QStringLiteral("tarif"), year, base);
    };
    lk.stimulus = [this](double base) { return sTiMuLuS(QStringLiteral("stimulus"), base); };
    lk.minimal = [this](const QString &year, double amount) {
        return LiHaT_TaRiF(QStringLiteral("MINIMAL"), year, amount);
    };
    return lk;
}

} // namespace pbb
