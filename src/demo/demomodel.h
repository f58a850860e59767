#pragma once

#include "demooffice.h"
#include "taxrules.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace pbb {

class DemoRandom;

/// The demo office as it exists before anything is written: its places, rules, staff, objects
/// and bills, all drawn from the seed of DemoOptions.
namespace demo {

struct DemoUser
{
    const char *nip, *login, *name;
};
// Staff of the office: the first two check surveys, the others survey and record.
inline constexpr DemoUser kUsers[] = {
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
inline constexpr ServiceKind kServices[] = {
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

inline constexpr const char *kBidang[][2] = {
    {"01", "BIDANG PENDATAAN DAN PENILAIAN"},
    {"02", "BIDANG PENETAPAN"},
    {"03", "BIDANG PENAGIHAN"},
    {"04", "BIDANG PELAYANAN DAN KEBERATAN"},
};

inline constexpr const char *kSectors[][2] = {
    {"10", "PERDESAAN"},  {"20", "PERKOTAAN"},    {"30", "PERKEBUNAN"},
    {"40", "PERHUTANAN"}, {"50", "PERTAMBANGAN"},
};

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

/// The whole demo office in memory: reference data, rule tables, objects and bills.
class DemoOffice
{
public:
    DemoOffice(const DemoOptions &o, int thisYear);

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
    int nir(const Village &v, int zone, int offset) const;

    /// Cost per square metre of a building in a tax year, 0 without a band.
    int cost(const QString &jpb, int floors, int luas, int year) const;

    QStringList staffNips() const;

private:
    static int roundNir(double x);

    void makeRules();
    void makeVillages();
    void makeObjects();
    void makeObject(TaxObject &obj, const Block &block, int serial, int globalIndex);
    /// Returns whether the land is farmland.
    bool makeLand(TaxObject &o, const Village &v, const Block &block, DemoRandom &rng) const;
    Building makeBuilding(const TaxObject &o, const Village &v, int index, DemoRandom &rng) const;
    void makeObjectAddress(TaxObject &o, const Village &v, const Block &block, DemoRandom &rng) const;
    void makeSubject(TaxObject &o, DemoRandom &rng) const;
    void makeSubjectAddress(TaxObject &o, const Village &v, DemoRandom &rng) const;
    void makeSurvey(TaxObject &o, int globalIndex, DemoRandom &rng) const;
    void makeBills(TaxObject &obj);
    const ClassBand *classFor(const QList<ClassBand> &bands, double perM2, bool skipXxx) const;

    DemoOptions m_opt;
    int m_year;
    QList<TaxObject> m_objects;
};

} // namespace demo
} // namespace pbb
