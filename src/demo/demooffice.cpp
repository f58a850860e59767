#include "demooffice.h"

#include "connection.h"
#include "demorandom.h"
#include "errors.h"
#include "ibmaster.h"
#include "inifile.h"
#include "nop.h"
#include "runsink.h"
#include "samplebooks.h"
#include "samplebooks_other.h"
#include "settings.h"
#include "setup.h"
#include "statement.h"
#include "taxrules.h"
#include "verifycodes.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cmath>
#include <memory>

namespace pbb {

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
const char *const kWomenFamily[] = {"RAHAYU",     "LESTARI",   "WATI",     "NINGSIH",
                                    "HANDAYANI",  "WULANDARI", "KHOTIMAH", "MUNAWAROH",
                                    "SUSILOWATI", "PURWANTI",  "ASTUTI",   "FAUZIAH"};
const char *const kCompanyWords[] = {"SINAR",   "JAYA",   "ABADI",     "MAKMUR", "SENTOSA",
                                     "MANDIRI", "BERKAH", "SEJAHTERA", "UTAMA",  "AGUNG",
                                     "MULIA",   "KARYA",  "TIRTA",     "CAHAYA", "RAHARJA"};
const char *const kCompanyKinds[] = {"PT.", "PT.", "CV.", "CV.", "UD.", "KOPERASI"};
const char *const kUrbanStreets[] = {
    "JL. DIPONEGORO", "JL. SUDIRMAN", "JL. AHMAD YANI", "JL. PAHLAWAN",    "JL. MERDEKA", "JL. KARTINI",
    "JL. PEMUDA",     "JL. SUPRAPTO", "JL. GAJAH MADA", "JL. HAYAM WURUK", "JL. MELATI",  "JL. MAWAR",
    "JL. KENANGA",    "JL. ANGGREK",  "JL. CEMPAKA",    "JL. SEMERU",      "JL. BROMO",   "JL. WILIS",
    "JL. LAWU",       "JL. KAWI",     "JL. SALAK",      "JL. DURIAN",      "JL. MANGGA",  "JL. NUSANTARA"};
const char *const kHamlets[] = {"DSN. KRAJAN",    "DSN. BARENG",      "DSN. SUMBERAGUNG", "DSN. NGRANDU",
                                "DSN. TEGALREJO", "DSN. KARANGANYAR", "DSN. PUNDEN",      "DSN. SIDOMULYO",
                                "DSN. GENENG",    "DSN. BENDO",       "DSN. DUKUH",       "DSN. PLOSO"};
const char *const kOutsideTowns[] = {"SURABAYA",   "MALANG",          "SIDOARJO", "KEDIRI",
                                     "YOGYAKARTA", "JAKARTA SELATAN", "SEMARANG", "BEKASI"};

struct VillageSeed
{
    const char *name;
    bool urban;
};
struct DistrictSeed
{
    const char *code;
    const char *name;
    VillageSeed villages[5];
};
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

struct DemoUser
{
    const char *nip, *login, *name;
};
// Staff of the office: the first two check surveys, the others survey and record.
const DemoUser kUsers[] = {
    {"196805121990031004", "SUPARNO", "SUPARNO, S.E."},
    {"197203151998032007", "ENDANG", "ENDANG SRI WAHYUNI"},
    {"198001222005011003", "AGUSPR", "AGUS PRASETYO, S.Kom."},
    {"198507302010012012", "RINA", "RINA MARLIANA, A.Md."},
    {"198811042014021001", "DIMAS", "DIMAS ARYA NUGRAHA"},
    {"199002172019032015", "FITRI", "FITRI HANDAYANI, S.E."},
};

struct ServiceKind
{
    const char *code, *bidang, *name;
};
const ServiceKind kServices[] = {
    {"01", "01", "PENDAFTARAN DATA BARU"},
    {"02", "01", "MUTASI OBJEK/SUBJEK"},
    {"03", "02", "PEMBETULAN SPPT/SKP/STP"},
    {"04", "02", "PEMBATALAN SPPT/SKP"},
    {"05", "02", "SALINAN SPPT/SKP"},
    {"06", "04", "KEBERATAN PENUNJUKAN WAJIB PAJAK"},
    {"07", "04", "KEBERATAN ATAS PAJAK TERHUTANG"},
    {"08", "04", "PENGURANGAN ATAS BESARNYA PAJAK TERHUTANG"},
    {"09", "03", "RESTITUSI DAN KOMPENSASI"},
    {"10", "03", "PENGURANGAN DENDA ADMINISTRASI"},
    {"11", "03", "PENENTUAN KEMBALI TANGGAL JATUH TEMPO"},
    {"12", "03", "PENUNDAAN TANGGAL JATUH TEMPO SPOP"},
    {"13", "04", "PEMBERIAN INFORMASI PBB"},
    {"14", "04", "PEMBETULAN SK KEBERATAN"},
    {"15", "01", "MUTASI PECAH"},
    {"16", "01", "MUTASI GABUNG"},
};

const char *const kBidang[][2] = {
    {"01", "BIDANG PENDATAAN DAN PENILAIAN"},
    {"02", "BIDANG PENETAPAN"},
    {"03", "BIDANG PENAGIHAN"},
    {"04", "BIDANG PELAYANAN DAN KEBERATAN"},
};

const char *const kSectors[][2] = {
    {"10", "PERDESAAN"},  {"20", "PERKOTAAN"},    {"30", "PERKEBUNAN"},
    {"40", "PERHUTANAN"}, {"50", "PERTAMBANGAN"},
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
const int kAreaMin[] = {0, 51, 101, 201, 501};
const int kAreaMax[] = {50, 100, 200, 500, 99999999};
const double kAreaFactor[] = {1.10, 1.00, 0.95, 0.90, 0.85};
const int kFloorMin[] = {1, 2, 3, 5};
const int kFloorMax[] = {1, 2, 4, 99};
const double kFloorFactor[] = {1.00, 1.08, 1.15, 1.25};

const char *const kTemplates[] = {"SPPT_1_A.FR3", "SPPT_1_B.FR3", "SPPT_2_A.FR3", "SPPT_2_B.FR3",
                                  "SPPT_DEMO.FR3"};

// ------------------------------------------------------------------------------ the office

struct Village
{
    QString kec, kel, name, sector, postcode;
    bool urban = false;
    QStringList zones; // "AA" first: the most valuable zone
    QList<int> nir;    // this year's zone values, thousands of rupiah per m2, by zone
    QStringList streets;
};

struct District
{
    QString kec, name;
    QList<Village> villages;
};

struct Block
{
    int village = 0; // index into the flat village list
    QString blok;
    int zoneRank = 0; // first zone of the block
    int objects = 0;
};

struct Building
{
    int no = 1;
    QString jpb, form, thnBangun, thnRenovasi, kondisi, konstruksi, atap, dinding, lantai, langit;
    int luas = 0;
    int floors = 1;
    double value = 0; // NILAI_SISTEM_BNG, thousands
};

struct Bill
{
    QString year;
    QString landClass, landClassYear, bngClass, bngClassYear;
    TaxResult tax;
    bool paid = false;
    QDate paidOn;
    double penalty = 0;
    QDateTime issued;
};

struct TaxObject
{
    int village = 0;
    QString kec, kel, blok, urut, jns;
    QString subjectId;
    // subject
    bool company = false;
    QString name, fullName, nik, npwp, pekerjaan, jalanWp, blokKavWp, rwWp, rtWp, kelurahanWp, kotaWp, posWp,
        telp;
    // object
    QString form, persil, jalanOp, blokKavOp, rwOp, rtOp, statusWp, jnsBumi, znt;
    int zone = 0;
    int luasBumi = 0;
    double njopBumi = 0; // this year's land value, thousands
    QList<Building> buildings;
    double luasBng = 0, njopBng = 0;
    QDate pendataan, pemeriksaan, perekaman;
    QString nipPendata, nipPemeriksa, nipPerekam;
    QList<Bill> bills; // last year, this year
};

struct ClassBand
{
    QString code;
    double min, max, price;
};

struct TariffBand
{
    double min, max, tariff;
};

struct CostBand
{
    QString year, jpb;
    int floorMin, floorMax, areaMin, areaMax;
    int cost;
};

/// Three significant digits, the way the class tables print their limits.
double sig3(double x)
{
    if (x <= 0)
        return 0;
    const double scale = std::pow(10.0, 2 - int(std::floor(std::log10(x))));
    return std::round(x * scale) / scale;
}

/// The whole demo office in memory: reference data, rule tables, objects and bills.
class DemoOffice
{
public:
    DemoOffice(const DemoOptions &o, int thisYear) : m_opt(o), m_year(thisYear)
    {
        makeRules();
        makeVillages();
        makeObjects();
        for (TaxObject &obj : m_objects)
            makeBills(obj);
    }

    int year() const { return m_year; }
    QString yearText(int offset) const { return QString::number(m_year + offset); }
    QString rulesFrom() const { return yearText(-10); }

    QList<District> districts;
    QList<Village> villages;
    QList<Block> blocks;
    const QList<TaxObject> &objects() const { return m_objects; }

    QList<ClassBand> landClasses, buildingClasses;
    QList<TariffBand> tariffs;
    TariffBand stimulus{1000000001, 999999999999999, 20};
    QList<CostBand> costs;
    static constexpr double kMinimum = 10000; // rupiah
    static constexpr double kNjoptkp = 10000; // thousands of rupiah

    /// Zone value of a village's zone in a year (thousands per m2): this year's value, last
    /// year's 6 % lower, next year's 8 % higher.
    int nir(const Village &v, int zone, int offset) const
    {
        const int now = v.nir.at(zone);
        if (offset < 0)
            return roundNir(now / 1.06);
        if (offset > 0)
            return roundNir(now * 1.08);
        return now;
    }

    /// Cost per square metre of a building in a tax year, 0 without a band.
    int cost(const QString &jpb, int floors, int luas, int year) const
    {
        const CostBand *best = nullptr;
        for (const CostBand &b : costs) {
            if (b.jpb != jpb || b.year.toInt() > year || floors < b.floorMin || floors > b.floorMax ||
                luas < b.areaMin || luas > b.areaMax)
                continue;
            if (!best || b.year > best->year)
                best = &b;
        }
        return best ? best->cost : 0;
    }

    QStringList staffNips() const
    {
        QStringList out;
        for (const DemoUser &u : kUsers)
            out << QString::fromLatin1(u.nip);
        return out;
    }

private:
    static int roundNir(double x) { return x < 100 ? int(std::lround(x)) : int(std::lround(x / 5) * 5); }

    void makeRules();
    void makeVillages();
    void makeObjects();
    void makeObject(TaxObject &obj, const Block &block, int serial, int globalIndex);
    void makeBills(TaxObject &obj);
    const ClassBand *classFor(const QList<ClassBand> &bands, double perM2, bool skipXxx) const;

    DemoOptions m_opt;
    int m_year;
    QList<TaxObject> m_objects;
};

void DemoOffice::makeRules()
{
    // Land classes "001" (dearest) to "050": limits on a geometric scale from Rp 140 to
    // Rp 67 390 000 per m2, the price of a class the middle of its band.
    {
        const int n = 50;
        const double low = 0.14, high = 67390;
        const double r = std::pow(high / low, 1.0 / (n - 2));
        QList<double> upper;
        for (int k = 0; k < n - 1; ++k)
            upper << (k == n - 2 ? high : sig3(low * std::pow(r, k)));
        for (int k = 0; k < n; ++k) {
            ClassBand b;
            b.code = QStringLiteral("%1").arg(n - k, 3, 10, QLatin1Char('0'));
            b.min = k == 0 ? 0 : upper.at(k - 1);
            b.max = k == n - 1 ? 999999999 : upper.at(k);
            b.price = k == 0 ? low : (k == n - 1 ? 68545 : sig3((b.min + b.max) / 2));
            landClasses << b;
        }
    }
    // Building classes "001" to "040": Rp 50 000 to Rp 14 700 000 per m2.
    {
        const int n = 40;
        const double low = 50, high = 14700;
        const double r = std::pow(high / low, 1.0 / (n - 2));
        QList<double> upper;
        for (int k = 0; k < n - 1; ++k)
            upper << (k == n - 2 ? high : sig3(low * std::pow(r, k)));
        for (int k = 0; k < n; ++k) {
            ClassBand b;
            b.code = QStringLiteral("%1").arg(n - k, 3, 10, QLatin1Char('0'));
            b.min = k == 0 ? 0 : upper.at(k - 1);
            b.max = k == n - 1 ? 999999999 : upper.at(k);
            b.price = k == 0 ? low : (k == n - 1 ? 15250 : sig3((b.min + b.max) / 2));
            buildingClasses << b;
        }
    }
    // 0.1 % up to Rp 1 000 000 000 and 0.2 % above; at exactly one milliard both bands hold
    // the base and the lower tariff wins, as the look-up orders them.
    tariffs << TariffBand{0, 1000000000, 0.1} << TariffBand{1000000000, 999999999999999, 0.2};
    // Building costs: a table from ten years back and next year's, 6 % dearer.
    for (const QString &year : {yearText(-10), yearText(1)}) {
        const double rise = year == yearText(1) ? 1.06 : 1.0;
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
            v.sector = vs.urban ? QStringLiteral("20") : QStringLiteral("10");
            v.postcode = QStringLiteral("63%1%2").arg(d.kec.mid(1, 1)).arg(k, 2, 10, QLatin1Char('0'));
            DemoRandom rng(streamSeed(v.kec + v.kel, m_opt.seed));
            const QList<int> base =
                vs.urban ? QList<int>{1200, 650, 350, 170, 60} : QList<int>{240, 140, 80, 36};
            const double factor = (0.8 + 0.05 * rng.below(9)) * (d.kec == QLatin1String("010") ? 1.3 : 1.0);
            for (int z = 0; z < base.size(); ++z) {
                v.zones << QStringLiteral("A%1").arg(QChar(u'A' + z));
                v.nir << roundNir(base.at(z) * factor);
            }
            if (vs.urban) {
                while (v.streets.size() < 5) {
                    const QString s = rng.pick(kUrbanStreets);
                    if (!v.streets.contains(s))
                        v.streets << s;
                }
            } else {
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
    const int total = std::max(0, m_opt.objects);
    int globalIndex = 0;
    for (int vi = 0; vi < nv; ++vi) {
        const int quota = total / nv + (vi < total % nv ? 1 : 0);
        if (quota == 0)
            continue;
        const int nb = std::min(999, (quota + 59) / 60);
        const int nz = int(villages.at(vi).zones.size());
        for (int b = 0; b < nb; ++b) {
            Block block;
            block.village = vi;
            block.blok = QStringLiteral("%1").arg(b + 1, 3, 10, QLatin1Char('0'));
            block.zoneRank = std::min(b * nz / nb, nz - 2);
            block.objects = quota / nb + (b < quota % nb ? 1 : 0);
            for (int s = 0; s < block.objects; ++s) {
                TaxObject obj;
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
    const int T = m_year;
    o.village = block.village;
    o.kec = v.kec;
    o.kel = v.kel;
    o.blok = block.blok;
    o.urut = QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
    DemoRandom rng(streamSeed(o.kec + o.kel + o.blok + o.urut, m_opt.seed));
    const QStringList nips = staffNips();

    // Land: the block's zone or the next one; the cheapest zone is farmland.
    const int nz = int(v.zones.size());
    o.zone = std::min(nz - 1, block.zoneRank + (rng.chance(30) ? 1 : 0));
    o.znt = v.zones.at(o.zone);
    const bool farmland = o.zone == nz - 1 || (!v.urban && o.zone == nz - 2 && rng.chance(30));
    o.jns = farmland && rng.chance(4) ? QStringLiteral("7") : QStringLiteral("0");
    o.luasBumi =
        farmland ? rng.range(6, 60) * 100 : (rng.chance(10) ? rng.range(350, 1200) : rng.range(72, 350));
    o.njopBumi = double(o.luasBumi) * nir(v, o.zone, 0);
    o.persil = farmland ? QString::number(rng.range(1, 899)) : QStringLiteral("-");

    // Buildings.
    const bool built = farmland ? rng.chance(15) : rng.chance(88);
    const int count = built ? (rng.chance(9) ? 2 : 1) : 0;
    for (int b = 0; b < count; ++b) {
        Building g;
        g.no = b + 1;
        if (b > 0) {
            g.jpb = rng.chance(70) ? QStringLiteral("01") : QStringLiteral("08");
            g.luas = rng.range(20, 80);
        } else {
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
            if (g.jpb == QLatin1String("01"))
                g.luas = rng.chance(15) ? rng.range(180, 400) : rng.range(36, 180);
            else if (g.jpb == QLatin1String("04"))
                g.luas = rng.range(40, 250);
            else if (g.jpb == QLatin1String("03") || g.jpb == QLatin1String("08"))
                g.luas = rng.range(200, 1500);
            else
                g.luas = rng.range(150, 900);
        }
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
        const int yearBuilt = rng.range(T - 45, T - 2);
        g.thnBangun = QString::number(yearBuilt);
        g.thnRenovasi = rng.chance(20) && yearBuilt + 5 <= T - 1
                            ? QString::number(rng.range(yearBuilt + 5, T - 1))
                            : QString();
        g.kondisi = QString::number(rng.chance(70) ? 2 : rng.range(1, 4));
        g.konstruksi = QString::number(rng.chance(80) ? 3 : rng.range(1, 4));
        g.atap = QString::number(rng.chance(75) ? 3 : rng.range(1, 5));
        g.dinding = QString::number(rng.chance(80) ? 3 : rng.range(1, 6));
        g.lantai = QString::number(rng.chance(60) ? 2 : rng.range(1, 5));
        g.langit = QString::number(rng.chance(60) ? 2 : rng.range(1, 3));
        g.value = double(g.luas) * cost(g.jpb, g.floors, g.luas, T);
        o.luasBng += g.luas;
        o.njopBng += g.value;
        o.buildings << g;
    }
    o.jnsBumi = o.buildings.isEmpty() ? QStringLiteral("3") : QStringLiteral("1");

    // Object address.
    o.jalanOp = v.streets.at((block.blok.toInt() - 1 + (rng.chance(25) ? 1 : 0)) % v.streets.size());
    o.rwOp = QStringLiteral("%1").arg(1 + (block.blok.toInt() - 1) % 8, 2, 10, QLatin1Char('0'));
    o.rtOp = QStringLiteral("%1").arg(rng.range(1, 12), 3, 10, QLatin1Char('0'));
    o.blokKavOp =
        v.urban && rng.chance(40) ? QStringLiteral("NO. %1").arg(rng.range(1, 150)) : QStringLiteral("-");
    o.statusWp = rng.chance(95) ? QStringLiteral("1") : QStringLiteral("4");

    // Subject. Offices, factories, hotels and hospitals mostly belong to companies.
    const QString firstUse = o.buildings.isEmpty() ? QString() : o.buildings.first().jpb;
    const bool business =
        QStringList{QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("07")}
            .contains(firstUse);
    o.company = business ? rng.chance(70) : (firstUse == QLatin1String("08") && rng.chance(30));
    o.subjectId = QStringLiteral("35") + QStringLiteral("19") + o.kec + o.kel + o.blok + o.urut + o.jns;
    if (o.company) {
        QString w1 = rng.pick(kCompanyWords), w2 = rng.pick(kCompanyWords);
        while (w2 == w1)
            w2 = rng.pick(kCompanyWords);
        o.name = (rng.pick(kCompanyKinds) + QLatin1Char(' ') + w1 + QLatin1Char(' ') + w2).left(30);
        o.fullName = o.name;
        o.nik = QStringLiteral("-");
        o.npwp = QStringLiteral("%1.%2.%3.%4-%5.000")
                     .arg(rng.range(1, 99), 2, 10, QLatin1Char('0'))
                     .arg(rng.range(0, 999), 3, 10, QLatin1Char('0'))
                     .arg(rng.range(0, 999), 3, 10, QLatin1Char('0'))
                     .arg(rng.below(10))
                     .arg(rng.range(600, 649));
        o.pekerjaan = QStringLiteral("4");
    } else {
        const bool woman = rng.chance(35);
        QString name = woman ? rng.pick(kWomen) : rng.pick(kMen);
        if (rng.chance(65))
            name += QLatin1Char(' ') + (woman ? rng.pick(kWomenFamily) : rng.pick(kFamily));
        o.fullName = name;
        o.name =
            (rng.chance(5) ? (woman ? QStringLiteral("HJ. ") : QStringLiteral("H. ")) + name : name).left(30);
        const QDate born = QDate(T - 75, 1, 1).addDays(rng.range(0, 55 * 365));
        o.nik = QStringLiteral("3519") + o.kec.left(2) +
                QStringLiteral("%1").arg(born.day() + (woman ? 40 : 0), 2, 10, QLatin1Char('0')) +
                QStringLiteral("%1").arg(born.month(), 2, 10, QLatin1Char('0')) +
                QStringLiteral("%1").arg(born.year() % 100, 2, 10, QLatin1Char('0')) +
                QStringLiteral("%1").arg(rng.range(1, 2999), 4, 10, QLatin1Char('0'));
        o.npwp = QStringLiteral("-");
        const int job = rng.below(100);
        o.pekerjaan = job < 8    ? QStringLiteral("1")
                      : job < 10 ? QStringLiteral("2")
                      : job < 18 ? QStringLiteral("3")
                                 : QStringLiteral("5");
    }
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
    o.telp = rng.chance(30)
                 ? QStringLiteral("08%1%2").arg(rng.range(11, 59)).arg(rng.range(10000000, 99999999))
                 : QStringLiteral("-");

    // Survey history: surveyed two to six years ago, checked and recorded soon after.
    o.pendataan = QDate(T - 6, 1, 10).addDays(rng.range(0, 4 * 365));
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
    for (Building &g : o.buildings)
        g.form = QStringLiteral("%1%2%3")
                     .arg(o.pendataan.year())
                     .arg(5000 + globalIndex / 100, 4, 10, QLatin1Char('0'))
                     .arg((globalIndex % 100) * 2 + g.no, 3, 10, QLatin1Char('0'));
}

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
    TaxLookups lookups;
    // Every object with a building is registered for the allowance, so both assessing windows
    // (fixed allowance or registration look-up) give these bills.
    lookups.njoptkp = [] { return kNjoptkp * 1000; };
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
    lookups.minimal = [this](const QString &year, double amount) {
        const int y = year.toInt();
        if (y < m_year - 1 || y > m_year + 1)
            return 0.0;
        return amount >= kMinimum ? amount : kMinimum;
    };

    for (int offset : {-1, 0}) {
        Bill bill;
        bill.year = yearText(offset);
        // The land value of the bill year's zone table; buildings cost what they cost now.
        const double landPerM2 =
            o.luasBumi > 0 ? double(o.luasBumi) * nir(v, o.zone, offset) / o.luasBumi : 0;
        double L = 0;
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
        bill.issued = QDateTime(QDate(y, 1, 2).addDays(o.blok.toInt() % 20), QTime(8, 0));
        // Most of last year's bills are paid, a tenth of them late with the 2 % a month penalty;
        // a few of this year's are paid already in its first weeks.
        if (offset < 0 && rng.chance(72)) {
            bill.paid = true;
            if (rng.chance(10)) {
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

// ------------------------------------------------------------------------------ writing

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? nullText() : QVariant(s);
}

/// One prepared INSERT whose every column is bound on every row, so no value of an earlier row
/// can stay behind in a column.
class Inserter
{
public:
    Inserter(Connection &c, const QString &table, const QStringList &columns) : m_c(c), m_columns(columns)
    {
        QStringList params;
        for (const QString &col : columns)
            params << QLatin1Char(':') + col;
        m_st.add(QStringLiteral("INSERT INTO %1 (%2)").arg(table, columns.join(QLatin1Char(','))));
        m_st.add(QStringLiteral("VALUES (%1)").arg(params.join(QLatin1Char(','))));
    }
    void row(const QVariantList &values)
    {
        if (values.size() != m_columns.size())
            throw Error(
                QStringLiteral("Demo: %1 nilai untuk %2 kolom").arg(values.size()).arg(m_columns.size()));
        for (int i = 0; i < values.size(); ++i)
            m_st.bindRaw(m_columns.at(i), values.at(i));
        m_c.exec(m_st);
        ++m_rows;
    }
    int rows() const { return m_rows; }

private:
    Connection &m_c;
    QStringList m_columns;
    Statement m_st;
    int m_rows = 0;
};

// Shops and companies have a regional taxpayer number.
bool isTrader(const TaxObject &o)
{
    return o.company || (!o.buildings.isEmpty() && o.buildings.first().jpb == QLatin1String("04"));
}

QString npwpdNumber(const TaxObject &o, int n)
{
    return QStringLiteral("%1.2.%2.%3.%4")
        .arg(o.company ? QStringLiteral("B") : QStringLiteral("P"))
        .arg(n * 37, 7, 10, QLatin1Char('0'))
        .arg(o.kec, o.kel);
}

QStringList cols(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void writeNational(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2)
{
    Inserter sector(c, QStringLiteral("PBB.REF_JNS_SEKTOR"), cols("KD_SEKTOR,NM_SEKTOR"));
    for (const auto &s : kSectors)
        sector.row({QString::fromLatin1(s[0]), QString::fromLatin1(s[1])});

    Inserter kec(c, QStringLiteral("PBB.REF_KECAMATAN"),
                 cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,NM_KECAMATAN"));
    for (const District &k : d.districts)
        kec.row({prop, dati2, k.kec, k.name});
    Inserter kel(
        c, QStringLiteral("PBB.REF_KELURAHAN"),
        cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_SEKTOR,NM_KELURAHAN,KD_POS_KELURAHAN"));
    Inserter nir(c, QStringLiteral("PBB.DAT_NIR"),
                 cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_ZNT,THN_NIR_ZNT,NIR"));
    for (const Village &v : d.villages) {
        kel.row({prop, dati2, v.kec, v.kel, v.sector, v.name, v.postcode});
        for (int z = 0; z < v.zones.size(); ++z)
            for (int offset : {-1, 0, 1})
                nir.row({prop, dati2, v.kec, v.kel, v.zones.at(z), d.yearText(offset), d.nir(v, z, offset)});
    }

    Inserter land(c, QStringLiteral("PBB.KELAS_TANAH"),
                  cols("KD_KLS_TANAH,THN_AWAL_KLS_TANAH,THN_AKHIR_KLS_TANAH,NILAI_MIN_TANAH,NILAI_MAX_TANAH,"
                       "NILAI_PER_M2_TANAH"));
    for (const ClassBand &b : d.landClasses)
        land.row({b.code, d.rulesFrom(), QStringLiteral("9999"), b.min, b.max, b.price});
    Inserter bng(
        c, QStringLiteral("PBB.KELAS_BANGUNAN"),
        cols("KD_KLS_BNG,THN_AWAL_KLS_BNG,THN_AKHIR_KLS_BNG,NILAI_MIN_BNG,NILAI_MAX_BNG,NILAI_PER_M2_BNG"));
    for (const ClassBand &b : d.buildingClasses)
        bng.row({b.code, d.rulesFrom(), QStringLiteral("9999"), b.min, b.max, b.price});
    Inserter tarif(c, QStringLiteral("PBB.TARIF"),
                   cols("KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NJOP_MIN,NJOP_MAX,NILAI_TARIF"));
    for (const TariffBand &t : d.tariffs)
        tarif.row({prop, dati2, d.rulesFrom(), QStringLiteral("9999"), t.min, t.max, t.tariff});
    Inserter minimal(
        c, QStringLiteral("PBB.PBB_MINIMAL"),
        cols("KD_PROPINSI,KD_DATI2,THN_PBB_MINIMAL,NO_SK_PBB_MINIMAL,TGL_SK_PBB_MINIMAL,NILAI_PBB_MINIMAL,"
             "TGL_REKAM_PBB_MINIMAL,NIP_PEREKAM_PBB_MINIMAL"));
    for (int offset : {-1, 0, 1}) {
        const int y = d.year() + offset;
        minimal.row({prop, dati2, QString::number(y),
                     QStringLiteral("973/%1/KEP/405.012/%2").arg(100 + offset).arg(y - 1),
                     QDate(y - 1, 12, 15), DemoOffice::kMinimum, QDate(y - 1, 12, 20),
                     QString::fromLatin1(kUsers[0].nip)});
    }
    Inserter njoptkp(c, QStringLiteral("PBB.NJOPTKP"),
                     cols("KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NILAI_NJOPTKP"));
    njoptkp.row({prop, dati2, d.rulesFrom(), QStringLiteral("9999"), DemoOffice::kNjoptkp});
    Inserter dbkb(c, QStringLiteral("PBB.DBKB_JPB"),
                  cols("KD_PROPINSI,KD_DATI2,THN_DBKB_JPB,KD_JPB,LANTAI_MIN_JPB,LANTAI_MAX_JPB,LUAS_MIN_JPB,"
                       "LUAS_MAX_JPB,NILAI_DBKB_JPB"));
    for (const CostBand &b : d.costs)
        dbkb.row({prop, dati2, b.year, b.jpb, b.floorMin, b.floorMax, b.areaMin, b.areaMax, b.cost});

    Inserter peta(c, QStringLiteral("PBB.DAT_PETA_BLOK"),
                  cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,STATUS_PETA_BLOK"));
    for (const Block &b : d.blocks)
        peta.row({prop, dati2, d.villages.at(b.village).kec, d.villages.at(b.village).kel, b.blok, 0});

    Inserter subj(c, QStringLiteral("PBB.DAT_SUBJEK_PAJAK"),
                  cols("SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,KD_"
                       "POS_WP,TELP_WP,NPWP,"
                       "STATUS_PEKERJAAN_WP,NIK,NAMA_LGKP"));
    Inserter obj(c, QStringLiteral("PBB.DAT_OBJEK_PAJAK"),
                 cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,SUBJEK_PAJAK_"
                      "ID,NO_FORMULIR_SPOP,"
                      "NO_PERSIL,JALAN_OP,BLOK_KAV_NO_OP,RW_OP,RT_OP,KD_STATUS_CABANG,KD_STATUS_WP,TOTAL_"
                      "LUAS_BUMI,TOTAL_LUAS_BNG,"
                      "NJOP_BUMI,NJOP_BNG,STATUS_PETA_OP,JNS_TRANSAKSI_OP,TGL_PENDATAAN_OP,NIP_PENDATA,TGL_"
                      "PEMERIKSAAN_OP,"
                      "NIP_PEMERIKSA_OP,TGL_PEREKAMAN_OP,NIP_PEREKAM_OP,FTTP,FTWR"));
    Inserter bumi(c, QStringLiteral("PBB.DAT_OP_BUMI"),
                  cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BUMI,KD_"
                       "ZNT,LUAS_BUMI,JNS_BUMI,"
                       "NILAI_SISTEM_BUMI"));
    Inserter bangunan(
        c, QStringLiteral("PBB.DAT_OP_BANGUNAN"),
        cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,KD_JPB,NO_"
             "FORMULIR_LSPOP,"
             "THN_DIBANGUN_BNG,THN_RENOVASI_BNG,LUAS_BNG,JML_LANTAI_BNG,KONDISI_BNG,JNS_KONSTRUKSI_BNG,JNS_"
             "ATAP_BNG,"
             "KD_DINDING,KD_LANTAI,KD_LANGIT_LANGIT,NILAI_SISTEM_BNG,JNS_TRANSAKSI_BNG,TGL_PENDATAAN_BNG,"
             "NIP_PENDATA_BNG,TGL_PEMERIKSAAN_BNG,NIP_PEMERIKSA_BNG,TGL_PEREKAMAN_BNG,NIP_PEREKAM_BNG"));
    Inserter registered(c, QStringLiteral("PBB.DAT_SUBJEK_PAJAK_NJOPTKP"),
                        cols("SUBJEK_PAJAK_ID,KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,"
                             "KD_JNS_OP,THN_NJOPTKP"));
    Inserter sppt(
        c, QStringLiteral("PBB.SPPT"),
        cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,SIKLUS_"
             "SPPT,"
             "KD_KANWIL,KD_KANTOR,KD_TP,NM_WP_SPPT,JLN_WP_SPPT,BLOK_KAV_NO_WP_SPPT,RW_WP_SPPT,RT_WP_SPPT,"
             "KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_POS_WP_SPPT,NPWP_SPPT,NO_PERSIL_SPPT,KD_KLS_TANAH,THN_AWAL_"
             "KLS_TANAH,"
             "KD_KLS_BNG,THN_AWAL_KLS_BNG,TGL_JATUH_TEMPO_SPPT,LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,"
             "NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,PBB_TERHUTANG_SPPT,FAKTOR_PENGURANG_SPPT,"
             "PBB_YG_HARUS_DIBAYAR_SPPT,STATUS_PEMBAYARAN_SPPT,STATUS_TAGIHAN_SPPT,STATUS_CETAK_SPPT,TGL_"
             "TERBIT_SPPT,"
             "TGL_CETAK_SPPT,NIP_PENCETAK_SPPT,NIK,KNOP,NO_FORMULIR_SPOP,STX,STX_RP,STX_FINAL,SELISIH_STX,"
             "QR2CODE"));
    Inserter bayar(
        c, QStringLiteral("PBB.PEMBAYARAN_SPPT"),
        cols(
            "KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,"
            "PEMBAYARAN_SPPT_KE,KD_KANWIL,KD_KANTOR,KD_TP,DENDA_SPPT,JML_SPPT_YG_DIBAYAR,TGL_PEMBAYARAN_SPPT,"
            "TGL_REKAM_BYR_SPPT,NIP_REKAM_BYR_SPPT"));

    for (const TaxObject &o : d.objects()) {
        subj.row({o.subjectId, o.name, o.jalanWp, o.blokKavWp, o.rwWp, o.rtWp, o.kelurahanWp, o.kotaWp,
                  o.posWp, o.telp, o.npwp, o.pekerjaan, o.nik, o.fullName});
        obj.row({prop,
                 dati2,
                 o.kec,
                 o.kel,
                 o.blok,
                 o.urut,
                 o.jns,
                 o.subjectId,
                 o.form,
                 o.persil,
                 o.jalanOp,
                 o.blokKavOp,
                 o.rwOp,
                 o.rtOp,
                 0,
                 o.statusWp,
                 double(o.luasBumi),
                 o.luasBng,
                 o.njopBumi,
                 o.njopBng,
                 0,
                 QStringLiteral("1"),
                 o.pendataan,
                 o.nipPendata,
                 o.pemeriksaan,
                 o.nipPemeriksa,
                 o.perekaman,
                 o.nipPerekam,
                 1,
                 QStringLiteral("0")});
        bumi.row({prop, dati2, o.kec, o.kel, o.blok, o.urut, o.jns, 1, o.znt, double(o.luasBumi), o.jnsBumi,
                  o.njopBumi});
        for (const Building &g : o.buildings)
            bangunan.row({prop,           dati2,
                          o.kec,          o.kel,
                          o.blok,         o.urut,
                          o.jns,          g.no,
                          g.jpb,          g.form,
                          g.thnBangun,    textOrNull(g.thnRenovasi),
                          double(g.luas), g.floors,
                          g.kondisi,      g.konstruksi,
                          g.atap,         g.dinding,
                          g.lantai,       g.langit,
                          g.value,        QStringLiteral("1"),
                          o.pendataan,    o.nipPendata,
                          o.pemeriksaan,  o.nipPemeriksa,
                          o.perekaman,    o.nipPerekam});
        if (!o.buildings.isEmpty())
            registered.row({o.subjectId, prop, dati2, o.kec, o.kel, o.blok, o.urut, o.jns,
                            QString::number(o.pendataan.year())});
        for (const Bill &b : o.bills) {
            const bool building = b.tax.hasBuilding;
            // Columns the assessment leaves out for a land-only bill keep the table's defaults.
            sppt.row({prop,
                      dati2,
                      o.kec,
                      o.kel,
                      o.blok,
                      o.urut,
                      o.jns,
                      b.year,
                      1,
                      QStringLiteral("01"),
                      QStringLiteral("01"),
                      QStringLiteral("99"),
                      o.name,
                      o.jalanWp,
                      o.blokKavWp,
                      o.rwWp,
                      o.rtWp,
                      o.kelurahanWp,
                      o.kotaWp,
                      o.posWp,
                      o.npwp,
                      o.persil,
                      b.landClass,
                      b.landClassYear,
                      building ? QVariant(b.bngClass) : nullText(),
                      building ? QVariant(b.bngClassYear) : nullText(),
                      QDate(b.year.toInt(), 9, 30),
                      double(o.luasBumi),
                      building ? o.luasBng : 0.0,
                      b.tax.njopBumi,
                      building ? b.tax.njopBng : 0.0,
                      b.tax.njop,
                      building ? b.tax.njoptkp : 0.0,
                      b.tax.terhutang,
                      0,
                      b.tax.payable,
                      b.paid ? QStringLiteral("1") : QStringLiteral("0"),
                      QStringLiteral("0"),
                      QStringLiteral("0"),
                      b.issued,
                      b.issued,
                      o.nipPerekam,
                      o.nik == QLatin1String("-") ? o.subjectId : o.nik,
                      KNOP(o.kec, o.kel, o.blok, o.urut, o.jns),
                      o.form,
                      b.tax.stx,
                      b.tax.stxRp,
                      b.tax.stxFinal,
                      b.tax.selisihStx,
                      objectDigest(b.year, o.kec, o.kel, o.blok, o.urut, o.jns)});
            if (b.paid)
                bayar.row({prop, dati2, o.kec, o.kel, o.blok, o.urut, o.jns, b.year, 1, QStringLiteral("01"),
                           QStringLiteral("01"), QStringLiteral("99"), b.penalty, b.tax.payable + b.penalty,
                           b.paidOn, QDateTime(b.paidOn, QTime(10, 0)), QString::fromLatin1(kUsers[3].nip)});
        }
    }
}

void writeLocalMaster(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2)
{
    Inserter kec(c, QStringLiteral("REF_KECAMATAN"), cols("KD_KECAMATAN,NM_KECAMATAN"));
    for (const District &k : d.districts)
        kec.row({k.kec, k.name});
    Inserter kel(c, QStringLiteral("REF_KELURAHAN"), cols("KEC_KEL,KD_KECAMATAN,KD_KELURAHAN,NM_KELURAHAN"));
    for (const Village &v : d.villages)
        kel.row({v.kec + v.kel, v.kec, v.kel, v.name});
    Inserter stimulus(c, QStringLiteral("STIMULUS"), cols("NMIN,NMAX,PROSEN"));
    stimulus.row({d.stimulus.min, d.stimulus.max, d.stimulus.tariff});
    // The five bill books of the payable amount.
    Inserter buku(c, QStringLiteral("REF_BUKU"), cols("KD_BUKU,NILAI_MIN_BUKU,NILAI_MAX_BUKU"));
    const double limits[] = {0, 100000, 500000, 2000000, 5000000, 999999999999.0};
    for (int k = 0; k < 5; ++k)
        buku.row({QString::number(k + 1), k == 0 ? 0.0 : limits[k] + 1, limits[k + 1]});
    Inserter bidang(c, QStringLiteral("PST_BIDANG"), cols("KODE,NAMA"));
    for (const auto &b : kBidang)
        bidang.row({QString::fromLatin1(b[0]), QString::fromLatin1(b[1])});
    Inserter layanan(c, QStringLiteral("REF_JNS_PELAYANAN"),
                     cols("KD_JNS_PELAYANAN,F1,NM_JENIS_PELAYANAN,NO_SP_KTR,NO_SP_KTR_1,NO_SP_LAP,NO_SP_LAP_"
                          "1,NO_LHP,NO_LHP_1,"
                          "NO_SK,NO_SK_1"));
    const QString T = d.yearText(0);
    for (const ServiceKind &s : kServices) {
        const QString code = QString::fromLatin1(s.code);
        auto number = [&](const char *kind) {
            return QStringLiteral("973/     /%1.%2/405.012/%3").arg(QString::fromLatin1(kind), code, T);
        };
        layanan.row({code, QString::fromLatin1(s.bidang), QString::fromLatin1(s.name), number("SP-KTR"),
                     number("SP-KTR-1"), number("SP-LAP"), number("SP-LAP-1"), number("LHP"), number("LHP-1"),
                     number("SK"), number("SK-1")});
    }

    Inserter subj(c, QStringLiteral("DAT_SUBJEK_PAJAK"),
                  cols("SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,KD_"
                       "POS_WP,TELP_WP,NPWP,"
                       "STATUS_PEKERJAAN_WP,KNIK,KNAMA_LGKP"));
    Inserter obj(c, QStringLiteral("DAT_OBJEK_PAJAK"),
                 cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,SUBJEK_PAJAK_"
                      "ID,NO_FORMULIR_SPOP,"
                      "NO_PERSIL,JALAN_OP,BLOK_KAV_NO_OP,RW_OP,RT_OP,KD_STATUS_CABANG,KD_STATUS_WP,TOTAL_"
                      "LUAS_BUMI,TOTAL_LUAS_BNG,"
                      "NJOP_BUMI,NJOP_BNG,STATUS_PETA_OP,JNS_TRANSAKSI_OP,TGL_PENDATAAN_OP,NIP_PENDATA,TGL_"
                      "PEMERIKSAAN_OP,"
                      "NIP_PEMERIKSA_OP,TGL_PEREKAMAN_OP,NIP_PEREKAM_OP"));
    Inserter bumi(c, QStringLiteral("DAT_OP_BUMI"),
                  cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BUMI,KD_"
                       "ZNT,LUAS_BUMI,JNS_BUMI,"
                       "NILAI_SISTEM_BUMI,SUBJEK_PAJAK_ID"));
    Inserter bangunan(
        c, QStringLiteral("DAT_OP_BANGUNAN"),
        cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,SUBJEK_PAJAK_"
             "ID,BNG_KE,"
             "KD_JPB,NO_FORMULIR_LSPOP,THN_DIBANGUN_BNG,THN_RENOVASI_BNG,LUAS_BNG,JML_LANTAI_BNG,KONDISI_BNG,"
             "JNS_KONSTRUKSI_BNG,JNS_ATAP_BNG,KD_DINDING,KD_LANTAI,KD_LANGIT_LANGIT,NILAI_SISTEM_BNG,"
             "JNS_TRANSAKSI_BNG,TGL_PENDATAAN_BNG,NIP_PENDATA_BNG,TGL_PEMERIKSAAN_BNG,NIP_PEMERIKSA_BNG,"
             "TGL_PEREKAMAN_BNG,NIP_PEREKAM_BNG"));
    // The local bill copy, as ADD_SPPT_2020_V2 stores it (its own mark "-", KNOP rebuilt).
    Inserter sppt(
        c, QStringLiteral("SPPT"),
        cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,SIKLUS_"
             "SPPT,"
             "KD_KANWIL,KD_KANTOR,KD_TP,NM_WP_SPPT,JLN_WP_SPPT,BLOK_KAV_NO_WP_SPPT,RW_WP_SPPT,RT_WP_SPPT,"
             "KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_POS_WP_SPPT,NPWP_SPPT,NO_PERSIL_SPPT,KD_KLS_TANAH,THN_AWAL_"
             "KLS_TANAH,"
             "KD_KLS_BNG,THN_AWAL_KLS_BNG,TGL_JATUH_TEMPO_SPPT,LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,"
             "NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,PBB_TERHUTANG_SPPT,FAKTOR_PENGURANG_SPPT,"
             "PBB_YG_HARUS_DIBAYAR_SPPT,STATUS_PEMBAYARAN_SPPT,STATUS_TAGIHAN_SPPT,STATUS_CETAK_SPPT,TGL_"
             "TERBIT_SPPT,"
             "TGL_CETAK_SPPT,NIP_PENCETAK_SPPT,F1,NIK,KNOP,NO_FORMULIR_SPOP,STX,STX_RP,STX_FINAL,SELISIH_STX,"
             "QR2CODE"));
    Inserter npwpd(c, QStringLiteral("PBB_NPWPD"), cols("SUBJEK_PAJAK_ID,NPWPD"));

    int registeredNpwpd = 0;
    for (const TaxObject &o : d.objects()) {
        subj.row({o.subjectId, o.name, o.jalanWp, o.blokKavWp, o.rwWp, o.rtWp, o.kelurahanWp, o.kotaWp,
                  o.posWp, o.telp, o.npwp, o.pekerjaan, o.nik, o.fullName});
        obj.row({prop,
                 dati2,
                 o.kec,
                 o.kel,
                 o.blok,
                 o.urut,
                 o.jns,
                 o.subjectId,
                 o.form,
                 o.persil,
                 o.jalanOp,
                 o.blokKavOp,
                 o.rwOp,
                 o.rtOp,
                 0,
                 o.statusWp,
                 double(o.luasBumi),
                 o.luasBng,
                 o.njopBumi,
                 o.njopBng,
                 0,
                 QStringLiteral("1"),
                 QDateTime(o.pendataan, QTime(9, 0)),
                 o.nipPendata,
                 QDateTime(o.pemeriksaan, QTime(9, 0)),
                 o.nipPemeriksa,
                 QDateTime(o.perekaman, QTime(9, 0)),
                 o.nipPerekam});
        bumi.row({prop, dati2, o.kec, o.kel, o.blok, o.urut, o.jns, 1, o.znt, double(o.luasBumi), o.jnsBumi,
                  o.njopBumi, o.subjectId});
        for (const Building &g : o.buildings)
            bangunan.row({prop,
                          dati2,
                          o.kec,
                          o.kel,
                          o.blok,
                          o.urut,
                          o.jns,
                          g.no,
                          o.subjectId,
                          g.no,
                          g.jpb,
                          g.form,
                          g.thnBangun,
                          textOrNull(g.thnRenovasi),
                          double(g.luas),
                          g.floors,
                          g.kondisi,
                          g.konstruksi,
                          g.atap,
                          g.dinding,
                          g.lantai,
                          g.langit,
                          g.value,
                          QStringLiteral("1"),
                          QDateTime(o.pendataan, QTime(9, 0)),
                          o.nipPendata,
                          QDateTime(o.pemeriksaan, QTime(9, 0)),
                          o.nipPemeriksa,
                          QDateTime(o.perekaman, QTime(9, 0)),
                          o.nipPerekam});
        for (const Bill &b : o.bills) {
            const bool building = b.tax.hasBuilding;
            sppt.row({prop,
                      dati2,
                      o.kec,
                      o.kel,
                      o.blok,
                      o.urut,
                      o.jns,
                      b.year,
                      1,
                      QStringLiteral("01"),
                      QStringLiteral("01"),
                      QStringLiteral("99"),
                      o.name,
                      o.jalanWp,
                      o.blokKavWp,
                      o.rwWp,
                      o.rtWp,
                      o.kelurahanWp,
                      o.kotaWp,
                      o.posWp,
                      o.npwp,
                      o.persil,
                      b.landClass,
                      b.landClassYear,
                      building ? QVariant(b.bngClass) : nullText(),
                      building ? QVariant(b.bngClassYear) : nullText(),
                      QDate(b.year.toInt(), 9, 30),
                      double(o.luasBumi),
                      building ? o.luasBng : 0.0,
                      b.tax.njopBumi,
                      building ? b.tax.njopBng : 0.0,
                      b.tax.njop,
                      building ? b.tax.njoptkp : 0.0,
                      b.tax.terhutang,
                      0.0,
                      b.tax.payable,
                      b.paid ? QStringLiteral("1") : QStringLiteral("0"),
                      QStringLiteral("0"),
                      QStringLiteral("0"),
                      b.issued,
                      b.issued,
                      o.nipPerekam,
                      QStringLiteral("-"),
                      o.nik == QLatin1String("-") ? o.subjectId : o.nik,
                      KNOP(o.kec, o.kel, o.blok, o.urut, o.jns),
                      o.form,
                      b.tax.stx,
                      b.tax.stxRp,
                      b.tax.stxFinal,
                      b.tax.selisihStx,
                      objectDigest(b.year, o.kec, o.kel, o.blok, o.urut, o.jns)});
        }
        if (isTrader(o) && registeredNpwpd < 40)
            npwpd.row({o.subjectId, npwpdNumber(o, ++registeredNpwpd)});
    }
}

/// The third local database: users and the regional taxpayer numbers by NOP.
void writeLocalThird(Connection &c, const DemoOffice &d)
{
    Inserter users(c, QStringLiteral("ASPASS"), cols("FNIP,FNAMA,FNM"));
    for (const DemoUser &u : kUsers)
        users.row({QString::fromLatin1(u.nip), QString::fromLatin1(u.login), QString::fromLatin1(u.name)});
    // The first 25 of the 40 numbers of the master list (PBB_NPWPD); the others are found only
    // by the printing window's full search.
    Inserter npwpd(c, QStringLiteral("NPWPD"), cols("NIK,NPWPD"));
    int n = 0;
    for (const TaxObject &o : d.objects()) {
        if (!isTrader(o))
            continue;
        if (++n > 25)
            break;
        npwpd.row({o.subjectId, npwpdNumber(o, n)});
    }
}

int countRows(Connection &c, const QString &table, const QString &where = {})
{
    // The table names are this file's own constants.
    Statement st{QStringLiteral("SELECT COUNT(*) FROM ") + table +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)};
    return c.scalar(st).toInt();
}

int countYear(Connection &c, const QString &table, const QString &year)
{
    Statement st{QStringLiteral("SELECT COUNT(*) FROM ") + table +
                 QStringLiteral(" WHERE THN_PAJAK_SPPT=:Y")};
    st.bind(QStringLiteral(":Y"), year);
    return c.scalar(st).toInt();
}

QString uniqueName(const QString &what)
{
    return QStringLiteral("demo-%1-%2").arg(what, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

void writeDemoIni(const QString &iniPath, const QString &folder)
{
    IniFile ini(iniPath);
    ini.load();
    const QString db = folder + QStringLiteral("/PBB-IMPORT.GDB");
    ini.setValue(QStringLiteral("Database"), QStringLiteral("BASDAT"), db);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("TRANSFER"), db);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("DEREVIV"), db);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("Cetak"),
                 folder + QStringLiteral("/CETAK PELAYANAN"));
    ini.setValue(QStringLiteral("Data"), QStringLiteral("ORACLE"), QStringLiteral("ON"));
    ini.setValue(QStringLiteral("Data"), QStringLiteral("NATIONAL DRIVER"), QStringLiteral("QSQLITE"));
    ini.setValue(QStringLiteral("Data"), QStringLiteral("NATIONAL DATABASE"),
                 folder + QStringLiteral("/PBB-NASIONAL.DB"));
    ini.setValue(QStringLiteral("Office"), QStringLiteral("KD_PROPINSI"), QStringLiteral("35"));
    ini.setValue(QStringLiteral("Office"), QStringLiteral("KD_DATI2"), QStringLiteral("19"));
    QString error;
    if (!ini.save(&error))
        throw Error(QStringLiteral("INI %1 tidak dapat ditulis: %2").arg(iniPath, error));
}

void copyTemplates(const QString &printFolder, RunSink &sink, DemoSummary &summary)
{
    for (const char *name : kTemplates) {
        const QString file = QString::fromLatin1(name);
        const QString target = printFolder + QLatin1Char('/') + file;
        if (QFileInfo::exists(target))
            continue;
        const QString source = QStringLiteral(":/templates/") + file;
        if (!QFileInfo::exists(source)) {
            sink.log(QStringLiteral("Template %1 tidak ada di program, dilewati").arg(file));
            continue;
        }
        if (!QFile::copy(source, target))
            throw Error(QStringLiteral("Template %1 tidak dapat disalin ke %2").arg(file, printFolder));
        // Copies of built-in files are read-only; the office edits its templates in the designer.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        summary.filesWritten << target;
    }
}

/// Where next year's sample survey puts its new objects: the last block of every village (the
/// edge of the village, where new houses go up), numbered after the block's last object, in the
/// zones of the block's land. Read from the national store, so it fits whatever objects the
/// databases hold.
QList<SurveyBlock> sampleBlocks(Connection &national, const QString &prop, const QString &dati2)
{
    Statement st{QStringLiteral("SELECT A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, MAX(A.NO_URUT) AS "
                                "LAST_URUT, MAX(K.NM_KELURAHAN) AS NAMA"),
                 QStringLiteral("FROM PBB.DAT_OBJEK_PAJAK A LEFT JOIN PBB.REF_KELURAHAN K ON "
                                "K.KD_PROPINSI=A.KD_PROPINSI AND K.KD_DATI2=A.KD_DATI2"),
                 QStringLiteral("AND K.KD_KECAMATAN=A.KD_KECAMATAN AND K.KD_KELURAHAN=A.KD_KELURAHAN"),
                 QStringLiteral("WHERE A.KD_PROPINSI=:P01 AND A.KD_DATI2=:P02"),
                 QStringLiteral("GROUP BY A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK"),
                 QStringLiteral("ORDER BY A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK DESC")};
    st.bind(QStringLiteral(":P01"), prop);
    st.bind(QStringLiteral(":P02"), dati2);
    const Rows rows = national.select(st);
    QList<SurveyBlock> out;
    QString lastVillage;
    for (int r = 0; r < rows.size(); ++r) {
        const QString kec = rows.text(r, QStringLiteral("KD_KECAMATAN"));
        const QString kel = rows.text(r, QStringLiteral("KD_KELURAHAN"));
        if (kec + kel == lastVillage)
            continue;
        lastVillage = kec + kel;
        SurveyBlock b;
        b.kdKecamatan = kec;
        b.kdKelurahan = kel;
        b.kdBlok = rows.text(r, QStringLiteral("KD_BLOK"));
        b.nmKelurahan = rows.text(r, QStringLiteral("NAMA"));
        b.firstUrut = rows.text(r, QStringLiteral("LAST_URUT")).toInt() + 1;
        Statement zones{QStringLiteral("SELECT DISTINCT KD_ZNT FROM PBB.DAT_OP_BUMI"),
                        QStringLiteral("WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND "
                                       "KD_KELURAHAN=:P04 AND KD_BLOK=:P05"),
                        QStringLiteral("ORDER BY KD_ZNT")};
        zones.bind(QStringLiteral(":P01"), prop);
        zones.bind(QStringLiteral(":P02"), dati2);
        zones.bind(QStringLiteral(":P03"), kec);
        zones.bind(QStringLiteral(":P04"), kel);
        zones.bind(QStringLiteral(":P05"), b.kdBlok);
        const Rows z = national.select(zones);
        for (int i = 0; i < z.size(); ++i)
            if (!z.text(i, QStringLiteral("KD_ZNT")).isEmpty())
                b.zones << z.text(i, QStringLiteral("KD_ZNT"));
        // A block that is full up to serial 9999 takes no new objects.
        if (b.firstUrut <= 9999)
            out << b;
    }
    return out;
}

/// Existing objects spread evenly over the office, as many as `count`, with what their survey
/// forms held: they are surveyed again next year, so next year's bills of them compare with
/// this year's.
QList<ResurveyObject> resurveyObjects(Connection &national, const QString &prop, const QString &dati2,
                                      int count)
{
    QList<ResurveyObject> out;
    if (count <= 0)
        return out;
    Statement st{
        QStringLiteral(
            "SELECT O.KD_KECAMATAN, O.KD_KELURAHAN, O.KD_BLOK, O.NO_URUT, O.KD_JNS_OP, O.JALAN_OP, O.RW_OP,"),
        QStringLiteral("O.RT_OP, O.TOTAL_LUAS_BUMI, S.SUBJEK_PAJAK_ID, S.NM_WP, S.JALAN_WP, S.RW_WP, "
                       "S.RT_WP, S.KELURAHAN_WP,"),
        QStringLiteral("S.NIK, B.KD_ZNT FROM PBB.DAT_OBJEK_PAJAK O"),
        QStringLiteral("JOIN PBB.DAT_SUBJEK_PAJAK S ON S.SUBJEK_PAJAK_ID=O.SUBJEK_PAJAK_ID"),
        QStringLiteral("JOIN PBB.DAT_OP_BUMI B ON B.KD_PROPINSI=O.KD_PROPINSI AND B.KD_DATI2=O.KD_DATI2"),
        QStringLiteral(
            "AND B.KD_KECAMATAN=O.KD_KECAMATAN AND B.KD_KELURAHAN=O.KD_KELURAHAN AND B.KD_BLOK=O.KD_BLOK"),
        QStringLiteral("AND B.NO_URUT=O.NO_URUT AND B.KD_JNS_OP=O.KD_JNS_OP AND B.NO_BUMI=1"),
        QStringLiteral("WHERE O.KD_PROPINSI=:P01 AND O.KD_DATI2=:P02 AND O.TOTAL_LUAS_BUMI>0"),
        QStringLiteral("ORDER BY O.KD_KECAMATAN, O.KD_KELURAHAN, O.KD_BLOK, O.NO_URUT, O.KD_JNS_OP")};
    st.bind(QStringLiteral(":P01"), prop);
    st.bind(QStringLiteral(":P02"), dati2);
    const Rows rows = national.select(st);
    if (rows.isEmpty())
        return out;
    const int stride = std::max(1, int(rows.size()) / count);
    for (int r = stride / 2; r < rows.size() && out.size() < count; r += stride) {
        ResurveyObject o;
        o.kdKecamatan = rows.text(r, QStringLiteral("KD_KECAMATAN"));
        o.kdKelurahan = rows.text(r, QStringLiteral("KD_KELURAHAN"));
        o.kdBlok = rows.text(r, QStringLiteral("KD_BLOK"));
        o.noUrut = rows.text(r, QStringLiteral("NO_URUT"));
        o.kdJnsOp = rows.text(r, QStringLiteral("KD_JNS_OP"));
        o.streetOp = rows.text(r, QStringLiteral("JALAN_OP"));
        o.rwOp = rows.text(r, QStringLiteral("RW_OP"));
        o.rtOp = rows.text(r, QStringLiteral("RT_OP"));
        o.landArea = rows.number(r, QStringLiteral("TOTAL_LUAS_BUMI"));
        o.name = rows.text(r, QStringLiteral("NM_WP"));
        o.street = rows.text(r, QStringLiteral("JALAN_WP"));
        o.rw = rows.text(r, QStringLiteral("RW_WP"));
        o.rt = rows.text(r, QStringLiteral("RT_WP"));
        o.village = rows.text(r, QStringLiteral("KELURAHAN_WP"));
        o.nik = rows.text(r, QStringLiteral("NIK"));
        if (o.nik.isEmpty())
            o.nik = rows.text(r, QStringLiteral("SUBJEK_PAJAK_ID"));
        o.zone = rows.text(r, QStringLiteral("KD_ZNT"));
        Statement bs{
            QStringLiteral("SELECT NO_BNG, KD_JPB, LUAS_BNG, JML_LANTAI_BNG, THN_DIBANGUN_BNG, "
                           "THN_RENOVASI_BNG, KONDISI_BNG,"),
            QStringLiteral("JNS_KONSTRUKSI_BNG, JNS_ATAP_BNG, KD_DINDING, KD_LANTAI, KD_LANGIT_LANGIT FROM "
                           "PBB.DAT_OP_BANGUNAN"),
            QStringLiteral("WHERE ") + Nop::tableOrderKey(), QStringLiteral("ORDER BY NO_BNG")};
        Nop::fromRow(prop, dati2, rows, r).bindTableOrder(bs);
        const Rows b = national.select(bs);
        for (int i = 0; i < b.size(); ++i) {
            SurveyedBuilding sb;
            sb.noBng = int(b.number(i, QStringLiteral("NO_BNG")));
            sb.jpb = b.text(i, QStringLiteral("KD_JPB")).toInt();
            sb.area = b.number(i, QStringLiteral("LUAS_BNG"));
            sb.floors = std::max(1, int(b.number(i, QStringLiteral("JML_LANTAI_BNG"))));
            sb.built = b.text(i, QStringLiteral("THN_DIBANGUN_BNG"));
            sb.renovated = b.text(i, QStringLiteral("THN_RENOVASI_BNG"));
            sb.kondisi = b.text(i, QStringLiteral("KONDISI_BNG"));
            sb.konstruksi = b.text(i, QStringLiteral("JNS_KONSTRUKSI_BNG"));
            sb.atap = b.text(i, QStringLiteral("JNS_ATAP_BNG"));
            sb.dinding = b.text(i, QStringLiteral("KD_DINDING"));
            sb.lantai = b.text(i, QStringLiteral("KD_LANTAI"));
            sb.langit = b.text(i, QStringLiteral("KD_LANGIT_LANGIT"));
            o.buildings << sb;
        }
        out << o;
    }
    return out;
}

/// Writes next year's sample SPOP and LSPOP workbooks into the folder unless they are there.
void writeSamples(Connection &national, Connection &dereviv, const Settings &s, const QString &folder,
                  int thisYear, const DemoOptions &options, RunSink &sink, DemoSummary &summary)
{
    if (options.sampleObjects <= 0)
        return;
    const QString year = QString::number(thisYear + 1);
    const QString spop = folder + QStringLiteral("/SPOP_") + year + QStringLiteral(".xlsx");
    const QString lspop = folder + QStringLiteral("/LSPOP_") + year + QStringLiteral(".xlsx");
    if (QFileInfo::exists(spop) || QFileInfo::exists(lspop)) {
        if (!(QFileInfo::exists(spop) && QFileInfo::exists(lspop)))
            sink.log(
                QStringLiteral("Contoh SPOP/LSPOP %1 sebagian sudah ada, tidak ditulis ulang").arg(year));
    } else {
        SurveySampleOptions so;
        so.folder = folder;
        so.year = year;
        so.kdPropinsi = s.kdPropinsi;
        so.kdDati2 = s.kdDati2;
        so.objects = options.sampleObjects;
        so.seed = options.seed;
        so.blocks = sampleBlocks(national, s.kdPropinsi, s.kdDati2);
        // One row in four re-surveys an existing object (see writeSurveySampleBooks).
        so.resurvey = resurveyObjects(national, s.kdPropinsi, s.kdDati2, options.sampleObjects / 4);
        const Rows staff = dereviv.select(Statement{QStringLiteral("SELECT FNIP FROM ASPASS ORDER BY FNIP")});
        for (int r = 0; r < staff.size(); ++r)
            so.staffNips << staff.text(r, QStringLiteral("FNIP"));
        if (so.blocks.isEmpty()) {
            sink.log(QStringLiteral("Contoh SPOP/LSPOP %1 tidak dibuat: belum ada blok objek").arg(year));
        } else {
            const SurveySampleBooks books = writeSurveySampleBooks(so);
            summary.filesWritten << books.spopPath << books.lspopPath;
            sink.log(
                QStringLiteral("Contoh SPOP %1: %2 objek baru, %3 objek disurvei ulang, LSPOP: %4 bangunan")
                    .arg(year)
                    .arg(books.objects - books.resurveyed)
                    .arg(books.resurveyed)
                    .arg(books.buildings));
        }
    }

    // The other categories work on existing objects: objects with a first building, so that
    // MSK INDIVIDU and NILAI BANGUNAN find one.
    const QString marker = folder + QStringLiteral("/NON_AKTIF_") + year + QStringLiteral(".xlsx");
    if (QFileInfo::exists(marker))
        return;
    Statement pick{
        QStringLiteral(
            "SELECT KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP"),
        QStringLiteral("FROM PBB.DAT_OP_BANGUNAN WHERE NO_BNG=1"),
        QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP LIMIT 40")};
    const Rows existing = national.select(pick);
    QList<Nop> nops;
    for (int r = 0; r < existing.size(); ++r)
        nops << Nop::make(
            existing.text(r, QStringLiteral("KD_PROPINSI")), existing.text(r, QStringLiteral("KD_DATI2")),
            existing.text(r, QStringLiteral("KD_KECAMATAN")),
            existing.text(r, QStringLiteral("KD_KELURAHAN")), existing.text(r, QStringLiteral("KD_BLOK")),
            existing.text(r, QStringLiteral("NO_URUT")), existing.text(r, QStringLiteral("KD_JNS_OP")));
    if (nops.isEmpty()) {
        sink.log(QStringLiteral("Contoh kategori lain tidak dibuat: belum ada objek dengan bangunan"));
        return;
    }
    const OtherSampleBooks other = writeOtherSampleBooks(folder, nops, year);
    summary.filesWritten << other.nonAktif << other.mskIndividu << other.nilaiBumi << other.nilaiBangunan
                         << other.updateObjSbj << other.penetapan;
    sink.log(QStringLiteral(
                 "Contoh NON AKTIF, MSK INDIVIDU, NILAI BUMI, NILAI BANGUNAN, UPDATE OBJ/SBJ, PENETAPAN %1")
                 .arg(year));
}

} // namespace

DemoSummary buildDemoOffice(const DemoOptions &options, RunSink &sink)
{
    if (options.iniPath.trimmed().isEmpty())
        throw Error(QStringLiteral("Demo: file INI belum disebut (--config FILE)"));
    DemoSummary summary;
    const QFileInfo iniInfo(options.iniPath);
    const QString folder = iniInfo.absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Folder %1 tidak dapat dibuat").arg(folder));
    const QString iniPath = iniInfo.absoluteFilePath();
    const QString baseName = options.executablePath.isEmpty()
                                 ? QStringLiteral("pbb-import")
                                 : QFileInfo(options.executablePath).completeBaseName();

    // An INI that exists is the office's own: it is used as it stands.
    if (!QFileInfo::exists(iniPath)) {
        writeDemoIni(iniPath, folder);
        summary.filesWritten << iniPath;
    }
    // Databases and the print folder an existing INI leaves unnamed go into the demo's folder,
    // not beside the executable (for an installed program, /usr/bin).
    const Settings s = Settings::loadWithDefaultsIn(iniPath, folder, baseName);
    Setup setup(s);
    for (const QString &line : setup.prepareLocal())
        sink.log(line);
    for (const QString &line : setup.prepareNational())
        sink.log(line);
    if (!QDir().mkpath(s.cetak))
        throw Error(QStringLiteral("Folder cetak %1 tidak dapat dibuat").arg(s.cetak));

    const int thisYear = options.thisYear > 0 ? options.thisYear : QDate::currentDate().year();
    summary.thisYear = thisYear;

    Connection national(uniqueName(QStringLiteral("national")), IBMaster::nationalParams(s));
    Connection basdat(uniqueName(QStringLiteral("basdat")), IBMaster::localParams(s, s.basdat));
    std::unique_ptr<Connection> derevivOwn;
    if (s.dereviv != s.basdat)
        derevivOwn = std::make_unique<Connection>(uniqueName(QStringLiteral("dereviv")),
                                                  IBMaster::localParams(s, s.dereviv));
    Connection &dereviv = derevivOwn ? *derevivOwn : basdat;

    const bool nationalFilled = countRows(national, QStringLiteral("PBB.DAT_OBJEK_PAJAK")) > 0 ||
                                countRows(national, QStringLiteral("PBB.REF_KECAMATAN")) > 0;
    const bool localFilled = countRows(basdat, QStringLiteral("DAT_OBJEK_PAJAK")) > 0 ||
                             countRows(basdat, QStringLiteral("REF_KECAMATAN")) > 0;
    const bool usersFilled = countRows(dereviv, QStringLiteral("ASPASS")) > 0;

    if (nationalFilled && localFilled) {
        summary.dataExisted = true;
        sink.log(QStringLiteral("Data kantor sudah ada, database tidak diubah"));
    } else if (nationalFilled || localFilled || usersFilled) {
        throw Error(
            QStringLiteral(
                "Database di %1 sudah berisi sebagian data; data demo tidak diisi supaya data itu tetap "
                "utuh. Pakai folder kosong untuk demo.")
                .arg(folder));
    } else {
        const DemoOffice d(options, thisYear);
        sink.log(QStringLiteral("Mengisi kantor demo %1.%2 tahun %3: %4 objek")
                     .arg(s.kdPropinsi, s.kdDati2)
                     .arg(thisYear)
                     .arg(d.objects().size()));
        // One transaction per database: a failure leaves each of them as it was.
        national.begin();
        basdat.begin();
        if (derevivOwn)
            derevivOwn->begin();
        try {
            writeNational(national, d, s.kdPropinsi, s.kdDati2);
            sink.log(QStringLiteral("PBB: baris nasional siap"));
            writeLocalMaster(basdat, d, s.kdPropinsi, s.kdDati2);
            writeLocalThird(dereviv, d);
            sink.log(QStringLiteral("BASDAT: baris lokal siap"));
            national.commit();
            basdat.commit();
            if (derevivOwn)
                derevivOwn->commit();
        } catch (...) {
            for (Connection *c : {&national, &basdat, derevivOwn.get()})
                if (c && c->inTransaction())
                    c->rollback();
            throw;
        }
    }

    copyTemplates(s.cetak, sink, summary);
    writeSamples(national, dereviv, s, folder, thisYear, options, sink, summary);

    const QString last = QString::number(thisYear - 1), now = QString::number(thisYear);
    summary.districts = countRows(national, QStringLiteral("PBB.REF_KECAMATAN"));
    summary.villages = countRows(national, QStringLiteral("PBB.REF_KELURAHAN"));
    summary.blocks = countRows(national, QStringLiteral("PBB.DAT_PETA_BLOK"));
    Statement zones{QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_NIR WHERE THN_NIR_ZNT=:Y")};
    zones.bind(QStringLiteral(":Y"), now);
    summary.zones = national.scalar(zones).toInt();
    summary.subjects = countRows(national, QStringLiteral("PBB.DAT_SUBJEK_PAJAK"));
    summary.objects = countRows(national, QStringLiteral("PBB.DAT_OBJEK_PAJAK"));
    summary.buildings = countRows(national, QStringLiteral("PBB.DAT_OP_BANGUNAN"));
    summary.billsLastYear = countYear(national, QStringLiteral("PBB.SPPT"), last);
    summary.billsThisYear = countYear(national, QStringLiteral("PBB.SPPT"), now);
    summary.payments = countRows(national, QStringLiteral("PBB.PEMBAYARAN_SPPT"));
    summary.users = countRows(dereviv, QStringLiteral("ASPASS"));
    return summary;
}

QStringList demoSummaryLines(const DemoSummary &s)
{
    QStringList out;
    out << QStringLiteral("Kantor demo: %1 kecamatan, %2 kelurahan, %3 blok, %4 zona (tahun %5)")
               .arg(s.districts)
               .arg(s.villages)
               .arg(s.blocks)
               .arg(s.zones)
               .arg(s.thisYear);
    out << QStringLiteral("Objek: %1, subjek: %2, bangunan: %3")
               .arg(s.objects)
               .arg(s.subjects)
               .arg(s.buildings);
    out << QStringLiteral("SPPT %1: %2, SPPT %3: %4, pembayaran: %5, pengguna: %6")
               .arg(s.thisYear - 1)
               .arg(s.billsLastYear)
               .arg(s.thisYear)
               .arg(s.billsThisYear)
               .arg(s.payments)
               .arg(s.users);
    if (s.filesWritten.isEmpty())
        out << QStringLiteral("File baru: tidak ada");
    for (const QString &f : s.filesWritten)
        out << QStringLiteral("File: %1").arg(f);
    return out;
}

} // namespace pbb
