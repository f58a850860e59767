/*
 * Writes a generated demo office into the national store and the local databases, one prepared
 * INSERT per table, feeding each row as a value list. writeNational fills sectors, places, zone
 * values, rules and block maps, then passes every object to NationalObjects. writeLocalMaster
 * fills the local reference tables and passes every object to LocalObjects. writeLocalThird adds
 * the users and a short NPWPD list. The shared row builders return values in exactly the order of
 * the column-name constants, and callers prepend the seven NOP key values, so a column added to a
 * constant needs its value added at the same place in its builder.
 */
#include "demowriter.h"

#include "connection.h"
#include "demomodel.h"
#include "errors.h"
#include "statement.h"
#include "verifycodes.h"

namespace pbb::demo {

namespace {

// A null QVariant that carries the QString type, so the bound parameter is a typed text NULL
// rather than an invalid, typeless value.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

// An empty string becomes a text NULL; buildingValues uses this for a building that was never
// renovated.
QVariant textOrNull(const QString &s)
{
    return s.isEmpty() ? nullText() : QVariant(s);
}

// Splits a comma list and drops empty parts, so a trailing comma is harmless; names are not
// trimmed, so a list must not hold spaces.
QStringList cols(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

/// One prepared INSERT whose every column is bound on every row, so no value of an earlier row
/// can stay behind in a column.
class Inserter
{
public:
    // Builds "INSERT INTO table (a,b) VALUES (:a,:b)", with each parameter named after its column,
    // so every column name must also be a usable parameter name.
    Inserter(Connection &c, const QString &table, const QStringList &columns) : m_c(c), m_columns(columns)
    {
        QStringList params;
        for (const QString &col : columns)
            params << QLatin1Char(':') + col;
        m_st.add(QStringLiteral("INSERT INTO %1 (%2)").arg(table, columns.join(QLatin1Char(','))));
        m_st.add(QStringLiteral("VALUES (%1)").arg(params.join(QLatin1Char(','))));
    }
    // A count mismatch throws before anything is bound or run, so a short or long value list never
    // reaches the database.
    void row(const QVariantList &values)
    {
        if (values.size() != m_columns.size())
            throw Error(
                QStringLiteral("Demo: %1 nilai untuk %2 kolom").arg(values.size()).arg(m_columns.size()));
        for (int i = 0; i < values.size(); ++i)
            m_st.bindRaw(m_columns.at(i), values.at(i));
        m_c.exec(m_st);
        // Counts only the rows whose exec call has returned.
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
    // Only the first building's use code is checked, so "04" on a later building does not make the
    // owner a trader.
    return o.company || (!o.buildings.isEmpty() && o.buildings.first().jpb == QLatin1String("04"));
}

QString npwpdNumber(const TaxObject &o, int n)
{
    // The running number is multiplied by 37 and padded to seven digits, for example n = 2 for a
    // person with district "010" and village "001" gives "P.2.0000074.010.001"; the last arg fills
    // %3 and %4 together.
    return QStringLiteral("%1.2.%2.%3.%4")
        .arg(o.company ? QStringLiteral("B") : QStringLiteral("P"))
        .arg(n * 37, 7, 10, QLatin1Char('0'))
        .arg(o.kec, o.kel);
}

// ------------------------------------------------------------------ rows both stores hold alike

// The national schema keeps survey dates as dates, the local database as 09:00 of the day.
using SurveyTime = QVariant (*)(const QDate &);
// Used for the national store.
QVariant asDate(const QDate &d)
{
    return d;
}
// Used for the local database.
QVariant atNine(const QDate &d)
{
    return QDateTime(d, QTime(9, 0));
}

// Matched by the first twelve values of subjectValues; each store appends its own two names for
// the identity number and full name.
const char kSubjectColumns[] =
    "SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,"
    "KD_POS_WP,TELP_WP,NPWP,STATUS_PEKERJAAN_WP";
// The seven key columns; nopValues yields them in this order and every object table starts with
// them.
const char kNopColumns[] = "KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP";
// Twenty-one columns: the fourteen values of objectValues followed by the seven of surveyTrail.
const char kObjectColumns[] =
    "SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP,NO_PERSIL,JALAN_OP,BLOK_KAV_NO_OP,RW_OP,RT_OP,KD_STATUS_CABANG,"
    "KD_STATUS_WP,TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_BUMI,NJOP_BNG,STATUS_PETA_OP,JNS_TRANSAKSI_OP,"
    "TGL_PENDATAAN_OP,NIP_PENDATA,TGL_PEMERIKSAAN_OP,NIP_PEMERIKSA_OP,TGL_PEREKAMAN_OP,NIP_PEREKAM_OP";
const char kLandColumns[] = "NO_BUMI,KD_ZNT,LUAS_BUMI,JNS_BUMI,NILAI_SISTEM_BUMI";
// Twenty columns: thirteen building values followed by the seven of surveyTrail.
const char kBuildingColumns[] =
    "KD_JPB,NO_FORMULIR_LSPOP,THN_DIBANGUN_BNG,THN_RENOVASI_BNG,LUAS_BNG,JML_LANTAI_BNG,KONDISI_BNG,"
    "JNS_KONSTRUKSI_BNG,JNS_ATAP_BNG,KD_DINDING,KD_LANTAI,KD_LANGIT_LANGIT,NILAI_SISTEM_BNG,"
    "JNS_TRANSAKSI_BNG,TGL_PENDATAAN_BNG,NIP_PENDATA_BNG,TGL_PEMERIKSAAN_BNG,NIP_PEMERIKSA_BNG,"
    "TGL_PEREKAMAN_BNG,NIP_PEREKAM_BNG";
// Thirty-five columns, matched one for one by billValues.
const char kBillColumns[] =
    "THN_PAJAK_SPPT,SIKLUS_SPPT,KD_KANWIL,KD_KANTOR,KD_TP,NM_WP_SPPT,JLN_WP_SPPT,BLOK_KAV_NO_WP_SPPT,"
    "RW_WP_SPPT,RT_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_POS_WP_SPPT,NPWP_SPPT,NO_PERSIL_SPPT,"
    "KD_KLS_TANAH,THN_AWAL_KLS_TANAH,KD_KLS_BNG,THN_AWAL_KLS_BNG,TGL_JATUH_TEMPO_SPPT,LUAS_BUMI_SPPT,"
    "LUAS_BNG_SPPT,NJOP_BUMI_SPPT,NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,PBB_TERHUTANG_SPPT,"
    "FAKTOR_PENGURANG_SPPT,PBB_YG_HARUS_DIBAYAR_SPPT,STATUS_PEMBAYARAN_SPPT,STATUS_TAGIHAN_SPPT,"
    "STATUS_CETAK_SPPT,TGL_TERBIT_SPPT,TGL_CETAK_SPPT,NIP_PENCETAK_SPPT";
// Matched by billCodeValues; both stores append these after the bill columns.
const char kBillCodeColumns[] = "NIK,KNOP,NO_FORMULIR_SPOP,STX,STX_RP,STX_FINAL,SELISIH_STX,QR2CODE";

// kSubjectColumns, then the identity number and full name (named apart in each store).
QVariantList subjectValues(const TaxObject &o)
{
    // The last two values are the identity number and full name, which fill NIK/NAMA_LGKP
    // nationally and KNIK/KNAMA_LGKP locally.
    return {o.subjectId, o.name,  o.jalanWp, o.blokKavWp, o.rwWp,      o.rtWp, o.kelurahanWp,
            o.kotaWp,    o.posWp, o.telp,    o.npwp,      o.pekerjaan, o.nik,  o.fullName};
}

QVariantList nopValues(const QString &prop, const QString &dati2, const TaxObject &o)
{
    // Province and regency come from the caller and are the same for every object; the other five
    // parts are the object's own.
    return {prop, dati2, o.kec, o.kel, o.blok, o.urut, o.jns};
}

// The transaction kind and who surveyed, checked and recorded the object, and when.
QVariantList surveyTrail(const TaxObject &o, SurveyTime when)
{
    // The transaction kind is always "1"; each of the three dates goes through `when`, so the same
    // object gives dates nationally and 09:00 timestamps locally.
    return {QStringLiteral("1"), when(o.pendataan), o.nipPendata, when(o.pemeriksaan),
            o.nipPemeriksa,      when(o.perekaman), o.nipPerekam};
}

QVariantList objectValues(const TaxObject &o, SurveyTime when)
{
    // The two literal zeros fill the branch status and the map status.
    return QVariantList{o.subjectId, o.form,     o.persil,  o.jalanOp,  o.blokKavOp,
                        o.rwOp,      o.rtOp,     0,         o.statusWp, double(o.luasBumi),
                        o.luasBng,   o.njopBumi, o.njopBng, 0} +
           surveyTrail(o, when);
}

QVariantList landValues(const TaxObject &o)
{
    // Each object has a single land row, numbered 1, whose area and value repeat the object's
    // totals.
    return {1, o.znt, double(o.luasBumi), o.jnsBumi, o.njopBumi};
}

QVariantList buildingValues(const TaxObject &o, const Building &g, SurveyTime when)
{
    // An empty renovation year is written as NULL rather than as an empty string.
    return QVariantList{g.jpb,          g.form,    g.thnBangun, textOrNull(g.thnRenovasi),
                        double(g.luas), g.floors,  g.kondisi,   g.konstruksi,
                        g.atap,         g.dinding, g.lantai,    g.langit,
                        g.value} +
           surveyTrail(o, when);
}

// Columns the assessment leaves out for a land-only bill keep the table's defaults.
QVariantList billValues(const TaxObject &o, const Bill &b, const QVariant &reduction)
{
    // For a bill without a building, the building class and its start year become text NULL, and
    // the building area, building NJOP and NJOPTKP become 0, so only land-only bills get no
    // NJOPTKP deduction.
    const bool building = b.tax.hasBuilding;
    // Cycle 1 and the office codes "01", "01", "99" are the same on every bill; the due date is 30
    // September of the bill's year, and the issue date fills both the issue and the print date.
    return {b.year,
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
            reduction,
            b.tax.payable,
            b.paid ? QStringLiteral("1") : QStringLiteral("0"),
            QStringLiteral("0"),
            QStringLiteral("0"),
            b.issued,
            b.issued,
            o.nipPerekam};
}

QVariantList billCodeValues(const TaxObject &o, const Bill &b)
{
    // An identity number of "-" is replaced by the subject id, so the NIK column always holds a
    // real key; QR2CODE takes the digest of the bill year and the object's key parts.
    return {o.nik == QLatin1String("-") ? o.subjectId : o.nik,
            KNOP(o.kec, o.kel, o.blok, o.urut, o.jns),
            o.form,
            b.tax.stx,
            b.tax.stxRp,
            b.tax.stxFinal,
            b.tax.selisihStx,
            objectDigest(b.year, o.kec, o.kel, o.blok, o.urut, o.jns)};
}

// ------------------------------------------------------------------------------ national

void writeNationalPlaces(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2)
{
    // Sectors come from the kSectors pairs, districts and villages from the model.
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
        // Each zone gets values for last year, this year and next year, so a village with four
        // zones adds twelve DAT_NIR rows.
        for (int z = 0; z < v.zones.size(); ++z)
            for (int offset : {-1, 0, 1})
                nir.row({prop, dati2, v.kec, v.kel, v.zones.at(z), d.yearText(offset), d.nir(v, z, offset)});
    }
}

// Every class, tariff and NJOPTKP band starts at rulesFrom() and ends at "9999", which leaves it
// open for all later years.
void writeNationalRules(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2)
{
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
    // One minimum per year from last to next; for this year T, offset -1 gives year T-1, decree
    // number 99 with year T-2, decree date 15 December and record date 20 December of T-2, all
    // recorded under the first user's NIP.
    for (int offset : {-1, 0, 1}) {
        const int y = d.year() + offset;
        minimal.row({prop, dati2, QString::number(y),
                     QStringLiteral("973/%1/KEP/405.012/%2").arg(100 + offset).arg(y - 1),
                     QDate(y - 1, 12, 15), DemoOffice::kMinimum, QDate(y - 1, 12, 20),
                     QString::fromLatin1(kUsers[0].nip)});
    }
    Inserter njoptkp(c, QStringLiteral("PBB.NJOPTKP"),
                     cols("KD_PROPINSI,KD_DATI2,THN_AWAL,THN_AKHIR,NILAI_NJOPTKP"));
    // A single NJOPTKP value holds for every year from rulesFrom() on.
    njoptkp.row({prop, dati2, d.rulesFrom(), QStringLiteral("9999"), DemoOffice::kNjoptkp});
    Inserter dbkb(c, QStringLiteral("PBB.DBKB_JPB"),
                  cols("KD_PROPINSI,KD_DATI2,THN_DBKB_JPB,KD_JPB,LANTAI_MIN_JPB,LANTAI_MAX_JPB,LUAS_MIN_JPB,"
                       "LUAS_MAX_JPB,NILAI_DBKB_JPB"));
    for (const CostBand &b : d.costs)
        dbkb.row({prop, dati2, b.year, b.jpb, b.floorMin, b.floorMax, b.areaMin, b.areaMax, b.cost});
}

/// The national tables of the objects, one prepared statement each.
class NationalObjects
{
public:
    // The national object row also has FTTP and FTWR, filled in add with 1 and "0".
    NationalObjects(Connection &c, const QString &prop, const QString &dati2)
        : m_prop(prop), m_dati2(dati2),
          m_subject(c, QStringLiteral("PBB.DAT_SUBJEK_PAJAK"), cols(kSubjectColumns) + cols("NIK,NAMA_LGKP")),
          m_object(c, QStringLiteral("PBB.DAT_OBJEK_PAJAK"),
                   cols(kNopColumns) + cols(kObjectColumns) + cols("FTTP,FTWR")),
          m_land(c, QStringLiteral("PBB.DAT_OP_BUMI"), cols(kNopColumns) + cols(kLandColumns)),
          m_building(c, QStringLiteral("PBB.DAT_OP_BANGUNAN"),
                     cols(kNopColumns) + cols("NO_BNG") + cols(kBuildingColumns)),
          m_registered(c, QStringLiteral("PBB.DAT_SUBJEK_PAJAK_NJOPTKP"),
                       cols("SUBJEK_PAJAK_ID") + cols(kNopColumns) + cols("THN_NJOPTKP")),
          m_bill(c, QStringLiteral("PBB.SPPT"),
                 cols(kNopColumns) + cols(kBillColumns) + cols(kBillCodeColumns)),
          m_payment(c, QStringLiteral("PBB.PEMBAYARAN_SPPT"),
                    cols(kNopColumns) + cols("THN_PAJAK_SPPT,PEMBAYARAN_SPPT_KE,KD_KANWIL,KD_KANTOR,KD_TP,"
                                             "DENDA_SPPT,JML_SPPT_YG_DIBAYAR,TGL_PEMBAYARAN_SPPT,"
                                             "TGL_REKAM_BYR_SPPT,NIP_REKAM_BYR_SPPT"))
    {
    }

    // Rows go in parent-first order: subject, object, land, then buildings, registration and
    // bills.
    void add(const TaxObject &o)
    {
        const QVariantList nop = nopValues(m_prop, m_dati2, o);
        m_subject.row(subjectValues(o));
        m_object.row(nop + objectValues(o, asDate) + QVariantList{1, QStringLiteral("0")});
        m_land.row(nop + landValues(o));
        for (const Building &g : o.buildings)
            m_building.row(nop + QVariantList{g.no} + buildingValues(o, g, asDate));
        // Only an object with a building gets an NJOPTKP registration, keyed to the subject and
        // the year of the object's survey date.
        if (!o.buildings.isEmpty())
            m_registered.row(QVariantList{o.subjectId} + nop +
                             QVariantList{QString::number(o.pendataan.year())});
        for (const Bill &b : o.bills) {
            // The national bill always has a reduction of 0.
            m_bill.row(nop + billValues(o, b, 0) + billCodeValues(o, b));
            // A paid bill gets one payment, instalment 1, whose amount is the payable tax plus the
            // penalty, recorded at 10:00 of the payment day under the fourth user's NIP.
            if (b.paid)
                m_payment.row(nop + QVariantList{b.year, 1, QStringLiteral("01"), QStringLiteral("01"),
                                                 QStringLiteral("99"), b.penalty, b.tax.payable + b.penalty,
                                                 b.paidOn, QDateTime(b.paidOn, QTime(10, 0)),
                                                 QString::fromLatin1(kUsers[3].nip)});
        }
    }

private:
    QString m_prop, m_dati2;
    Inserter m_subject, m_object, m_land, m_building, m_registered, m_bill, m_payment;
};

// ------------------------------------------------------------------------------ local

void writeLocalReference(Connection &c, const DemoOffice &d)
{
    // KEC_KEL is the district code followed by the village code, with no separator.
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
    // Book k covers limits[k]+1 up to limits[k+1], and the first starts at 0; for example book 2
    // covers 100001 to 500000 and book 5 covers 5000001 up to the last limit.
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
    // Every service number carries this year and leaves a blank gap after "973/" where the running
    // number goes.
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
}

/// The local master's tables of the objects. The local bill copy is as ADD_SPPT_2020_V2 stores
/// it (its own mark "-", KNOP rebuilt); the land and building rows carry the subject.
class LocalObjects
{
public:
    // Unlike the national rows, the local land and building rows carry the subject id, and the
    // bill has an extra F1 column between the bill and code columns.
    LocalObjects(Connection &c, const QString &prop, const QString &dati2)
        : m_prop(prop), m_dati2(dati2),
          m_subject(c, QStringLiteral("DAT_SUBJEK_PAJAK"), cols(kSubjectColumns) + cols("KNIK,KNAMA_LGKP")),
          m_object(c, QStringLiteral("DAT_OBJEK_PAJAK"), cols(kNopColumns) + cols(kObjectColumns)),
          m_land(c, QStringLiteral("DAT_OP_BUMI"),
                 cols(kNopColumns) + cols(kLandColumns) + cols("SUBJEK_PAJAK_ID")),
          m_building(c, QStringLiteral("DAT_OP_BANGUNAN"),
                     cols(kNopColumns) + cols("NO_BNG,SUBJEK_PAJAK_ID,BNG_KE") + cols(kBuildingColumns)),
          m_bill(c, QStringLiteral("SPPT"),
                 cols(kNopColumns) + cols(kBillColumns) + cols("F1") + cols(kBillCodeColumns)),
          m_npwpd(c, QStringLiteral("PBB_NPWPD"), cols("SUBJEK_PAJAK_ID,NPWPD"))
    {
    }

    // Locally there are no NJOPTKP registrations and no payment rows; paid status shows only in
    // the bill's payment status.
    void add(const TaxObject &o)
    {
        const QVariantList nop = nopValues(m_prop, m_dati2, o);
        m_subject.row(subjectValues(o));
        m_object.row(nop + objectValues(o, atNine));
        m_land.row(nop + landValues(o) + QVariantList{o.subjectId});
        for (const Building &g : o.buildings)
            m_building.row(nop + QVariantList{g.no, o.subjectId, g.no} + buildingValues(o, g, atNine));
        for (const Bill &b : o.bills)
            m_bill.row(nop + billValues(o, b, 0.0) + QVariantList{QStringLiteral("-")} +
                       billCodeValues(o, b));
        // The counter goes up before it is used, so the first 40 traders in object order get the
        // numbers 1 to 40, which become 37 to 1480 in the NPWPD.
        if (isTrader(o) && m_registeredNpwpd < 40)
            m_npwpd.row({o.subjectId, npwpdNumber(o, ++m_registeredNpwpd)});
    }

private:
    QString m_prop, m_dati2;
    Inserter m_subject, m_object, m_land, m_building, m_bill, m_npwpd;
    int m_registeredNpwpd = 0;
};

} // namespace

// Places and rules are written before the block maps and objects.
void writeNational(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2)
{
    writeNationalPlaces(c, d, prop, dati2);
    writeNationalRules(c, d, prop, dati2);
    Inserter peta(c, QStringLiteral("PBB.DAT_PETA_BLOK"),
                  cols("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,STATUS_PETA_BLOK"));
    for (const Block &b : d.blocks)
        peta.row({prop, dati2, d.villages.at(b.village).kec, d.villages.at(b.village).kel, b.blok, 0});
    NationalObjects objects(c, prop, dati2);
    for (const TaxObject &o : d.objects())
        objects.add(o);
}

// Reference rows first, then every object in the order d.objects() yields them.
void writeLocalMaster(Connection &c, const DemoOffice &d, const QString &prop, const QString &dati2)
{
    writeLocalReference(c, d);
    LocalObjects objects(c, prop, dati2);
    for (const TaxObject &o : d.objects())
        objects.add(o);
}

void writeLocalThird(Connection &c, const DemoOffice &d)
{
    // One row per user, with NIP, login and name.
    Inserter users(c, QStringLiteral("ASPASS"), cols("FNIP,FNAMA,FNM"));
    for (const DemoUser &u : kUsers)
        users.row({QString::fromLatin1(u.nip), QString::fromLatin1(u.login), QString::fromLatin1(u.name)});
    // The first 25 of the 40 numbers of the master list (PBB_NPWPD); the others are found only
    // by the printing window's full search.
    Inserter npwpd(c, QStringLiteral("NPWPD"), cols("NIK,NPWPD"));
    int n = 0;
    // These numbers equal the master list's first 25 only as long as d.objects() yields the
    // objects in the same order here as in writeLocalMaster, since both lists are numbered by
    // their position among the traders.
    for (const TaxObject &o : d.objects()) {
        if (!isTrader(o))
            continue;
        // The loop stops at the 26th trader, so at most 25 rows are written, and fewer when the
        // office has fewer traders.
        if (++n > 25)
            break;
        npwpd.row({o.subjectId, npwpdNumber(o, n)});
    }
}

} // namespace pbb::demo
