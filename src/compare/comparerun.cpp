#include "comparerun.h"

#include "connection.h"
#include "errors.h"
#include "runsink.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace pbb {

namespace {

// The view's number fields are NUMERIC(18,2): whatever is put into them is held in cents.
double cents(const QVariant &v)
{
    return std::round(v.toDouble() * 100.0) / 100.0;
}

bool blankYear(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("-");
}

using Numbers = std::array<double, 5>;

// The second year's bills by their trimmed five-part key. Keys are normally codes of digits in
// their full widths (3, 3, 3, 4 and 1); those are packed into one integer, which hashes and
// compares far faster than a text. Any other key keeps its texts. A key always takes the same
// form, so a later bill replaces an earlier one with the same key either way.
class BillIndex
{
public:
    void reserve(qsizetype n) { m_packed.reserve(n); }
    bool isEmpty() const { return m_packed.isEmpty() && m_other.isEmpty(); }

    void insert(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
                const QString &jns, const Numbers &v)
    {
        quint64 packed;
        if (pack(kec, kel, blok, urut, jns, &packed))
            m_packed.insert(packed, v);
        else
            m_other.insert(textKey(kec, kel, blok, urut, jns), v);
    }

    const Numbers *find(const CompareRow &r) const
    {
        quint64 packed;
        if (pack(r.kdKecamatan, r.kdKelurahan, r.kdBlok, r.noUrut, r.kdJnsOp, &packed)) {
            const auto it = m_packed.constFind(packed);
            return it == m_packed.constEnd() ? nullptr : &*it;
        }
        if (m_other.isEmpty())
            return nullptr;
        const auto it =
            m_other.constFind(textKey(r.kdKecamatan, r.kdKelurahan, r.kdBlok, r.noUrut, r.kdJnsOp));
        return it == m_other.constEnd() ? nullptr : &*it;
    }

private:
    static bool digits(const QString &text, qsizetype width, quint64 *acc)
    {
        if (text.size() != width)
            return false;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < u'0' || u > u'9')
                return false;
            *acc = *acc * 10 + (u - u'0');
        }
        return true;
    }

    static bool pack(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
                     const QString &jns, quint64 *out)
    {
        quint64 acc = 0;
        if (!digits(kec, 3, &acc) || !digits(kel, 3, &acc) || !digits(blok, 3, &acc) ||
            !digits(urut, 4, &acc) || !digits(jns, 1, &acc))
            return false;
        *out = acc;
        return true;
    }

    static QString textKey(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
                           const QString &jns)
    {
        // The parts are short codes without control characters, so a unit separator keeps them apart.
        const QChar sep(0x1f);
        return kec + sep + kel + sep + blok + sep + urut + sep + jns;
    }

    QHash<quint64, Numbers> m_packed;
    QHash<QString, Numbers> m_other;
};

void checkFetch(const QSqlQuery &q, const Statement &st)
{
    if (q.lastError().isValid())
        throw DbError(q.lastError().text().trimmed(), st.sql());
}

// Columns of the bill statement, in the order it selects them.
enum BillColumn { BKec, BKel, BBlok, BUrut, BJns, BNama, BLuasBumi, BLuasBng, BNjopBumi, BNjopBng, BPbb };

constexpr int pumpEvery = 20000;

} // namespace

bool CompareRow::differs(CompareChoices choices) const
{
    return (choices.testFlag(CompareChoice::LuasBumi) && differsIn(LuasBumi)) ||
           (choices.testFlag(CompareChoice::LuasBng) && differsIn(LuasBng)) ||
           (choices.testFlag(CompareChoice::NjopBumi) && differsIn(NjopBumi)) ||
           (choices.testFlag(CompareChoice::NjopBng) && differsIn(NjopBng)) ||
           (choices.testFlag(CompareChoice::Pbb) && differsIn(Pbb));
}

int CompareResult::taxDiffering() const
{
    int n = 0;
    for (const CompareRow &r : rows)
        n += r.taxDiffers() ? 1 : 0;
    return n;
}

CompareRun::CompareRun(Connection &national, Connection &master, const QString &currentYear)
    : m_national(national), m_master(master), m_currentYear(currentYear)
{
}

CompareFilter CompareRun::resolve(const CompareFilter &filter, const QString &currentYear)
{
    CompareFilter f = filter;
    if (blankYear(f.thn1))
        f.thn1 = currentYear;
    bool ok = false;
    const int first = f.thn1.trimmed().toInt(&ok);
    if (!ok)
        throw InputError(QStringLiteral("'%1' bukan bilangan bulat yang sah").arg(f.thn1.trimmed()));
    if (blankYear(f.thn2))
        f.thn2 = QString::number(first - 1);
    if (!f.urut1.trimmed().isEmpty() && f.urut2.trimmed().isEmpty())
        f.urut2 = f.urut1.trimmed();
    return f;
}

Statement CompareRun::billStatement(const QString &year, const CompareFilter &f)
{
    Statement st{
        QStringLiteral("SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP_SPPT,"),
        QStringLiteral("LUAS_BUMI_SPPT, LUAS_BNG_SPPT, NJOP_BUMI_SPPT, NJOP_BNG_SPPT, "
                       "PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT"),
        QStringLiteral("WHERE THN_PAJAK_SPPT=:P00"),
    };
    st.bind(QStringLiteral(":P00"), year.trimmed());
    if (!f.kec.trimmed().isEmpty()) {
        st.add(QStringLiteral("AND KD_KECAMATAN=:P01"));
        st.bind(QStringLiteral(":P01"), f.kec.trimmed());
    }
    if (!f.kel.trimmed().isEmpty()) {
        st.add(QStringLiteral("AND KD_KELURAHAN=:P02"));
        st.bind(QStringLiteral(":P02"), f.kel.trimmed());
    }
    if (!f.blok.trimmed().isEmpty()) {
        st.add(QStringLiteral("AND KD_BLOK=:P03"));
        st.bind(QStringLiteral(":P03"), f.blok.trimmed());
    }
    if (!f.urut1.trimmed().isEmpty()) {
        const QString to = f.urut2.trimmed().isEmpty() ? f.urut1.trimmed() : f.urut2.trimmed();
        st.add(QStringLiteral("AND (NO_URUT BETWEEN :P04A AND :P04B)"));
        st.bind(QStringLiteral(":P04A"), f.urut1.trimmed());
        st.bind(QStringLiteral(":P04B"), to);
    }
    st.add(QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP"));
    return st;
}

QList<CompareRow> CompareRun::loadTableRows()
{
    // Opening the view loads what the table holds at this moment; those rows join the list.
    const Statement st{
        QStringLiteral("SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NM_WP,"),
        QStringLiteral("TOTAL_LUAS_BUMI, TOTAL_LUAS_BNG, NJOP_BUMI, NJOP_BNG, NJOP,"),
        QStringLiteral("TOTAL_LUAS_BUMIX, TOTAL_LUAS_BNGX, NJOP_BUMIX, NJOP_BNGX, NJOPX FROM ISIAN_SPPT"),
    };
    QSqlQuery q = m_master.stream(st);
    QList<CompareRow> rows;
    while (q.next()) {
        CompareRow r;
        r.kdKecamatan = q.value(0).toString().trimmed();
        r.kdKelurahan = q.value(1).toString().trimmed();
        r.kdBlok = q.value(2).toString().trimmed();
        r.noUrut = q.value(3).toString().trimmed();
        r.kdJnsOp = q.value(4).toString().trimmed();
        r.nmWp = q.value(5).toString().trimmed();
        for (int i = 0; i < 5; ++i) {
            r.first[i] = cents(q.value(6 + i));
            r.second[i] = cents(q.value(11 + i));
        }
        rows.append(std::move(r));
    }
    checkFetch(q, st);
    return rows;
}

CompareResult CompareRun::run(const CompareFilter &filter, RunSink &sink)
{
    CompareResult result;
    result.filter = resolve(filter, m_currentYear);
    const CompareFilter &f = result.filter;

    result.rows = loadTableRows();
    result.tableRows = int(result.rows.size());

    const Statement st1 = billStatement(f.thn1, f);
    QSqlQuery q1 = m_national.stream(st1);
    while (q1.next()) {
        CompareRow r;
        r.kdKecamatan = q1.value(BKec).toString().trimmed();
        r.kdKelurahan = q1.value(BKel).toString().trimmed();
        r.kdBlok = q1.value(BBlok).toString().trimmed();
        r.noUrut = q1.value(BUrut).toString().trimmed();
        r.kdJnsOp = q1.value(BJns).toString().trimmed();
        r.nmWp = q1.value(BNama).toString().trimmed();
        for (int i = 0; i < 5; ++i)
            r.first[i] = cents(q1.value(BLuasBumi + i));
        result.rows.append(std::move(r));
        if (++result.firstYearBills % pumpEvery == 0) {
            sink.status(QStringLiteral("SPPT tahun %1: %2").arg(f.thn1).arg(result.firstYearBills));
            sink.pump();
        }
    }
    checkFetch(q1, st1);
    q1.finish();
    if (result.firstYearBills == 0)
        return result;

    // One pass over the second year: a later bill with the same key replaces an earlier one,
    // which is the row the list would have kept after walking every bill.
    BillIndex second;
    second.reserve(result.firstYearBills);
    const Statement st2 = billStatement(f.thn2, f);
    QSqlQuery q2 = m_national.stream(st2);
    while (q2.next()) {
        Numbers v;
        for (int i = 0; i < 5; ++i)
            v[i] = cents(q2.value(BLuasBumi + i));
        second.insert(q2.value(BKec).toString().trimmed(), q2.value(BKel).toString().trimmed(),
                      q2.value(BBlok).toString().trimmed(), q2.value(BUrut).toString().trimmed(),
                      q2.value(BJns).toString().trimmed(), v);
        if (++result.secondYearBills % pumpEvery == 0) {
            sink.status(QStringLiteral("SPPT tahun %1: %2").arg(f.thn2).arg(result.secondYearBills));
            sink.pump();
        }
    }
    checkFetch(q2, st2);
    q2.finish();
    if (second.isEmpty())
        return result;

    for (CompareRow &r : result.rows) {
        if (const Numbers *v = second.find(r)) {
            r.second = *v;
            ++result.matched;
        }
    }
    return result;
}

QList<CompareRow> CompareRun::differing(const QList<CompareRow> &rows, CompareChoices choices)
{
    QList<CompareRow> out;
    if (!choices)
        return out;
    for (const CompareRow &r : rows)
        if (r.differs(choices))
            out.append(r);
    return out;
}

CompareChoices CompareRun::parseChoices(const QString &text)
{
    CompareChoices c;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &raw : parts) {
        const QString p = raw.trimmed().toUpper();
        if (p == QLatin1String("LUAS_BUMI"))
            c |= CompareChoice::LuasBumi;
        else if (p == QLatin1String("LUAS_BNG"))
            c |= CompareChoice::LuasBng;
        else if (p == QLatin1String("NJOP_BUMI"))
            c |= CompareChoice::NjopBumi;
        else if (p == QLatin1String("NJOP_BNG"))
            c |= CompareChoice::NjopBng;
        else if (p == QLatin1String("PBB"))
            c |= CompareChoice::Pbb;
        else if (!p.isEmpty())
            throw InputError(
                QStringLiteral(
                    "Pilihan beda tidak dikenal: %1 (LUAS_BUMI, LUAS_BNG, NJOP_BUMI, NJOP_BNG, PBB)")
                    .arg(p));
    }
    return c;
}

} // namespace pbb
