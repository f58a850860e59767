/*
 * Maps the seven parts of a Nop to their columns and builds two SQL condition forms, each with a
 * bind function that uses the same names. kTableOrder drives both forms. Table order walks it from
 * front to back and numbers placeholders by count, while district first walks it through
 * kDistrictFirst and uses each part's fixed name. compared() filters the parts by NopColumns the
 * same way in a key and in its binder.
 */
#include "nop.h"

#include "connection.h"
#include "statement.h"

namespace pbb {

namespace {

// The parts in table order, with the names the district-first form gives them.
struct Part
{
    const char *column;
    // Pointer to the Nop member the part is read from, so one loop can bind any part by its index.
    QString Nop::*value;
    const char *districtFirstName;
};
constexpr Part kTableOrder[] = {
    {"KD_PROPINSI", &Nop::propinsi, "P05"},   {"KD_DATI2", &Nop::dati2, "P06"},
    {"KD_KECAMATAN", &Nop::kecamatan, "P01"}, {"KD_KELURAHAN", &Nop::kelurahan, "P02"},
    {"KD_BLOK", &Nop::blok, "P03"},           {"NO_URUT", &Nop::urut, "P04"},
    {"KD_JNS_OP", &Nop::jenis, "P04X"},
};
// Indexes 0 and 1 (KD_PROPINSI, KD_DATI2) are the office codes, and WithoutOffice drops every
// index below this.
constexpr int kOfficeParts = 2;
// Index of KD_JNS_OP in kTableOrder, the one part WithoutKind drops.
constexpr int kKindPart = 6;
// The district-first order as indexes into kTableOrder.
constexpr int kDistrictFirst[] = {2, 3, 4, 5, 6, 0, 1};

bool compared(int part, NopColumns columns)
{
    switch (columns) {
    case NopColumns::All:
        return true;
    case NopColumns::WithoutKind:
        return part != kKindPart;
    case NopColumns::WithoutOffice:
        return part >= kOfficeParts;
    }
    // Reached only for a value outside the three enumerators, and such a value compares every
    // part.
    return true;
}

QString tableOrderName(int number)
{
    // Zero padded to two digits: 1 gives "P01" and 23 gives "P23", while numbers above 99 simply
    // get more digits.
    return QStringLiteral("P%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString condition(const QString &alias, const char *column, const QString &name)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return prefix + QLatin1String(column) + QStringLiteral("=:") + name;
}

} // namespace

Nop Nop::make(const QString &prop, const QString &dati2, const QString &kec, const QString &kel,
              const QString &blok, const QString &urut, const QString &jenis)
{
    return Nop{prop.trimmed(), dati2.trimmed(), kec.trimmed(),  kel.trimmed(),
               blok.trimmed(), urut.trimmed(),  jenis.trimmed()};
}

Nop Nop::fromRow(const Rows &rows, int r)
{
    return fromRow(rows.text(r, QStringLiteral("KD_PROPINSI")), rows.text(r, QStringLiteral("KD_DATI2")),
                   rows, r);
}

Nop Nop::fromRow(const QString &prop, const QString &dati2, const Rows &rows, int r)
{
    return make(prop, dati2, rows.text(r, QStringLiteral("KD_KECAMATAN")),
                rows.text(r, QStringLiteral("KD_KELURAHAN")), rows.text(r, QStringLiteral("KD_BLOK")),
                rows.text(r, QStringLiteral("NO_URUT")), rows.text(r, QStringLiteral("KD_JNS_OP")));
}

QString Nop::display() const
{
    return kecamatan + QLatin1Char('.') + kelurahan + QLatin1Char('.') + blok + QLatin1Char('.') + urut +
           QLatin1Char('.') + jenis;
}

QString Nop::compact() const
{
    return kecamatan + kelurahan + blok + urut + jenis;
}

QString Nop::full() const
{
    return propinsi + dati2 + compact();
}

QString Nop::tableOrderKey(NopColumns columns, const QString &alias, int first)
{
    QStringList parts;
    for (int p = 0; p < int(std::size(kTableOrder)); ++p)
        if (compared(p, columns))
            parts << condition(alias, kTableOrder[p].column, tableOrderName(first + int(parts.size())));
    return parts.join(QStringLiteral(" AND "));
}

void Nop::bindTableOrder(Statement &st, NopColumns columns, int first) const
{
    // Counts exactly as tableOrderKey does, so both must be given the same columns and the same
    // first.
    int number = first;
    for (int p = 0; p < int(std::size(kTableOrder)); ++p)
        if (compared(p, columns))
            st.bind(tableOrderName(number++), this->*kTableOrder[p].value);
}

QString Nop::districtFirstKey(NopColumns columns, const QString &alias)
{
    QStringList parts;
    for (int p : kDistrictFirst)
        if (compared(p, columns))
            parts << condition(alias, kTableOrder[p].column, QLatin1String(kTableOrder[p].districtFirstName));
    return parts.join(QStringLiteral(" AND "));
}

void Nop::bindDistrictFirst(Statement &st, NopColumns columns) const
{
    for (int p : kDistrictFirst)
        if (compared(p, columns))
            st.bind(QLatin1String(kTableOrder[p].districtFirstName), this->*kTableOrder[p].value);
}

} // namespace pbb
