/*
 * Builds the two sample survey workbooks: SPOP rows of objects and LSPOP rows of their buildings,
 * drawn from a seeded QRandomGenerator so the same options give the same cells.
 * writeSurveySampleBooks numbers the forms. For each form it either hands an existing object to
 * SampleSheets::addResurveyed, which alters a copy through changeOnResurvey, or gives a block and
 * its next serial to SampleSheets::addNewObject, which draws a taxpayer, land and buildings. Both
 * methods open their rows with the same eleven form and object cells from formAndObject and append
 * to the shared spop and lspop vectors. The books are written only after every row is made, so a
 * serial past 9999 throws before either file is written.
 */
#include "samplebooks.h"

#include "errors.h"
#include "samplebookwriter.h"

#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace pbb {

namespace {

using Row = SampleRow;

// Draws each digit separately and keeps leading zeros, because the result is text: a count of 2
// can give "07".
QString digits(QRandomGenerator &rng, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + int(rng.bounded(10)));
    return s;
}

// The list must not be empty. Every caller passes a fixed list or one that the SampleSheets
// constructor has replaced with a default when empty.
template <typename T> const T &pick(QRandomGenerator &rng, const QList<T> &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

// Joined as "FIRST LAST" for new taxpayers; addNewObject then cuts the joined name to 30
// characters.
const QStringList kFirstNames{
    QStringLiteral("SUGENG"),   QStringLiteral("SITI"),     QStringLiteral("BAMBANG"),
    QStringLiteral("SRI"),      QStringLiteral("AGUS"),     QStringLiteral("WAHYUNI"),
    QStringLiteral("HADI"),     QStringLiteral("RATNA"),    QStringLiteral("SUPARNO"),
    QStringLiteral("ENDANG"),   QStringLiteral("JOKO"),     QStringLiteral("LESTARI"),
    QStringLiteral("SLAMET"),   QStringLiteral("KARTINI"),  QStringLiteral("MULYONO"),
    QStringLiteral("PURWANTI"), QStringLiteral("DARMAJI"),  QStringLiteral("SUMARNI"),
    QStringLiteral("HARYANTO"), QStringLiteral("MUNAWAROH")};
const QStringList kLastNames{
    QStringLiteral("SANTOSO"),   QStringLiteral("WIBOWO"),  QStringLiteral("HANDAYANI"),
    QStringLiteral("PRASETYO"),  QStringLiteral("RAHAYU"),  QStringLiteral("SETIAWAN"),
    QStringLiteral("KURNIASIH"), QStringLiteral("NUGROHO"), QStringLiteral("SUSANTI"),
    QStringLiteral("HIDAYAT"),   QStringLiteral("PURNOMO"), QStringLiteral("WULANDARI"),
    QStringLiteral("SAPUTRO"),   QStringLiteral("MARYATI"), QStringLiteral("SUTRISNO"),
    QStringLiteral("YULIANTI")};
const QStringList kStreets{
    QStringLiteral("JL. MERDEKA"),  QStringLiteral("JL. DIPONEGORO"),  QStringLiteral("JL. PAHLAWAN"),
    QStringLiteral("JL. KENANGA"),  QStringLiteral("JL. MELATI"),      QStringLiteral("JL. RAYA TORVAN"),
    QStringLiteral("JL. SUDIRMAN"), QStringLiteral("JL. BRAWIJAYA"),   QStringLiteral("JL. MAWAR"),
    QStringLiteral("DSN. KRAJAN"),  QStringLiteral("DSN. SUMBERSARI"), QStringLiteral("DSN. NGASEM")};

// Each SPOP row is the eleven cells from formAndObject plus twenty more, giving 31 cells that
// match these names in order.
const QStringList kSpopHeadings{QStringLiteral("THN_PAJAK"),    QStringLiteral("THN_FORMULIR"),
                                QStringLiteral("BUNDEL"),       QStringLiteral("NO_URUT_FORMULIR"),
                                QStringLiteral("KD_PROPINSI"),  QStringLiteral("KD_DATI2"),
                                QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"),
                                QStringLiteral("KD_BLOK"),      QStringLiteral("NO_URUT"),
                                QStringLiteral("KD_JNS_OP"),    QStringLiteral("NO_FORMULIR_SPOP"),
                                QStringLiteral("KD_STATUS_WP"), QStringLiteral("STATUS_PEKERJAAN_WP"),
                                QStringLiteral("NM_WP"),        QStringLiteral("JALAN_WP"),
                                QStringLiteral("RW_WP"),        QStringLiteral("RT_WP"),
                                QStringLiteral("KELURAHAN_WP"), QStringLiteral("KOTA_WP"),
                                QStringLiteral("JALAN_OP"),     QStringLiteral("RW_OP"),
                                QStringLiteral("RT_OP"),        QStringLiteral("LUAS_BUMI"),
                                QStringLiteral("ZNT"),          QStringLiteral("JNS_BUMI"),
                                QStringLiteral("KETERANGAN"),   QStringLiteral("TGL_PENDATAAN"),
                                QStringLiteral("NIP_PENDATA"),  QStringLiteral("NIP_PEMERIKSA"),
                                QStringLiteral("NIK")};
// Each LSPOP row is the same eleven opening cells plus fifteen building cells, one for each name
// here.
const QStringList kLspopHeadings{
    QStringLiteral("THN_PAJAK"),        QStringLiteral("THN_FORMULIR"), QStringLiteral("BUNDEL"),
    QStringLiteral("NO_URUT_FORMULIR"), QStringLiteral("KD_PROPINSI"),  QStringLiteral("KD_DATI2"),
    QStringLiteral("KD_KECAMATAN"),     QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
    QStringLiteral("NO_URUT"),          QStringLiteral("KD_JNS_OP"),    QStringLiteral("NM_WP"),
    QStringLiteral("KETERANGAN"),       QStringLiteral("NO_BNG"),       QStringLiteral("KD_JPB"),
    QStringLiteral("LUAS_BNG"),         QStringLiteral("JML_LANTAI"),   QStringLiteral("THN_DIBANGUN"),
    QStringLiteral("THN_RENOVASI"),     QStringLiteral("DAYA_LISTRIK"), QStringLiteral("KONDISI"),
    QStringLiteral("KONSTRUKSI"),       QStringLiteral("ATAP"),         QStringLiteral("DINDING"),
    QStringLiteral("LANTAI"),           QStringLiteral("LANGIT_LANGIT")};

// One survey form: the bundle of fifty it is in, its place there and its number.
struct SurveyForm
{
    // bundel and urutForm are four-digit zero-padded numbers; writeSurveySampleBooks fills
    // noFormulir after building the form.
    QString bundel, urutForm, noFormulir;
};

/// The rows of the two sample books, made one survey form at a time.
struct SampleSheets
{
    // Keeps references to the options and the generator, so both must outlive the object. Every
    // random draw goes through the one generator in call order, which is what keeps a given seed
    // repeatable.
    SampleSheets(const SurveySampleOptions &options, QRandomGenerator &random)
        : o(options), rng(random), taxYear(o.year.toInt()),
          firstDay(o.surveyDate.isValid() ? o.surveyDate : QDate(taxYear - 1, 7, 1)), nips(o.staffNips)
    {
        // Pads the staff list to at least three numbers, each "19" plus 16 random digits.
        // addResurveyed takes surveyor and checker from adjacent positions, so they always come
        // from different entries.
        while (nips.size() < 3)
            nips << QStringLiteral("19") + digits(rng, 16);
        // Empty zone and building-use lists fall back to one entry each, so pick never draws from
        // an empty list.
        zonesDefault = o.zones.isEmpty() ? QStringList{QStringLiteral("AA")} : o.zones;
        jpbCodes = o.jpbCodes.isEmpty() ? QList<int>{1} : o.jpbCodes;
        // The form year follows the first survey day, not the tax year. With the default day, 1
        // July of the year before, a 2026 survey carries form year 2025.
        formYear = QString::number(firstDay.year());
    }

    const SurveySampleOptions &o;
    QRandomGenerator &rng;
    int taxYear;
    QDate firstDay;
    QStringList nips, zonesDefault;
    QList<int> jpbCodes;
    QString formYear;
    // Data rows of the SPOP and LSPOP sheets in form order; their sizes become the object and
    // building counts of SurveySampleBooks.
    QVector<Row> spop, lspop;

    // Columns A to K, the form and the object, open both sheets alike.
    Row formAndObject(const SurveyForm &f, const QString &kec, const QString &kel, const QString &blok,
                      const QString &urut, const QString &jns) const
    {
        return Row{o.year, formYear, f.bundel, f.urutForm, o.kdPropinsi, o.kdDati2,
                   kec,    kel,      blok,     urut,       jns};
    }

    // Takes the object by value, so changeOnResurvey alters a copy and the options stay as given.
    void addResurveyed(int i, const SurveyForm &f, ResurveyObject r, int kind);
    /// Returns how many buildings the new object has.
    int addNewObject(const SurveyForm &f, const SurveyBlock &block, int urut);
};

// What the surveyor found changed: land in whole or half metres, buildings in whole metres (the
// national building area is a whole number).
void changeOnResurvey(ResurveyObject &r, int kind, int taxYear)
{
    // Rounds to the nearest half metre by doubling, rounding and halving: 114.76 becomes 229.52,
    // then 230, then 115.
    const auto roundHalf = [](double v) { return std::round(v * 2) / 2; };
    // Kind 0, and kind 1 when there is no building to change, grow the land by a fifth plus 10 m²:
    // 100 becomes 130, and 87.3 becomes 115.
    if (kind == 0 || (kind == 1 && r.buildings.isEmpty()))
        r.landArea = roundHalf(r.landArea * 1.2 + 10);
    // Kind 1 grows the first building by 30% plus 12 m², rounded to a whole metre: 50 becomes 77.
    if (kind == 1 && !r.buildings.isEmpty())
        r.buildings[0].area = std::round(r.buildings[0].area * 1.3 + 12);
    if (kind == 2) {
        SurveyedBuilding added;
        // The added building takes the number after the last listed one, or 1 on bare land.
        added.noBng = r.buildings.isEmpty() ? 1 : r.buildings.last().noBng + 1;
        // A quarter of the land area, held between 24 and 90 m²: land of 40 gives 24, 200 gives 50
        // and 1000 gives 90.
        added.area = std::round(std::max(24.0, std::min(r.landArea / 4, 90.0)));
        added.built = QString::number(taxYear - 1);
        r.buildings << added;
    }
    // Kind 3 shrinks the land to 85%, so 200 becomes 170, and adds a floor to the first building
    // when there is one.
    if (kind == 3) {
        r.landArea = roundHalf(r.landArea * 0.85);
        if (!r.buildings.isEmpty())
            ++r.buildings[0].floors;
    }
}

void SampleSheets::addResurveyed(int i, const SurveyForm &f, ResurveyObject r, int kind)
{
    // The opening cells carry the object's NOP, which changeOnResurvey does not alter.
    const Row head = formAndObject(f, r.kdKecamatan, r.kdKelurahan, r.kdBlok, r.noUrut, r.kdJnsOp);
    changeOnResurvey(r, kind, taxYear);
    // Survey days cycle over ninety days from the first day by form index: index 95 falls five
    // days after it.
    const QDate surveyed = firstDay.addDays(i % 90);
    // The land-use cell is chosen after the change: "3" when no building remains, "1" otherwise,
    // so kind 2 on bare land yields "1". Surveyor and checker rotate through the staff list by
    // form index.
    spop.append(head + Row{f.noFormulir,
                           QStringLiteral("1"),
                           QStringLiteral("1"),
                           r.name,
                           r.street,
                           r.rw,
                           r.rt,
                           r.village,
                           o.kota,
                           r.streetOp,
                           r.rwOp,
                           r.rtOp,
                           r.landArea,
                           r.zone,
                           r.buildings.isEmpty() ? QStringLiteral("3") : QStringLiteral("1"),
                           QStringLiteral("SURVEI ULANG"),
                           surveyed,
                           nips.at(i % nips.size()),
                           nips.at((i + 1) % nips.size()),
                           r.nik});
    // One LSPOP row for each building after the change, so kind 2 adds a row. Electric power is
    // fixed at 900 for these rows.
    for (const SurveyedBuilding &b : std::as_const(r.buildings))
        lspop.append(head + Row{r.name, QStringLiteral("SURVEI ULANG"), double(b.noBng), double(b.jpb),
                                b.area, double(b.floors), b.built, b.renovated, 900.0, b.kondisi,
                                b.konstruksi, b.atap, b.dinding, b.lantai, b.langit});
}

int SampleSheets::addNewObject(const SurveyForm &f, const SurveyBlock &block, int urut)
{
    // The serial is padded to four digits, which is why writeSurveySampleBooks refuses serials
    // past 9999.
    const QString noUrut = zeroPadded(urut, 4);
    const QString name = (pick(rng, kFirstNames) + QLatin1Char(' ') + pick(rng, kLastNames)).left(30);
    // A block without a village name gives "KELURAHAN " plus its code; a named one is upper-cased
    // and cut to 30 characters.
    const QString village = block.nmKelurahan.isEmpty() ? QStringLiteral("KELURAHAN ") + block.kdKelurahan
                                                        : block.nmKelurahan.toUpper().left(30);
    const QStringList &zones = block.zones.isEmpty() ? zonesDefault : block.zones;
    // About 15 in 100 new objects are bare land. They get land-use code "3" and no LSPOP row.
    const bool emptyLand = rng.bounded(100) < 15;
    // Areas in square metres, a few with half metres as surveyors measure them.
    double luas = 60 + rng.bounded(1400);
    if (rng.bounded(4) == 0)
        luas += 0.5;
    const QString rw = zeroPadded(1 + int(rng.bounded(8)), 3);
    const QString rt = zeroPadded(1 + int(rng.bounded(12)), 3);
    const QString street = pick(rng, kStreets);
    // The survey day is drawn within ninety days of the first day, whereas re-surveyed rows cycle
    // by form index.
    const QDate surveyed = firstDay.addDays(rng.bounded(90));
    // Province and regency codes, the last two digits of the kecamatan code, then drawn parts in
    // 01–28, 01–12 and 50–99 and a four-digit part in 0001–9999. That makes sixteen digits when
    // the province and regency codes have two each.
    const QString nik = o.kdPropinsi + o.kdDati2 + block.kdKecamatan.right(2) +
                        zeroPadded(1 + int(rng.bounded(28)), 2) + zeroPadded(1 + int(rng.bounded(12)), 2) +
                        zeroPadded(50 + int(rng.bounded(50)), 2) + zeroPadded(1 + int(rng.bounded(9999)), 4);
    const QString jnsBumi = emptyLand ? QStringLiteral("3") : QStringLiteral("1");
    const Row head =
        formAndObject(f, block.kdKecamatan, block.kdKelurahan, block.kdBlok, noUrut, QStringLiteral("0"));
    // New objects take object type "0", and the taxpayer's street, RW and RT repeat the object's.
    // The keterangan is empty, and surveyor and checker are drawn independently, so they may be
    // the same person.
    spop.append(head + Row{f.noFormulir,
                           QStringLiteral("1"),
                           QString::number(1 + rng.bounded(5)),
                           name,
                           street,
                           rw,
                           rt,
                           village,
                           o.kota,
                           street,
                           rw,
                           rt,
                           luas,
                           pick(rng, zones),
                           jnsBumi,
                           QString(),
                           surveyed,
                           nips.at(int(rng.bounded(quint32(nips.size())))),
                           nips.at(int(rng.bounded(quint32(nips.size())))),
                           nik});

    // Objects with land get two buildings about 18 times in 100, and one otherwise.
    const int buildings = emptyLand ? 0 : (rng.bounded(100) < 18 ? 2 : 1);
    for (int n = 1; n <= buildings; ++n) {
        const int floors = rng.bounded(100) < 15 ? 2 : 1;
        // Ranges from 21 up to the land area, capped at 400 and truncated. Land of 60 draws
        // bounded(40), giving 21 to 60; since land is at least 60, the bound stays positive.
        const double area = 21 + rng.bounded(int(std::min(luas, 400.0)) - 20);
        // Built 2 to 46 years before the tax year. A renovation year falls strictly after that and
        // no later than two years before the tax year: built 2000 for 2026 gives 2001 to 2024.
        const int built = taxYear - 2 - int(rng.bounded(45));
        const int sinceBuilt = taxYear - 2 - built;
        const QString renovated = sinceBuilt > 0 && rng.bounded(100) < 25
                                      ? QString::number(built + 1 + int(rng.bounded(sinceBuilt)))
                                      : QString();
        // Repeated values weigh the draw, so 900 and 1300 come up twice as often as the others.
        static const QList<int> power{450, 900, 900, 1300, 1300, 2200, 3500};
        lspop.append(head + Row{name, QString(), double(n), double(pick(rng, jpbCodes)), area, double(floors),
                                QString::number(built), renovated, double(pick(rng, power)),
                                QString::number(1 + rng.bounded(4)), QString::number(1 + rng.bounded(4)),
                                QString::number(1 + rng.bounded(5)), QString::number(1 + rng.bounded(6)),
                                QString::number(1 + rng.bounded(5)), QString::number(1 + rng.bounded(3))});
    }
    // writeSurveySampleBooks counts a zero here as a land-only object.
    return buildings;
}

} // namespace

SurveySampleBooks writeSurveySampleBooks(const SurveySampleOptions &o)
{
    // New objects are spread over the blocks by index modulo their count, so an empty list is
    // refused before any draw.
    if (o.blocks.isEmpty())
        throw Error(QStringLiteral("Contoh SPOP/LSPOP: tidak ada blok untuk objek baru"));
    QRandomGenerator rng(o.seed);
    SampleSheets sheets(o, rng);

    // One next serial for each block: its own first serial, or the default from the options when
    // its own is 0.
    QVector<int> nextUrut;
    for (const SurveyBlock &b : o.blocks)
        nextUrut << (b.firstUrut > 0 ? b.firstUrut : o.firstUrut);

    SurveySampleBooks out;
    out.spopPath = o.folder + QStringLiteral("/SPOP_") + o.year + QStringLiteral(".xlsx");
    out.lspopPath = o.folder + QStringLiteral("/LSPOP_") + o.year + QStringLiteral(".xlsx");

    int nextResurvey = 0;
    int newObjects = 0;
    for (int i = 0; i < o.objects; ++i) {
        // Fifty forms to a bundle, numbered from 1 in each.
        SurveyForm form{zeroPadded(i / 50 + 1, 4), zeroPadded(i % 50 + 1, 4), {}};
        form.noFormulir = sheets.formYear + form.bundel + form.urutForm.mid(1);
        // Forms 3, 7, 11 and so on re-survey the next existing object while any remain, and then
        // go to new objects as well. The change kind cycles 0 to 3 by how many objects have been
        // re-surveyed, not by form index.
        if (i % 4 == 3 && nextResurvey < o.resurvey.size()) {
            const int kind = nextResurvey % 4;
            sheets.addResurveyed(i, form, o.resurvey.at(nextResurvey++), kind);
            ++out.resurveyed;
            continue;
        }
        // The round robin counts only new objects, so a re-survey does not make the next new
        // object skip a block.
        const int b = newObjects++ % int(o.blocks.size());
        const SurveyBlock &block = o.blocks.at(b);
        const int urut = nextUrut[b]++;
        if (urut > 9999)
            throw Error(QStringLiteral("Contoh SPOP/LSPOP: nomor urut blok %1.%2.%3 melewati 9999")
                            .arg(block.kdKecamatan, block.kdKelurahan, block.kdBlok));
        if (sheets.addNewObject(form, block, urut) == 0)
            ++out.landOnly;
    }
    // The object count includes re-surveyed rows, while landOnly counts only new objects without a
    // building.
    out.objects = int(sheets.spop.size());
    out.buildings = int(sheets.lspop.size());
    writeSampleBook(out.spopPath, kSpopHeadings, sheets.spop);
    writeSampleBook(out.lspopPath, kLspopHeadings, sheets.lspop);
    return out;
}

} // namespace pbb
