#include "comparerun.h"

#include "connection.h"
#include "errors.h"
#include "runsink.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <sqlite3.h>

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

// Columns of the bill statement, in the order it selects them.
enum BillColumn { BKec, BKel, BBlok, BUrut, BJns, BNama, BLuasBumi, BLuasBng, BNjopBumi, BNjopBng, BPbb };

// The widths of the five key parts when they are codes of digits (kecamatan to jenis).
constexpr int kKeyWidths[5] = {3, 3, 3, 4, 1};

// Appends a code of exactly `width` digits to `acc`; false for anything else.
template <typename Char> bool appendDigits(const Char *text, qsizetype size, int width, quint64 *acc)
{
    if (size != width)
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        const auto u = text[i];
        if (u < '0' || u > '9')
            return false;
        *acc = *acc * 10 + quint64(u - '0');
    }
    return true;
}

// The five key parts packed into one integer, which hashes and compares far faster than texts.
bool packKey(const std::array<QString, 5> &parts, quint64 *out)
{
    quint64 acc = 0;
    for (int i = 0; i < 5; ++i)
        if (!appendDigits(parts[i].utf16(), parts[i].size(), kKeyWidths[i], &acc))
            return false;
    *out = acc;
    return true;
}

QString textKey(const std::array<QString, 5> &parts)
{
    // The parts are short codes without control characters, so a unit separator keeps them apart.
    const QChar sep(0x1f);
    return parts[0] + sep + parts[1] + sep + parts[2] + sep + parts[3] + sep + parts[4];
}

// The rows of a bill statement. On the embedded national store (SQLite) they are read straight
// from the library: key codes are packed from the bytes and numbers taken as numbers, so that
// no text or variant is made per cell; elsewhere through the driver's query. Both give the same
// values: texts trimmed, numbers in cents, a missing value blank or 0.
class BillRows
{
public:
    BillRows(Connection &connection, const Statement &st) : m_st(st)
    {
        QSqlDatabase db = connection.db();
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_lite = *static_cast<sqlite3 *const *>(handle.constData());
        if (!m_lite) {
            m_query = connection.stream(st);
            return;
        }
        const QByteArray sql = st.sql().toUtf8();
        if (sqlite3_prepare_v2(m_lite, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
            liteFail();
        for (const auto &[name, value] : st.params()) {
            const QByteArray n = (name.startsWith(u':') ? name : QLatin1Char(':') + name).toUtf8();
            const int i = sqlite3_bind_parameter_index(m_stmt, n.constData());
            if (i == 0)
                continue;
            int rc;
            if (value.isNull()) {
                rc = sqlite3_bind_null(m_stmt, i);
            } else if (value.typeId() == QMetaType::Double) {
                rc = sqlite3_bind_double(m_stmt, i, value.toDouble());
            } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong) {
                rc = sqlite3_bind_int64(m_stmt, i, value.toLongLong());
            } else {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK)
                liteFail();
        }
    }
    ~BillRows()
    {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }
    BillRows(const BillRows &) = delete;
    BillRows &operator=(const BillRows &) = delete;

    bool next()
    {
        if (!m_lite) {
            if (m_query.next())
                return true;
            if (m_query.lastError().isValid())
                throw DbError(m_query.lastError().text().trimmed(), m_st.sql());
            m_query.finish();
            return false;
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            liteFail();
        return false;
    }

    QString text(BillColumn c) const
    {
        if (!m_lite)
            return m_query.value(c).toString().trimmed();
        const auto [data, size] = bytes(c);
        return QString::fromUtf8(data, size);
    }

    std::array<QString, 5> keyParts() const
    {
        return {text(BKec), text(BKel), text(BBlok), text(BUrut), text(BJns)};
    }

    /// The key packed as packKey() does; false when a part is not a code of digits.
    bool packedKey(quint64 *out) const
    {
        if (!m_lite)
            return packKey(keyParts(), out);
        quint64 acc = 0;
        for (int i = 0; i < 5; ++i) {
            const auto [data, size] = bytes(BillColumn(BKec + i));
            if (!appendDigits(data, size, kKeyWidths[i], &acc))
                return false;
        }
        *out = acc;
        return true;
    }

    Numbers numbers() const
    {
        Numbers v;
        for (int i = 0; i < 5; ++i)
            v[i] = m_lite ? std::round(sqlite3_column_double(m_stmt, BLuasBumi + i) * 100.0) / 100.0
                          : cents(m_query.value(BLuasBumi + i));
        return v;
    }

private:
    // A text column's bytes without the blanks around them (what QString::trimmed() takes away
    // from a code: ASCII spaces and control blanks).
    std::pair<const char *, qsizetype> bytes(BillColumn c) const
    {
        const char *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
        qsizetype size = data ? sqlite3_column_bytes(m_stmt, c) : 0;
        const auto blank = [](char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); };
        while (size > 0 && blank(data[size - 1]))
            --size;
        qsizetype from = 0;
        while (from < size && blank(data[from]))
            ++from;
        if (from == size || (uchar(data[from]) < 0x80 && uchar(data[size - 1]) < 0x80))
            return {data + from, size - from};
        // Other blanks (no-break spaces and the like) go as QString::trimmed() takes them.
        m_trimmed = QString::fromUtf8(data + from, size - from).trimmed().toUtf8();
        return {m_trimmed.constData(), m_trimmed.size()};
    }

    [[noreturn]] void liteFail() const
    {
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_lite)), m_st.sql());
    }

    const Statement &m_st;
    QSqlQuery m_query;
    sqlite3 *m_lite = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    mutable QByteArray m_trimmed;
};

// The second year's bills by their trimmed five-part key. Keys are normally codes of digits in
// their full widths, packed into one integer; any other key keeps its texts. A key always takes
// the same form, so a later bill replaces an earlier one with the same key either way.
class BillIndex
{
public:
    void reserve(qsizetype n) { m_packed.reserve(n); }
    bool isEmpty() const { return m_packed.isEmpty() && m_other.isEmpty(); }

    void insert(const BillRows &bill)
    {
        quint64 packed;
        if (bill.packedKey(&packed))
            m_packed.insert(packed, bill.numbers());
        else
            m_other.insert(textKey(bill.keyParts()), bill.numbers());
    }

    const Numbers *find(const CompareRow &r) const
    {
        const std::array<QString, 5> parts{r.kdKecamatan, r.kdKelurahan, r.kdBlok, r.noUrut, r.kdJnsOp};
        quint64 packed;
        if (packKey(parts, &packed)) {
            const auto it = m_packed.constFind(packed);
            return it == m_packed.constEnd() ? nullptr : &*it;
        }
        if (m_other.isEmpty())
            return nullptr;
        const auto it = m_other.constFind(textKey(parts));
        return it == m_other.constEnd() ? nullptr : &*it;
    }

private:
    QHash<quint64, Numbers> m_packed;
    QHash<QString, Numbers> m_other;
};

void checkFetch(const QSqlQuery &q, const Statement &st)
{
    if (q.lastError().isValid())
        throw DbError(q.lastError().text().trimmed(), st.sql());
}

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
    {
        BillRows q1(m_national, st1);
        while (q1.next()) {
            CompareRow r;
            r.kdKecamatan = q1.text(BKec);
            r.kdKelurahan = q1.text(BKel);
            r.kdBlok = q1.text(BBlok);
            r.noUrut = q1.text(BUrut);
            r.kdJnsOp = q1.text(BJns);
            r.nmWp = q1.text(BNama);
            r.first = q1.numbers();
            result.rows.append(std::move(r));
            if (++result.firstYearBills % pumpEvery == 0) {
                sink.status(QStringLiteral("SPPT tahun %1: %2").arg(f.thn1).arg(result.firstYearBills));
                sink.pump();
            }
        }
    }
    if (result.firstYearBills == 0)
        return result;

    // One pass over the second year: a later bill with the same key replaces an earlier one,
    // which is the row the list would have kept after walking every bill.
    BillIndex second;
    second.reserve(result.firstYearBills);
    const Statement st2 = billStatement(f.thn2, f);
    {
        BillRows q2(m_national, st2);
        while (q2.next()) {
            second.insert(q2);
            if (++result.secondYearBills % pumpEvery == 0) {
                sink.status(QStringLiteral("SPPT tahun %1: %2").arg(f.thn2).arg(result.secondYearBills));
                sink.pump();
            }
        }
    }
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
