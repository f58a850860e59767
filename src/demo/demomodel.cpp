/*
 * Generates a demo tax office in memory from the option seed. DemoOffice's constructor builds the
 * rule tables (land and building classes, tariffs, building costs), then the villages of the
 * seeded districts, then objects spread over villages and blocks, then two bills per object. The
 * order is needed: objects read villages and their zone values, buildings are priced from the cost
 * table, and bills use the class bands and tariffs. Each village, each object and each object's
 * bills draw from a DemoRandom of their own, seeded by streamSeed from their key and the option
 * seed, rather than from one stream shared by all.
 */
#include "demomodel.h"

#include "demorandom.h"

#include <cmath>

namespace pbb::demo {

namespace {

// ------------------------------------------------------------------------------ word lists

const char *const kMen[] = {
    "SUPARMAN", "SUKIRNO",  "SUGIYANTO", "BAMBANG", "AGUS",      "HERU",     "BUDI",     "JOKO",
    "SLAMET",   "SUTRISNO", "SUPRIYADI", "MULYONO", "WAHYUDI",   "SUYANTO",  "PRIYO",    "KATENO",
    "PAIMAN",   "SARIMAN",  "TUKIMAN",   "SUMARNO", "HARIYANTO", "EKO",      "ARIF",     "RUDI",
    "DEDI",     "YUDI",     "WARSITO",   "SUWARNO", "MUJIONO",   "SAMSUL",   "MUHAMMAD", "AHMAD",
    "ABDUL",    "IMAM",     "SUKADI",    "GIMAN",   "KASMIN",    "PURWANTO", "TEGUH",    "DARMADI"};
const char *const kWomen[] = {"SITI",    "SRI",      "SUMARMI", "SUPARTI", "SUKINAH", "WARSINI", "PAINEM",
                              "SUMIATI", "ENDANG",   "TITIK",   "DEWI",    "RINA",    "YULI",    "NUR",
                              "LESTARI", "SULASTRI", "KASIYEM", "SUGIYEM", "MARYATI", "RATNA",   "TUMINAH",
                              "SUWARTI", "INDAH",    "ANIK",    "ERNA"};
const char *const kFamily[] = {"WIBOWO",     "SANTOSO", "HARTONO", "SUSANTO", "PRASETYO", "WIDODO",
                               "SETIAWAN",   "HIDAYAT", "SAPUTRO", "NUGROHO", "PURNOMO",  "KURNIAWAN",
                               "SUPRIYANTO", "MUSTOFA", "ROHMAN",  "FAUZI",   "ANWAR",    "SUHARTO",
                               "WALUYO",     "RIYADI",  "SURYONO", "HANAFI"};
// Also used as the village name of a subject address outside the office's villages.
const char *const kWomenFamily[] = {"RAHAYU",     "LESTARI",   "WATI",     "NINGSIH",
                                    "HANDAYANI",  "WULANDARI", "KHOTIMAH", "MUNAWAROH",
                                    "SUSILOWATI", "PURWANTI",  "ASTUTI",   "FAUZIAH"};
const char *const kCompanyWords[] = {"SINAR",   "JAYA",   "ABADI",     "MAKMUR", "SENTOSA",
                                     "MANDIRI", "BERKAH", "SEJAHTERA", "UTAMA",  "AGUNG",
                                     "MULIA",   "KARYA",  "TIRTA",     "CAHAYA", "RAHARJA"};
// PT. and CV. are listed twice, so they take two of the six entries pick can land on.
const char *const kCompanyKinds[] = {"PT.", "PT.", "CV.", "CV.", "UD.", "KOPERASI"};
// Urban villages take five distinct streets from these 24; a subject living outside takes one with
// a house number.
const char *const kUrbanStreets[] = {
    "JL. DIPONEGORO", "JL. SUDIRMAN", "JL. AHMAD YANI", "JL. PAHLAWAN",    "JL. MERDEKA", "JL. KARTINI",
    "JL. PEMUDA",     "JL. SUPRAPTO", "JL. GAJAH MADA", "JL. HAYAM WURUK", "JL. MELATI",  "JL. MAWAR",
    "JL. KENANGA",    "JL. ANGGREK",  "JL. CEMPAKA",    "JL. SEMERU",      "JL. BROMO",   "JL. WILIS",
    "JL. LAWU",       "JL. KAWI",     "JL. SALAK",      "JL. DURIAN",      "JL. MANGGA",  "JL. NUSANTARA"};
// Rural villages take three distinct hamlets after their main road, so the list must hold at least
// three or the loop in makeVillages never ends.
const char *const kHamlets[] = {"DSN. KRAJAN",    "DSN. BARENG",      "DSN. SUMBERAGUNG", "DSN. NGRANDU",
                                "DSN. TEGALREJO", "DSN. KARANGANYAR", "DSN. PUNDEN",      "DSN. SIDOMULYO",
                                "DSN. GENENG",    "DSN. BENDO",       "DSN. DUKUH",       "DSN. PLOSO"};
// Cities for subject addresses that lie outside the demo's villages.
const char *const kOutsideTowns[] = {"SURABAYA",   "MALANG",          "SIDOARJO", "KEDIRI",
                                     "YOGYAKARTA", "JAKARTA SELATAN", "SEMARANG", "BEKASI"};

// Whether a village is urban decides its number of zones, its street kind, its sector code and the
// building mix of its dearest zone.
struct VillageSeed
{
    const char *name;
    bool urban;
};
struct DistrictSeed
{
    const char *code;
    const char *name;
    // Exactly five per district; makeVillages numbers them kel 001 to 005 in this order.
    VillageSeed villages[5];
};
// Five districts of five villages give the 25 villages over which makeObjects spreads the objects;
// the first village of each district is urban, and district 010 has three urban villages and zone
// values raised by 1.3.
const DistrictSeed kDistricts[] = {
    {"010",
     "KARANGREJO",
     {{"KARANGREJO", true},
      {"SUKOREJO", true},
      {"BANJARSARI", false},
      {"PANDEAN", true},
      {"KEDUNGREJO", false}}},
    {"020",
     "WONOSARI",
     {{"WONOSARI", true},
      {"SUMBERSARI", false},
      {"TAMBAKREJO", false},
      {"JATIREJO", false},
      {"NGRANDU", false}}},
    {"030",
     "NGADIREJO",
     {{"NGADIREJO", true},
      {"MOJOREJO", false},
      {"KEBONAGUNG", false},
      {"GONDANG", false},
      {"PURWOSARI", false}}},
    {"040",
     "SIDOMUKTI",
     {{"SIDOMUKTI", true},
      {"TANJUNGSARI", false},
      {"CANDIREJO", false},
      {"SENDANG", false},
      {"WATUGEDE", false}}},
    {"050",
     "TEGALSARI",
     {{"TEGALSARI", true},
      {"BULUREJO", false},
      {"KALISAT", false},
      {"GEDONGAN", false},
      {"SUMBEREJO", false}}},
};

// Building cost per square metre (thousands of rupiah) of one storey of 51 to 100 m2, by
// building-use code; the bands scale it by size and storeys.
const struct
{
    const char *jpb;
    int cost;
} kJpbCosts[] = {
    {"01", 950},  {"02", 1450}, {"03", 1100}, {"04", 1250}, {"05", 1900},
    {"06", 1200}, {"07", 1750}, {"08", 850},  {"09", 1400}, {"10", 700},
    {"12", 1150}, {"13", 2100}, {"14", 1300}, {"15", 1550}, {"16", 1200},
};
// Area bands in m2, inclusive at both ends; with kAreaFactor small buildings cost more per m2
// (1.10 up to 50 m2) and large ones less (0.85 from 501 m2).
const int kAreaMin[] = {0, 51, 101, 201, 501};
const int kAreaMax[] = {50, 100, 200, 500, 99999999};
const double kAreaFactor[] = {1.10, 1.00, 0.95, 0.90, 0.85};
// Storey bands 1, 2, 3 to 4 and 5 up; each higher band raises the cost per m2 (1.08, 1.15, 1.25).
const int kFloorMin[] = {1, 2, 3, 5};
const int kFloorMax[] = {1, 2, 4, 99};
const double kFloorFactor[] = {1.00, 1.08, 1.15, 1.25};

/// Three significant digits, the way the class tables print their limits.
double sig3(double x)
{
    // No band limit is zero or negative and log10 has no value there, so such input gives 0.
    if (x <= 0)
        return 0;
    // The scale puts three digits before the point: 67390 has floor(log10) 4, scale 0.01, 673.9
    // rounds to 674, giving 67400; 0.14 has floor -1, scale 1000, and stays 0.14.
    const double scale = std::pow(10.0, 2 - int(std::floor(std::log10(x))));
    return std::round(x * scale) / scale;
}

/// Classes "001" (dearest) to `n`: limits on a geometric scale from `low` to `high` per m2, the
/// price of a class the middle of its band (`low` for the cheapest, `topPrice` for the dearest).
QList<ClassBand> classBands(int n, double low, double high, double topPrice)
{
    // Ratio between successive limits, so that low times r to the power n-2 is high; for the 40
    // building classes from 50 to 14700, r is about 1.161.
    const double r = std::pow(high / low, 1.0 / (n - 2));
    QList<double> upper;
    // n-1 upper limits: the first is low itself, the middle ones are rounded to three significant
    // digits, and the last is exactly high so rounding cannot move it; building limit 1 is
    // sig3(58.07) = 58.1.
    for (int k = 0; k < n - 1; ++k)
        upper << (k == n - 2 ? high : sig3(low * std::pow(r, k)));
    QList<ClassBand> bands;
    // Band k runs from limit k-1 (excluded) to limit k; band 0 starts at 0 and the last has no
    // real ceiling. Codes count down, so for n = 40 band 0 is "040", the cheapest, and band 39 is
    // "001", above 14700.
    for (int k = 0; k < n; ++k) {
        ClassBand b;
        b.code = QStringLiteral("%1").arg(n - k, 3, 10, QLatin1Char('0'));
        b.min = k == 0 ? 0 : upper.at(k - 1);
        b.max = k == n - 1 ? 999999999 : upper.at(k);
        // A middle band is priced at its rounded midpoint; the end bands take low and topPrice, as
        // their midpoints would lie near zero and near 500 million.
        b.price = k == 0 ? low : (k == n - 1 ? topPrice : sig3((b.min + b.max) / 2));
        bands << b;
    }
    return bands;
}

} // namespace

DemoOffice::DemoOffice(const DemoOptions &o, int thisYear) : m_opt(o), m_year(thisYear)
{
    // Rules come first because makeBuilding prices buildings from costs while makeObjects runs,
    // and makeBills needs the classes and tariffs.
    makeRules();
    makeVillages();
    makeObjects();
    for (TaxObject &obj : m_objects)
        makeBills(obj);
}

int DemoOffice::nir(const Village &v, int zone, int offset) const
{
    const int now = v.nir.at(zone);
    // Last year's zone value is 6 % lower and next year's 8 % higher, each rounded by roundNir:
    // from 1200, last year is 1200 / 1.06 = 1132.1, giving 1130, and next year is 1296, giving
    // 1295.
    if (offset < 0)
        return roundNir(now / 1.06);
    if (offset > 0)
        return roundNir(now * 1.08);
    return now;
}

int DemoOffice::cost(const QString &jpb, int floors, int luas, int year) const
{
    // Among bands for this use whose storey and area ranges hold the building and whose table year
    // is not after `year`, keeps the latest; a use code with no bands, such as "11", costs 0.
    const CostBand *best = nullptr;
    for (const CostBand &b : costs) {
        if (b.jpb != jpb || b.year.toInt() > year || floors < b.floorMin || floors > b.floorMax ||
            luas < b.areaMin || luas > b.areaMax)
            continue;
        // Compares the year texts, not numbers; for texts of equal length the later year is the
        // greater.
        if (!best || b.year > best->year)
            best = &b;
    }
    return best ? best->cost : 0;
}

QStringList DemoOffice::staffNips() const
{
    // Kept in kUsers order; makeSurvey picks staff by position.
    QStringList out;
    for (const DemoUser &u : kUsers)
        out << QString::fromLatin1(u.nip);
    return out;
}

int DemoOffice::roundNir(double x)
{
    // Below 100 to the whole number, from 100 up to the nearest multiple of 5: 28.8 gives 29,
    // 1132.1 gives 1130.
    return x < 100 ? int(std::lround(x)) : int(std::lround(x / 5) * 5);
}

void DemoOffice::makeRules()
{
    // Land classes "001" (dearest) to "050" from Rp 140 to Rp 67 390 000 per m2, building classes
    // "001" to "040" from Rp 50 000 to Rp 14 700 000.
    landClasses = classBands(50, 0.14, 67390, 68545);
    buildingClasses = classBands(40, 50, 14700, 15250);
    // 0.1 % up to Rp 1 000 000 000 and 0.2 % above; at exactly one milliard both bands hold
    // the base and the lower tariff wins, as the look-up orders them.
    tariffs << TariffBand{0, 1000000000, 0.1} << TariffBand{1000000000, 999999999999999, 0.2};
    // Building costs: a table from ten years back and next year's, 6 % dearer.
    for (const QString &year : {yearText(-10), yearText(1)}) {
        const double rise = year == yearText(1) ? 1.06 : 1.0;
        // Each table year gets 300 bands: 15 use codes, 4 storey bands, 5 area bands. Use 01 up to
        // 50 m2 on two storeys costs 950 × 1.10 × 1.08 = 1128.6, stored as 1129, and 1196 in next
        // year's table.
        for (const auto &j : kJpbCosts)
            for (int f = 0; f < 4; ++f)
                for (int a = 0; a < 5; ++a)
                    costs << CostBand{year,
                                      QString::fromLatin1(j.jpb),
                                      kFloorMin[f],
                                      kFloorMax[f],
                                      kAreaMin[a],
                                      kAreaMax[a],
                                      int(std::lround(j.cost * kAreaFactor[a] * kFloorFactor[f] * rise))};
    }
}

void DemoOffice::makeVillages()
{
    // Each village goes both into its district and into the flat villages list; Block::village and
    // TaxObject::village index the flat list, filled district by district in seed order.
    for (const DistrictSeed &ds : kDistricts) {
        District d;
        d.kec = QString::fromLatin1(ds.code);
        d.name = QString::fromLatin1(ds.name);
        int k = 0;
        for (const VillageSeed &vs : ds.villages) {
            ++k;
            Village v;
            v.kec = d.kec;
            v.kel = QStringLiteral("%1").arg(k, 3, 10, QLatin1Char('0'));
            v.name = QString::fromLatin1(vs.name);
            v.urban = vs.urban;
            // Sector code 20 for an urban village, 10 for a rural one.
            v.sector = vs.urban ? QStringLiteral("20") : QStringLiteral("10");
            // 63, the middle digit of the district code and the two-digit village number: village
            // 3 of district 020 gets 63203.
            v.postcode = QStringLiteral("63%1%2").arg(d.kec.mid(1, 1)).arg(k, 2, 10, QLatin1Char('0'));
            // The village's own stream, keyed by district and village code, used only for its zone
            // factor and streets.
            DemoRandom rng(streamSeed(v.kec + v.kel, m_opt.seed));
            // Zone values from dearest to cheapest: five zones in an urban village, four in a
            // rural one.
            const QList<int> base =
                vs.urban ? QList<int>{1200, 650, 350, 170, 60} : QList<int>{240, 140, 80, 36};
            // A factor in steps of 0.05 from 0.8, times 1.3 in district 010; with a factor of 1.0
            // an urban village's zones run from AA at 1200 to AE at 60.
            const double factor = (0.8 + 0.05 * rng.below(9)) * (d.kec == QLatin1String("010") ? 1.3 : 1.0);
            for (int z = 0; z < base.size(); ++z) {
                v.zones << QStringLiteral("A%1").arg(QChar(u'A' + z));
                v.nir << roundNir(base.at(z) * factor);
            }
            if (vs.urban) {
                // Five distinct streets out of the 24, so the loop ends.
                while (v.streets.size() < 5) {
                    const QString s = rng.pick(kUrbanStreets);
                    if (!v.streets.contains(s))
                        v.streets << s;
                }
            } else {
                // The main road is named after the village and cut to 30 characters; three
                // distinct hamlets follow.
                v.streets << (QStringLiteral("JL. RAYA ") + v.name).left(30);
                while (v.streets.size() < 4) {
                    const QString s = rng.pick(kHamlets);
                    if (!v.streets.contains(s))
                        v.streets << s;
                }
            }
            d.villages << v;
            villages << v;
        }
        districts << d;
    }
}

void DemoOffice::makeObjects()
{
    const int nv = int(villages.size());
    // A negative object count is taken as none.
    const int total = std::max(0, m_opt.objects);
    int globalIndex = 0;
    for (int vi = 0; vi < nv; ++vi) {
        // Spreads the total evenly, the first total % nv villages taking one more: 1010 objects
        // over 25 villages give 41 to the first ten and 40 to the rest.
        const int quota = total / nv + (vi < total % nv ? 1 : 0);
        if (quota == 0)
            continue;
        // One block per 60 objects or part of 60, at most 999 so the number fits three digits: 130
        // objects make 3 blocks.
        const int nb = std::min(999, (quota + 59) / 60);
        const int nz = int(villages.at(vi).zones.size());
        for (int b = 0; b < nb; ++b) {
            Block block;
            block.village = vi;
            block.blok = QStringLiteral("%1").arg(b + 1, 3, 10, QLatin1Char('0'));
            // Later blocks lie in cheaper zones but never past the second cheapest: an urban
            // village with 3 blocks gives ranks 0, 1 and 3.
            block.zoneRank = std::min(b * nz / nb, nz - 2);
            // 130 objects over 3 blocks give 44, 43 and 43.
            block.objects = quota / nb + (b < quota % nb ? 1 : 0);
            for (int s = 0; s < block.objects; ++s) {
                TaxObject obj;
                // Serials start at 1 in each block; globalIndex counts objects over the whole
                // office in creation order and sets the form numbers.
                makeObject(obj, block, s + 1, globalIndex++);
                m_objects << obj;
            }
            blocks << block;
        }
    }
}

void DemoOffice::makeObject(TaxObject &o, const Block &block, int serial, int globalIndex)
{
    const Village &v = villages.at(block.village);
    o.village = block.village;
    o.kec = v.kec;
    o.kel = v.kel;
    o.blok = block.blok;
    o.urut = QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
    // One stream per object, drawn in this order: land, buildings, addresses, subject, survey.
    DemoRandom rng(streamSeed(o.kec + o.kel + o.blok + o.urut, m_opt.seed));
    const bool farmland = makeLand(o, v, block, rng);
    // Farmland gets a building at chance 15 and other land at 88; a built plot gets a second
    // building at chance 9.
    const bool built = farmland ? rng.chance(15) : rng.chance(88);
    const int count = built ? (rng.chance(9) ? 2 : 1) : 0;
    for (int b = 0; b < count; ++b) {
        const Building g = makeBuilding(o, v, b, rng);
        // The summed area and value decide the building class in makeBills.
        o.luasBng += g.luas;
        o.njopBng += g.value;
        o.buildings << g;
    }
    o.jnsBumi = o.buildings.isEmpty() ? QStringLiteral("3") : QStringLiteral("1");
    // This order is needed: makeSubject reads the first building's use, and makeSubjectAddress
    // copies the object address set here.
    makeObjectAddress(o, v, block, rng);
    makeSubject(o, rng);
    makeSubjectAddress(o, v, rng);
    makeSurvey(o, globalIndex, rng);
}

bool DemoOffice::makeLand(TaxObject &o, const Village &v, const Block &block, DemoRandom &rng) const
{
    // The block's zone or the next one; the cheapest zone is farmland.
    const int nz = int(v.zones.size());
    // At chance 30 the plot lies one zone cheaper than its block, never past the cheapest.
    o.zone = std::min(nz - 1, block.zoneRank + (rng.chance(30) ? 1 : 0));
    o.znt = v.zones.at(o.zone);
    // A rural village also makes its second cheapest zone farmland at chance 30.
    const bool farmland = o.zone == nz - 1 || (!v.urban && o.zone == nz - 2 && rng.chance(30));
    o.jns = farmland && rng.chance(4) ? QStringLiteral("7") : QStringLiteral("0");
    // Farmland has 600 to 6000 m2 in whole hundreds; other land mostly 72 to 350 m2, at chance 10
    // from 350 to 1200.
    o.luasBumi =
        farmland ? rng.range(6, 60) * 100 : (rng.chance(10) ? rng.range(350, 1200) : rng.range(72, 350));
    // Valued at this year's zone value: 200 m2 in a zone of 1200 gives 240000.
    o.njopBumi = double(o.luasBumi) * nir(v, o.zone, 0);
    o.persil = farmland ? QString::number(rng.range(1, 899)) : QStringLiteral("-");
    return farmland;
}

Building DemoOffice::makeBuilding(const TaxObject &o, const Village &v, int index, DemoRandom &rng) const
{
    const int T = m_year;
    Building g;
    g.no = index + 1;
    // A second building is a 01 or an 08 of 20 to 80 m2; the first has its use rolled by where it
    // stands, with a wider mix in an urban village's dearest zone.
    if (index > 0) {
        g.jpb = rng.chance(70) ? QStringLiteral("01") : QStringLiteral("08");
        g.luas = rng.range(20, 80);
    } else {
        // The roll is compared with rising limits: of the hundred values 0 to 99, in the dearest
        // urban zone 60 give 01, 25 give 04, 7 give 02, 3 give 07, 2 give 05 and 3 give 16.
        const int roll = rng.below(100);
        if (v.urban && o.zone == 0)
            g.jpb = roll < 60   ? QStringLiteral("01")
                    : roll < 85 ? QStringLiteral("04")
                    : roll < 92 ? QStringLiteral("02")
                    : roll < 95 ? QStringLiteral("07")
                    : roll < 97 ? QStringLiteral("05")
                                : QStringLiteral("16");
        else
            g.jpb = roll < 85   ? QStringLiteral("01")
                    : roll < 91 ? QStringLiteral("04")
                    : roll < 96 ? QStringLiteral("08")
                    : roll < 98 ? QStringLiteral("03")
                                : QStringLiteral("16");
        // Size by use: houses mostly 36 to 180 m2, larger at chance 15; uses 03 and 08 from 200 to
        // 1500 m2.
        if (g.jpb == QLatin1String("01"))
            g.luas = rng.chance(15) ? rng.range(180, 400) : rng.range(36, 180);
        else if (g.jpb == QLatin1String("04"))
            g.luas = rng.range(40, 250);
        else if (g.jpb == QLatin1String("03") || g.jpb == QLatin1String("08"))
            g.luas = rng.range(200, 1500);
        else
            g.luas = rng.range(150, 900);
    }
    // Use 01 gets two storeys at chance 10; 04 one at chance 60, else two or three; 03 and 08
    // always one; other uses 1 to 4.
    if (g.jpb == QLatin1String("01"))
        g.floors = rng.chance(10) ? 2 : 1;
    else if (g.jpb == QLatin1String("04"))
        g.floors = rng.chance(60) ? 1 : (rng.chance(85) ? 2 : 3);
    else if (g.jpb == QLatin1String("03") || g.jpb == QLatin1String("08"))
        g.floors = 1;
    else
        g.floors = rng.range(1, 4);
    // A building is not bigger than its plot allows over all its storeys.
    g.luas = std::max(12, std::min(g.luas, o.luasBumi * g.floors));
    // Built 2 to 45 years before T.
    const int yearBuilt = rng.range(T - 45, T - 2);
    g.thnBangun = QString::number(yearBuilt);
    // A renovation needs at least five years after building and must be before T; the range is
    // drawn only when both hold, so a building from T-5 on is never renovated.
    g.thnRenovasi = rng.chance(20) && yearBuilt + 5 <= T - 1
                        ? QString::number(rng.range(yearBuilt + 5, T - 1))
                        : QString();
    // Condition and material codes: each mostly one common value, otherwise any in its range.
    g.kondisi = QString::number(rng.chance(70) ? 2 : rng.range(1, 4));
    g.konstruksi = QString::number(rng.chance(80) ? 3 : rng.range(1, 4));
    g.atap = QString::number(rng.chance(75) ? 3 : rng.range(1, 5));
    g.dinding = QString::number(rng.chance(80) ? 3 : rng.range(1, 6));
    g.lantai = QString::number(rng.chance(60) ? 2 : rng.range(1, 5));
    g.langit = QString::number(rng.chance(60) ? 2 : rng.range(1, 3));
    // If the band found is from the table without the rise, 90 m2 of use 01 on one storey at 950
    // per m2 gives 85500.
    g.value = double(g.luas) * cost(g.jpb, g.floors, g.luas, T);
    return g;
}

void DemoOffice::makeObjectAddress(TaxObject &o, const Village &v, const Block &block, DemoRandom &rng) const
{
    // Blocks take the village's streets in turn, a quarter of plots the next one: block 007 in a
    // village of 4 streets takes street index 2, or 3.
    o.jalanOp = v.streets.at((block.blok.toInt() - 1 + (rng.chance(25) ? 1 : 0)) % v.streets.size());
    // RW 01 to 08 by block number: block 010 is RW 02.
    o.rwOp = QStringLiteral("%1").arg(1 + (block.blok.toInt() - 1) % 8, 2, 10, QLatin1Char('0'));
    o.rtOp = QStringLiteral("%1").arg(rng.range(1, 12), 3, 10, QLatin1Char('0'));
    o.blokKavOp =
        v.urban && rng.chance(40) ? QStringLiteral("NO. %1").arg(rng.range(1, 150)) : QStringLiteral("-");
    o.statusWp = rng.chance(95) ? QStringLiteral("1") : QStringLiteral("4");
}

void DemoOffice::makeSubject(TaxObject &o, DemoRandom &rng) const
{
    // Offices, factories, hotels and hospitals mostly belong to companies.
    const QString firstUse = o.buildings.isEmpty() ? QString() : o.buildings.first().jpb;
    const bool business =
        QStringList{QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("07")}
            .contains(firstUse);
    // Subjects of uses 02, 03, 05 and 07 are companies at chance 70, of use 08 at chance 30,
    // others never.
    o.company = business ? rng.chance(70) : (firstUse == QLatin1String("08") && rng.chance(30));
    // Fixed digits joined with the object key (kec, kel, blok, urut) and jns, so two objects never
    // share one; makeBills seeds its stream from it.
    o.subjectId = QStringLiteral("35") + QStringLiteral("19") + o.kec + o.kel + o.blok + o.urut + o.jns;
    if (o.company) {
        // The loop redraws until the second word differs from the first.
        QString w1 = rng.pick(kCompanyWords), w2 = rng.pick(kCompanyWords);
        while (w2 == w1)
            w2 = rng.pick(kCompanyWords);
        o.name = (rng.pick(kCompanyKinds) + QLatin1Char(' ') + w1 + QLatin1Char(' ') + w2).left(30);
        o.fullName = o.name;
        o.nik = QStringLiteral("-");
        // Company numbers take the form NN.NNN.NNN.N-NNN.000, the second to last group from 600 to
        // 649.
        o.npwp = QStringLiteral("%1.%2.%3.%4-%5.000")
                     .arg(rng.range(1, 99), 2, 10, QLatin1Char('0'))
                     .arg(rng.range(0, 999), 3, 10, QLatin1Char('0'))
                     .arg(rng.range(0, 999), 3, 10, QLatin1Char('0'))
                     .arg(rng.below(10))
                     .arg(rng.range(600, 649));
        o.pekerjaan = QStringLiteral("4");
        return;
    }
    const bool woman = rng.chance(35);
    QString name = woman ? rng.pick(kWomen) : rng.pick(kMen);
    if (rng.chance(65))
        name += QLatin1Char(' ') + (woman ? rng.pick(kWomenFamily) : rng.pick(kFamily));
    o.fullName = name;
    // The title prefix at chance 5 goes into name only, cut to 30 characters; fullName keeps the
    // name as drawn.
    o.name =
        (rng.chance(5) ? (woman ? QStringLiteral("HJ. ") : QStringLiteral("H. ")) + name : name).left(30);
    // Born up to 55 × 365 days after the first of January 75 years before m_year, so about 20 to
    // 75 years old.
    const QDate born = QDate(m_year - 75, 1, 1).addDays(rng.range(0, 55 * 365));
    // Women's birth day is raised by 40: a woman of district 020 born on the 7th of the third
    // month of a year ending in 80 gets 3519, 02, 47, 03, 80 and four more digits.
    o.nik = QStringLiteral("3519") + o.kec.left(2) +
            QStringLiteral("%1").arg(born.day() + (woman ? 40 : 0), 2, 10, QLatin1Char('0')) +
            QStringLiteral("%1").arg(born.month(), 2, 10, QLatin1Char('0')) +
            QStringLiteral("%1").arg(born.year() % 100, 2, 10, QLatin1Char('0')) +
            QStringLiteral("%1").arg(rng.range(1, 2999), 4, 10, QLatin1Char('0'));
    o.npwp = QStringLiteral("-");
    const int job = rng.below(100);
    // Of the hundred values 0 to 99, 8 give 1, 2 give 2, 8 give 3 and the other 82 give 5;
    // companies were given 4 above.
    o.pekerjaan = job < 8    ? QStringLiteral("1")
                  : job < 10 ? QStringLiteral("2")
                  : job < 18 ? QStringLiteral("3")
                             : QStringLiteral("5");
}

void DemoOffice::makeSubjectAddress(TaxObject &o, const Village &v, DemoRandom &rng) const
{
    // Of the hundred values 0 to 99, 85 put the subject at the object, 10 in any village of the
    // office (maybe the same one) and 5 in an outside town with a postcode from 10110 to 65199.
    const int where = rng.below(100);
    if (where < 85) {
        o.jalanWp = o.jalanOp;
        o.rwWp = o.rwOp;
        o.rtWp = o.rtOp;
        o.blokKavWp = o.blokKavOp;
        o.kelurahanWp = v.name;
        o.kotaWp = QStringLiteral("TORVAN");
        o.posWp = v.postcode;
    } else if (where < 95) {
        const Village &other = villages.at(rng.below(int(villages.size())));
        o.jalanWp = rng.pick(other.streets);
        o.rwWp = QStringLiteral("%1").arg(rng.range(1, 8), 2, 10, QLatin1Char('0'));
        o.rtWp = QStringLiteral("%1").arg(rng.range(1, 12), 3, 10, QLatin1Char('0'));
        o.blokKavWp = QStringLiteral("-");
        o.kelurahanWp = other.name;
        o.kotaWp = QStringLiteral("TORVAN");
        o.posWp = other.postcode;
    } else {
        o.jalanWp = rng.pick(kUrbanStreets) + QStringLiteral(" NO. ") + QString::number(rng.range(1, 120));
        o.rwWp = QStringLiteral("%1").arg(rng.range(1, 15), 2, 10, QLatin1Char('0'));
        o.rtWp = QStringLiteral("%1").arg(rng.range(1, 20), 3, 10, QLatin1Char('0'));
        o.blokKavWp = QStringLiteral("-");
        o.kelurahanWp = QStringLiteral("KELURAHAN ") + rng.pick(kWomenFamily);
        o.kotaWp = rng.pick(kOutsideTowns);
        o.posWp = QString::number(rng.range(10110, 65199));
    }
    // At chance 30 a mobile number of 08, two digits and eight digits.
    o.telp = rng.chance(30)
                 ? QStringLiteral("08%1%2").arg(rng.range(11, 59)).arg(rng.range(10000000, 99999999))
                 : QStringLiteral("-");
}

void DemoOffice::makeSurvey(TaxObject &o, int globalIndex, DemoRandom &rng) const
{
    // Needs at least six staff: examiners are entries 0 and 1, surveyors and recorders entries 2
    // to 5.
    const QStringList nips = staffNips();
    // Surveyed two to six years ago, checked and recorded soon after.
    o.pendataan = QDate(m_year - 6, 1, 10).addDays(rng.range(0, 4 * 365));
    o.pemeriksaan = o.pendataan.addDays(rng.range(3, 20));
    o.perekaman = o.pemeriksaan.addDays(rng.range(1, 14));
    o.nipPendata = nips.at(2 + rng.below(4));
    o.nipPemeriksa = nips.at(rng.below(2));
    o.nipPerekam = nips.at(2 + rng.below(4));
    // Form numbers: survey year, bundle of a hundred forms, serial in the bundle.
    o.form = QStringLiteral("%1%2%3")
                 .arg(o.pendataan.year())
                 .arg(globalIndex / 100 + 1, 4, 10, QLatin1Char('0'))
                 .arg(globalIndex % 100 + 1, 3, 10, QLatin1Char('0'));
    // Building forms use bundles from 5000 and twice the object's serial plus the building number:
    // object 1234 has form bundle 0013 serial 035, its buildings bundle 5012 serials 069 and 070.
    for (Building &g : o.buildings)
        g.form = QStringLiteral("%1%2%3")
                     .arg(o.pendataan.year())
                     .arg(5000 + globalIndex / 100, 4, 10, QLatin1Char('0'))
                     .arg((globalIndex % 100) * 2 + g.no, 3, 10, QLatin1Char('0'));
}
// Returns a pointer into bands, valid while that list is unchanged; a value of 0 or less matches
// no band, since band 0 excludes its lower limit 0.
const ClassBand *DemoOffice::classFor(const QList<ClassBand> &bands, double perM2, bool skipXxx) const
{
    // The assessment's band test: lower limit excluded, upper included.
    for (const ClassBand &b : bands)
        if (b.min < perM2 && b.max >= perM2 && !(skipXxx && b.code == QLatin1String("XXX")))
            return &b;
    return nullptr;
}

void DemoOffice::makeBills(TaxObject &o)
{
    DemoRandom rng(streamSeed(QStringLiteral("SPPT") + o.subjectId, m_opt.seed));
    const Village &v = villages.at(o.village);
    // The look-ups computeTax calls; the lambdas capture this.
    TaxLookups lookups;
    // Every object with a building is registered for the allowance, so both assessing windows
    // (fixed allowance or registration look-up) give these bills.
    lookups.njoptkp = [] { return kNjoptkp * 1000; };
    // The lowest tariff among the bands holding base, only for years from rulesFrom on; 0 for
    // earlier years and for a base outside every band.
    lookups.tariff = [this](const QString &year, double base) {
        const int y = year.toInt();
        double best = 0;
        bool found = false;
        for (const TariffBand &t : tariffs)
            if (t.min <= base && t.max >= base && y >= rulesFrom().toInt() && (!found || t.tariff < best)) {
                best = t.tariff;
                found = true;
            }
        return found ? best : 0.0;
    };
    lookups.stimulus = [this](double base) {
        return stimulus.min <= base && stimulus.max >= base ? stimulus.tariff : 0.0;
    };
    // Only for last year, this year and next year raises the amount to kMinimum; further years get
    // 0.
    lookups.minimal = [this](const QString &year, double amount) {
        const int y = year.toInt();
        if (y < m_year - 1 || y > m_year + 1)
            return 0.0;
        return amount >= kMinimum ? amount : kMinimum;
    };

    // Last year's bill first, then this year's.
    for (int offset : {-1, 0}) {
        Bill bill;
        bill.year = yearText(offset);
        // The land value of the bill year's zone table; buildings cost what they cost now.
        const double landPerM2 =
            o.luasBumi > 0 ? double(o.luasBumi) * nir(v, o.zone, offset) / o.luasBumi : 0;
        double L = 0;
        // Land is valued at the class price, not the zone value, times the area; with no class the
        // bill gets XXX with this year and L stays 0.
        if (const ClassBand *c = classFor(landClasses, landPerM2, true)) {
            bill.landClass = c->code;
            bill.landClassYear = rulesFrom();
            L = o.luasBumi * c->price;
        } else {
            bill.landClass = QStringLiteral("XXX");
            bill.landClassYear = QString::number(m_year);
        }
        double B = 0;
        if (o.luasBng > 0) {
            // The class comes from the average building value per m2; B is the class price times
            // the total building area, and a product of zero falls back to the summed building
            // value.
            if (const ClassBand *c = classFor(buildingClasses, o.njopBng / o.luasBng, false)) {
                bill.bngClass = c->code;
                bill.bngClassYear = rulesFrom();
                B = c->price * o.luasBng;
                if (B == 0)
                    B = o.njopBng;
            } else {
                bill.bngClass = QStringLiteral("XXX");
                bill.bngClassYear = QString::number(m_year);
            }
        }
        bill.tax = computeTax(L, B, bill.year, lookups);
        const int y = m_year + offset;
        // Issued at 08:00 on the second day of January of the bill year, plus blok mod 20 days:
        // block 023 is issued three days later.
        bill.issued = QDateTime(QDate(y, 1, 2).addDays(o.blok.toInt() % 20), QTime(8, 0));
        // Most of last year's bills are paid, a tenth of them late with the 2 % a month penalty;
        // a few of this year's are paid already in its first weeks.
        if (offset < 0 && rng.chance(72)) {
            bill.paid = true;
            if (rng.chance(10)) {
                // Counted from the 30th of the ninth month plus 1 to 3 months, less up to 20 days;
                // 2 months on a payable of 100000 gives a penalty of 4000.
                const int monthsLate = rng.range(1, 3);
                bill.paidOn = QDate(y, 9, 30).addMonths(monthsLate).addDays(-rng.range(0, 20));
                bill.penalty = bill.tax.payable * 0.02 * monthsLate;
            } else {
                bill.paidOn = QDate(y, 3, 1).addDays(rng.range(0, 200));
            }
        } else if (offset == 0 && rng.chance(5)) {
            bill.paid = true;
            bill.paidOn = QDate(y, 1, 20).addDays(rng.range(0, 30));
        }
        o.bills << bill;
    }
}

} // namespace pbb::demo
