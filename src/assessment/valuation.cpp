/*
 * Values an object's land and buildings in two ways: through the national schema's valuation
 * procedures from master rows, or, for staged rows, from zone values and individual building
 * values, with the procedure as fallback. The fromRow readers copy one result row into typed
 * fields. Shared helpers fill procedure arguments with the master's office codes and the row's
 * trimmed key parts. Whole-number arguments go through integerParameter, which throws InputError
 * instead of passing on a value that is not a whole number. Staged results are rounded up to whole
 * units by roundUpWhole.
 */
#include "valuation.h"

#include "applocale.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "nationaldialect.h"
#include "nop.h"
#include "objectkeycolumns.h"

#include <cmath>

namespace pbb {

LandValuationRow LandValuationRow::fromRow(const Rows &rows, int r)
{
    LandValuationRow l;
    readObjectKeyColumns(l, rows, r);
    // Numbers stay doubles here; they are converted to integers, with the error for bad values,
    // only when procedure arguments are built.
    l.noBumi = rows.number(r, QStringLiteral("NO_BUMI"));
    l.kdZnt = rows.text(r, QStringLiteral("KD_ZNT"));
    l.luasBumi = rows.number(r, QStringLiteral("LUAS_BUMI"));
    return l;
}

BuildingValuationRow BuildingValuationRow::fromRow(const Rows &rows, int r)
{
    BuildingValuationRow b;
    readObjectKeyColumns(b, rows, r);
    b.noBng = rows.number(r, QStringLiteral("NO_BNG"));
    b.kdJpb = rows.text(r, QStringLiteral("KD_JPB"));
    b.luasBng = rows.number(r, QStringLiteral("LUAS_BNG"));
    b.jmlLantaiBng = rows.number(r, QStringLiteral("JML_LANTAI_BNG"));
    return b;
}

StagedValuationRow StagedValuationRow::fromRow(const Rows &rows, int r)
{
    StagedValuationRow s;
    readObjectKeyColumns(s, rows, r);
    s.thnPajakSppt = rows.text(r, QStringLiteral("THN_PAJAK_SPPT"));
    s.znt = rows.text(r, QStringLiteral("ZNT"));
    s.totalLuasBumi = rows.number(r, QStringLiteral("TOTAL_LUAS_BUMI"));
    s.noBng = rows.number(r, QStringLiteral("NO_BNG"));
    s.kdJpb = rows.text(r, QStringLiteral("KD_JPB"));
    s.luasBng = rows.number(r, QStringLiteral("LUAS_BNG"));
    s.jmlLantaiBng = rows.number(r, QStringLiteral("JML_LANTAI_BNG"));
    return s;
}

double roundUpWhole(double value)
{
    // Area (two decimals) times a value per square metre (three) has at most five decimals;
    // whatever lies below that is the noise of binary arithmetic, not a fraction to round up.
    const double scaled = value * 100000.0;
    // Values that are not finite, or too large for the scaled double to hold whole numbers
    // exactly, skip the snapping. Example: a product that should be 15432 but arrives as
    // 15432.000000001 is snapped back to 15432, instead of ceil making it 15433.
    if (std::isfinite(scaled) && std::abs(scaled) < 9.0e15)
        value = std::round(scaled) / 100000.0;
    return std::ceil(value) + 0.0; // + 0.0 turns -0 into 0
}

qint64 integerParameter(double value, const QString &what)
{
    // The value is formatted as plain number text and parsed back. Anything whose text is not a
    // whole number is refused, and the message names the text and the field.
    const QString text = AppLocale::instance().plainNumber(value);
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // Non-finite values are refused even if their text happened to parse.
    if (!ok || !std::isfinite(value))
        throw InputError(QStringLiteral("'%1' bukan bilangan bulat (%2)").arg(text, what));
    return n;
}

QString landValuationYear(const QString &kdKecamatan, const QString &year)
{
    // This district's zone values were never renewed after 2013.
    if (kdKecamatan.trimmed() == QLatin1String("7"))
        return QStringLiteral("2013");
    return year.trimmed();
}

namespace {

// The office codes and the object's key, as both valuation procedures take them.
template <typename Args, typename Row> void setObjectKey(Args &a, const IBMaster &master, const Row &row)
{
    // The office codes come from the master, never from the row, so each procedure call uses the
    // configured office.
    a.kdPropinsi = master.kdPropinsi();
    a.kdDati2 = master.kdDati2();
    a.kdKecamatan = row.kdKecamatan.trimmed();
    a.kdKelurahan = row.kdKelurahan.trimmed();
    a.kdBlok = row.kdBlok.trimmed();
    a.noUrut = row.noUrut.trimmed();
    a.kdJnsOp = row.kdJnsOp.trimmed();
}

// The building procedure's arguments from a building row of either kind. The number is
// converted by the caller, before the area and the storeys.
template <typename Row>
PenilaianBngArgs buildingArgs(const IBMaster &master, const Row &row, qint64 noBng, const QString &year,
                              int flagUpdate)
{
    PenilaianBngArgs a;
    setObjectKey(a, master, row);
    a.noBng = noBng;
    a.kdJpb = row.kdJpb.trimmed();
    a.luasBng = integerParameter(row.luasBng, QStringLiteral("LUAS_BNG"));
    a.jmlLantaiBng = integerParameter(row.jmlLantaiBng, QStringLiteral("JML_LANTAI_BNG"));
    a.tahunPajak = year.trimmed();
    a.flagUpdate = flagUpdate;
    return a;
}

} // namespace

std::optional<double> Nilai_Bumi(IBMaster &master, const LandValuationRow &land, const QString &year)
{
    // A zone code of "-" gives nullopt rather than 0, so a caller can tell "not valued" apart from
    // a land value of zero.
    if (land.kdZnt.trimmed() == QLatin1String("-"))
        return std::nullopt;
    PenilaianBumiArgs a;
    setObjectKey(a, master, land);
    a.noBumi = integerParameter(land.noBumi, QStringLiteral("NO_BUMI"));
    a.kdZnt = land.kdZnt.trimmed();
    a.luasBumi = integerParameter(land.luasBumi, QStringLiteral("LUAS_BUMI"));
    a.tahun = landValuationYear(land.kdKecamatan, year);
    // The master-row valuations pass 1 here, while the staged building fallback passes 0.
    a.flagUpdate = 1;
    NationalDialect dialect(master.dbOra());
    return dialect.penilaianBumi(a);
}

double Nilai_Bangunan(IBMaster &master, const BuildingValuationRow &building, const QString &year)
{
    const qint64 noBng = integerParameter(building.noBng, QStringLiteral("NO_BNG"));
    const PenilaianBngArgs a = buildingArgs(master, building, noBng, year, 1);
    NationalDialect dialect(master.dbOra());
    return dialect.penilaianBng(a);
}

double Nilai_Bumi(IBMaster &master, const StagedValuationRow &row)
{
    const QString znt = row.znt.trimmed();
    double perSquareMetre = 0;
    // An empty or "-" zone skips the look-up, and so does a zone without a NIR row for the year;
    // both value the land at 0. Example: an area of 150 with a NIR of 120.5 gives 18075.
    if (!znt.isEmpty() && znt != QLatin1String("-")) {
        Statement st{QStringLiteral("SELECT NIR FROM PBB.DAT_NIR "),
                     QStringLiteral("WHERE KD_KECAMATAN=:PKEC AND KD_KELURAHAN=:PKEL AND KD_ZNT=:PXX "),
                     QStringLiteral("AND KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND THN_NIR_ZNT=:P03 ")};
        st.bind(QStringLiteral("P01"), master.kdPropinsi());
        st.bind(QStringLiteral("P02"), master.kdDati2());
        st.bind(QStringLiteral("PKEC"), row.kdKecamatan);
        st.bind(QStringLiteral("PKEL"), row.kdKelurahan);
        st.bind(QStringLiteral("PXX"), znt);
        // The NIR year follows the same district rule as the procedure's year.
        st.bind(QStringLiteral("P03"), landValuationYear(row.kdKecamatan, row.thnPajakSppt));
        const Rows nir = master.dbOra().selectReference(st);
        if (!nir.isEmpty())
            perSquareMetre = nir.number(0, QStringLiteral("NIR"));
    }
    return roundUpWhole(row.totalLuasBumi * perSquareMetre);
}

double Nilai_Bangunan(IBMaster &master, const StagedValuationRow &row)
{
    const qint64 noBng = integerParameter(row.noBng, QStringLiteral("NO_BNG"));
    Statement st{QStringLiteral("SELECT NILAI_INDIVIDU AS NILAI FROM PBB.DAT_NILAI_INDIVIDU "),
                 QStringLiteral("WHERE ") + Nop::districtFirstKey(NopColumns::WithoutKind) + QLatin1Char(' '),
                 QStringLiteral("AND NO_BNG=:P07 ")};
    Nop::make(master.kdPropinsi(), master.kdDati2(), row.kdKecamatan, row.kdKelurahan, row.kdBlok, row.noUrut,
              row.kdJnsOp)
        .bindDistrictFirst(st, NopColumns::WithoutKind);
    st.bind(QStringLiteral("P07"), noBng);
    const Rows individual = master.dbOra().select(st);
    // A stored individual value that is non-zero is returned as it is; a missing row or a value of
    // 0 falls through to the valuation procedure.
    if (!individual.isEmpty()) {
        const double nilai = individual.number(0, QStringLiteral("NILAI"));
        if (nilai != 0)
            return nilai;
    }

    const PenilaianBngArgs a = buildingArgs(master, row, noBng, row.thnPajakSppt, 0);
    NationalDialect dialect(master.dbOra());
    // Only the procedure's result is rounded up; the individual value above is returned unrounded.
    return roundUpWhole(dialect.penilaianBng(a));
}

} // namespace pbb
