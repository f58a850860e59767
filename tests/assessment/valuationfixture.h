/*
 * Loads a fixed valuation data set into a national-schema connection and supplies what the
 * valuation tests build on it. It provides land and building case tables with their expected
 * values, and builders that turn a case into the procedures' argument structs. It also reads back
 * the one land value and the one building value a flag of 1 may write. Call fill before any
 * procedure call or read-back, since every expected value and both -1 sentinels depend on its
 * rows.
 */
#pragma once

// A small valuation data set for the national schema, shared by the valuation tests: zone
// values, building cost bands, one land row and one building row, and the cases with the value
// each procedure must return for them.

#include "connection.h"
#include "nationaldialect.h"

#include <QList>
#include <QString>

namespace pbb::test::valuation {

// These codes are bound into every zone value and cost band row. The land and building inserts at
// the end of fill spell the same codes literally, so changing these alone would split the data
// set.
inline const QString kProp = QStringLiteral("35");
inline const QString kDati2 = QStringLiteral("19");

inline void fill(Connection &c)
{
    struct Nir
    {
        const char *kec, *kel, *znt, *thn;
        double nir;
    };
    // District 7 has both a 2013 and a 2025 value, so a case can tell which year is read: 10 x 0.5
    // = 5, against 90 for the 2025 value. Village 002 has its own AA value, so 3 x 4.0 = 12 shows
    // the village is part of the key.
    const Nir nirs[] = {
        {"010", "001", "AA", "2025", 1.1}, {"010", "001", "AB", "2025", 2.345},
        {"010", "001", "AA", "2024", 0.9}, {"7", "001", "AA", "2013", 0.5},
        {"7", "001", "AA", "2025", 9.0},   {"010", "002", "AA", "2025", 4.0},
    };
    for (const Nir &n : nirs) {
        Statement st{
            QStringLiteral("INSERT INTO PBB.DAT_NIR (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_ZNT,"
                           "THN_NIR_ZNT,NIR) VALUES (:P1,:P2,:P3,:P4,:P5,:P6,:P7)")};
        st.bind(QStringLiteral("P1"), kProp)
            .bind(QStringLiteral("P2"), kDati2)
            .bind(QStringLiteral("P3"), QString::fromLatin1(n.kec))
            .bind(QStringLiteral("P4"), QString::fromLatin1(n.kel))
            .bind(QStringLiteral("P5"), QString::fromLatin1(n.znt))
            .bind(QStringLiteral("P6"), QString::fromLatin1(n.thn))
            .bind(QStringLiteral("P7"), n.nir);
        c.exec(st);
    }
    struct Band
    {
        const char *thn, *jpb;
        int lantaiMin, lantaiMax;
        double luasMin, luasMax, nilai;
    };
    // For code 01 the 2020 and 2024 one-storey bands let a year pick the latest band not after it:
    // 2023 gives 2.5 x 100 = 250, 2025 gives 312.5, rounded up to 313. Code 02 splits area between
    // 50 and 51. Code 03 has overlapping storey ranges, 1 to 99 and 2 to 99.
    const Band bands[] = {
        {"2020", "01", 1, 1, 0, 99999, 2.5},    {"2024", "01", 1, 1, 0, 99999, 3.125},
        {"2020", "01", 2, 99, 0, 99999, 4.2},   {"2020", "02", 1, 99, 0, 50, 1.5},
        {"2020", "02", 1, 99, 51, 99999, 1.25}, {"2020", "03", 1, 99, 0, 99999, 1.0},
        {"2020", "03", 2, 99, 0, 99999, 1.7},
    };
    for (const Band &b : bands) {
        Statement st{QStringLiteral(
            "INSERT INTO PBB.DBKB_JPB (KD_PROPINSI,KD_DATI2,THN_DBKB_JPB,KD_JPB,LANTAI_MIN_JPB,"
            "LANTAI_MAX_JPB,LUAS_MIN_JPB,LUAS_MAX_JPB,NILAI_DBKB_JPB) "
            "VALUES (:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9)")};
        st.bind(QStringLiteral("P1"), kProp)
            .bind(QStringLiteral("P2"), kDati2)
            .bind(QStringLiteral("P3"), QString::fromLatin1(b.thn))
            .bind(QStringLiteral("P4"), QString::fromLatin1(b.jpb))
            .bind(QStringLiteral("P5"), b.lantaiMin)
            .bind(QStringLiteral("P6"), b.lantaiMax)
            .bind(QStringLiteral("P7"), b.luasMin)
            .bind(QStringLiteral("P8"), b.luasMax)
            .bind(QStringLiteral("P9"), b.nilai);
        c.exec(st);
    }
    // The rows a flag of 1 writes into; NILAI_SISTEM starts at a value no case yields.
    c.exec(
        Statement{QStringLiteral("INSERT INTO PBB.DAT_OP_BUMI "
                                 "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
                                 "NO_BUMI,KD_ZNT,LUAS_BUMI,JNS_BUMI,NILAI_SISTEM_BUMI) "
                                 "VALUES ('35','19','010','001','003','0012','0',1,'AB',100,'1',-1)")});
    // This row repeats the building inputs of the import test, code 02, area 51 and one storey,
    // which value to 64.
    c.exec(
        Statement{QStringLiteral("INSERT INTO PBB.DAT_OP_BANGUNAN "
                                 "(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
                                 "NO_BNG,KD_JPB,LUAS_BNG,JML_LANTAI_BNG,NILAI_SISTEM_BNG) "
                                 "VALUES ('35','19','010','001','003','0012','0',1,'02',51,1,-1)")});
}

struct LandCase
{
    const char *name;
    const char *kec, *kel, *znt;
    // The area is held as qint64, so no case can carry a fractional area.
    qint64 luas;
    const char *tahun;
    double expected;
};

inline const QList<LandCase> &landCases()
{
    // Worked values: 100 x 2.345 = 234.5 becomes 235, and 7 x 2.345 = 16.415 becomes 17. Year 2023
    // and zone ZZ find no zone value and give 0. The blanks case trims to 010, 001, AB and 2025,
    // giving 10 x 2.345 = 23.45, which becomes 24.
    static const QList<LandCase> cases{
        {"whole product stays (120 x 1.1)", "010", "001", "AA", 120, "2025", 132},
        {"half rounds up (100 x 2.345)", "010", "001", "AB", 100, "2025", 235},
        {"small fraction rounds up (7 x 2.345)", "010", "001", "AB", 7, "2025", 17},
        {"year picks its own value", "010", "001", "AA", 120, "2024", 108},
        {"zone without value", "010", "001", "ZZ", 120, "2025", 0},
        {"year without value", "010", "001", "AA", 120, "2023", 0},
        {"other village", "010", "002", "AA", 3, "2025", 12},
        {"zero area", "010", "001", "AA", 0, "2025", 0},
        {"district 7, 2013", "7", "001", "AA", 10, "2013", 5},
        {"codes with blanks are trimmed", " 010 ", "001 ", " AB", 10, " 2025 ", 24},
    };
    return cases;
}

struct BuildingCase
{
    const char *name;
    const char *jpb;
    qint64 luas, lantai;
    const char *tahun;
    double expected;
};

inline const QList<BuildingCase> &buildingCases()
{
    // Worked values: 0 storeys uses the one-storey 2024 band, so 3.125 x 10 = 31.25 becomes 32.
    // Two storeys only fit the 2020 band of 4.2, giving 420. Three storeys of code 03 fit both
    // ranges and take 1.7, giving 17. Code 09 and year 2019 find no band and give 0.
    static const QList<BuildingCase> cases{
        {"first band", "01", 100, 1, "2023", 250},
        {"latest band not after the year", "01", 100, 1, "2025", 313},
        {"band of its first year", "01", 100, 1, "2024", 313},
        {"no storeys count as one", "01", 10, 0, "2025", 32},
        {"storeys pick their band", "01", 100, 2, "2025", 420},
        {"area limit inclusive (50)", "02", 50, 1, "2025", 75},
        {"next area band (51)", "02", 51, 1, "2025", 64},
        {"overlap: higher storey minimum wins", "03", 10, 3, "2025", 17},
        {"overlap: one storey only in the wide band", "03", 10, 1, "2025", 10},
        {"code without band", "09", 100, 1, "2025", 0},
        {"year before every band", "01", 100, 1, "2019", 0},
        {"zero area", "01", 0, 1, "2025", 0},
    };
    return cases;
}

/// What the land row of the data set holds after a case ran with flag 1: the case's value when
/// the case names that row (district 010, village 001), otherwise the untouched -1.
inline double storedAfter(const LandCase &c)
{
    // landArgs fixes block, serial, kind and land number to those of the data set's row, so only
    // the trimmed district and village decide whether a flag of 1 hits it.
    const bool ownRow = QString::fromLatin1(c.kec).trimmed() == QLatin1String("010") &&
                        QString::fromLatin1(c.kel).trimmed() == QLatin1String("001");
    return ownRow ? c.expected : -1.0;
}

inline PenilaianBumiArgs landArgs(const LandCase &c, int flag)
{
    PenilaianBumiArgs a;
    a.kdPropinsi = kProp;
    a.kdDati2 = kDati2;
    // Codes and year are copied as the case spells them, blanks included, so any trimming is left
    // to the procedure.
    a.kdKecamatan = QString::fromLatin1(c.kec);
    a.kdKelurahan = QString::fromLatin1(c.kel);
    a.kdBlok = QStringLiteral("003");
    a.noUrut = QStringLiteral("0012");
    a.kdJnsOp = QStringLiteral("0");
    a.noBumi = 1;
    a.kdZnt = QString::fromLatin1(c.znt);
    a.luasBumi = c.luas;
    a.tahun = QString::fromLatin1(c.tahun);
    a.flagUpdate = flag;
    return a;
}

inline PenilaianBngArgs buildingArgs(const BuildingCase &c, int flag)
{
    PenilaianBngArgs a;
    a.kdPropinsi = kProp;
    a.kdDati2 = kDati2;
    // Every building case targets the data set's one building row, so with a flag of 1 each case's
    // value lands in NILAI_SISTEM_BNG.
    a.kdKecamatan = QStringLiteral("010");
    a.kdKelurahan = QStringLiteral("001");
    a.kdBlok = QStringLiteral("003");
    a.noUrut = QStringLiteral("0012");
    a.kdJnsOp = QStringLiteral("0");
    a.noBng = 1;
    a.kdJpb = QString::fromLatin1(c.jpb);
    a.luasBng = c.luas;
    a.jmlLantaiBng = c.lantai;
    a.tahunPajak = QString::fromLatin1(c.tahun);
    a.flagUpdate = flag;
    return a;
}

inline double storedLand(Connection &c)
{
    // The data set holds a single row matching district, village and land number. The result is
    // therefore either the value a flag of 1 wrote or the inserted -1.
    return c
        .scalar(
            Statement{QStringLiteral("SELECT NILAI_SISTEM_BUMI FROM PBB.DAT_OP_BUMI WHERE KD_KECAMATAN='010' "
                                     "AND KD_KELURAHAN='001' AND NO_BUMI=1")})
        .toDouble();
}

inline double storedBuilding(Connection &c)
{
    return c
        .scalar(Statement{QStringLiteral("SELECT NILAI_SISTEM_BNG FROM PBB.DAT_OP_BANGUNAN WHERE "
                                         "KD_KECAMATAN='010' AND KD_KELURAHAN='001' AND NO_BNG=1")})
        .toDouble();
}

} // namespace pbb::test::valuation
