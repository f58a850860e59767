/*
 * Writes six sample workbooks for the other imports from a list of existing objects, each named by
 * a prefix and the trimmed year. Each book takes its objects through slice from a fixed starting
 * position: the deactivation list from 0, individual values from 5, owner and object corrections
 * from 10, and the land value, building value and assessment lists share twenty objects from 15.
 * With 35 objects or more these groups do not overlap; with fewer, slice wraps round and one
 * object can appear in several books. Every cell follows from the inputs, and nothing is drawn at
 * random.
 */
#include "samplebooks_other.h"

#include "errors.h"
#include "samplebookwriter.h"

#include <QDate>
#include <QStringList>
#include <QVector>

namespace pbb {

namespace {

using Row = SampleRow;

// Up to `count` different objects from position `start`, wrapping round a short list.
QList<Nop> slice(const QList<Nop> &nops, int start, int count)
{
    // Takes no more objects than the list holds, so none repeats within one slice: with 3 objects,
    // slice(nops, 5, 5) gives indices 2, 0 and 1. The modulo needs a non-empty list, which
    // writeOtherSampleBooks checks.
    QList<Nop> out;
    const int n = int(nops.size());
    for (int i = 0; i < std::min(count, n); ++i)
        out << nops.at((start + i) % n);
    return out;
}

Row nopCells(const Nop &nop)
{
    // The five NOP cells below province and regency, which open every list layout.
    return {nop.kecamatan, nop.kelurahan, nop.blok, nop.urut, nop.jenis};
}

// The columns of the template that "Cetak Format" exports for these categories.
QStringList listHeadings(const QString &sixth)
{
    // Five NOP columns, one column chosen by the caller and two NJOP columns.
    return {QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
            QStringLiteral("NO_URUT"),      QStringLiteral("KD_JNS_OP"),    sixth,
            QStringLiteral("NJOP_BUMI"),    QStringLiteral("NJOP_BNG")};
}

QVector<Row> listRows(const QList<Nop> &nops, bool buildingNumber)
{
    QVector<Row> rows;
    for (const Nop &nop : nops) {
        Row r = nopCells(nop);
        // The sixth cell is building number "1", or "CONTOH " plus the NOP's display form as the
        // name. Both NJOP cells are zero.
        r << (buildingNumber ? QStringLiteral("1") : QStringLiteral("CONTOH ") + nop.display()) << 0.0 << 0.0;
        rows << r;
    }
    return rows;
}

const QStringList kFirstNames{QStringLiteral("SUGENG"), QStringLiteral("SITI"), QStringLiteral("BAMBANG"),
                              QStringLiteral("SRI"),    QStringLiteral("AGUS"), QStringLiteral("WAHYUNI"),
                              QStringLiteral("HADI"),   QStringLiteral("RATNA")};
const QStringList kLastNames{QStringLiteral("SANTOSO"),   QStringLiteral("WIBOWO"),
                             QStringLiteral("HANDAYANI"), QStringLiteral("PRASETYO"),
                             QStringLiteral("RAHAYU"),    QStringLiteral("SETIAWAN")};

} // namespace

OtherSampleBooks writeOtherSampleBooks(const QString &folder, const QList<Nop> &nops, const QString &year)
{
    // Refused before any file is written; slice's modulo also needs at least one object.
    if (nops.isEmpty())
        throw Error(QStringLiteral("Tidak ada objek untuk buku kerja contoh"));
    // The trimmed year goes into file names and cells. toInt gives 0 for text that is not a
    // number, and the date and form-year choices below test for that.
    const QString y = year.trimmed();
    const int yearNumber = y.toInt();
    auto path = [&](const char *name) {
        // A folder "out", prefix "NON_AKTIF_" and year "2026" give "out/NON_AKTIF_2026.xlsx".
        return folder + QLatin1Char('/') + QLatin1String(name) + y + QStringLiteral(".xlsx");
    };

    OtherSampleBooks books;
    books.nonAktif = path("NON_AKTIF_");
    books.mskIndividu = path("MSK_INDIVIDU_");
    books.nilaiBumi = path("NILAI_BUMI_");
    books.nilaiBangunan = path("NILAI_BANGUNAN_");
    books.updateObjSbj = path("UPDATE_OBJ_SBJ_");
    books.penetapan = path("PENETAPAN_");

    writeSampleBook(books.nonAktif, listHeadings(QStringLiteral("NM_WP")),
                    listRows(slice(nops, 0, 5), false));

    // Individual values of building 1, in thousands of rupiah, assessed in the middle of the
    // year before.
    {
        QVector<Row> rows;
        // Falls back to 15 June 2000 when the year is not a positive number.
        const QDate assessed(yearNumber > 0 ? yearNumber - 1 : 2000, 6, 15);
        int i = 0;
        for (const Nop &nop : slice(nops, 5, 5)) {
            Row r = nopCells(nop);
            // The form number is "IND", the year and a four-digit serial, so the first row of 2026
            // gets "IND20260001". Values rise by 12500 per row from 250000.5, and every row has
            // the same NIP.
            r << QStringLiteral("1") << QStringLiteral("IND") + y + zeroPadded(i + 1, 4)
              << 250000.5 + 12500.0 * i << assessed << QStringLiteral("198001012005011001");
            rows << r;
            ++i;
        }
        writeSampleBook(books.mskIndividu,
                        {QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"),
                         QStringLiteral("KD_BLOK"), QStringLiteral("NO_URUT"), QStringLiteral("KD_JNS_OP"),
                         QStringLiteral("NO_BNG"), QStringLiteral("NO_FORMULIR_INDIVIDU"),
                         QStringLiteral("NILAI_INDIVIDU"), QStringLiteral("TGL_PENILAIAN_INDIVIDU"),
                         QStringLiteral("NIP_PENILAI_INDIVIDU")},
                        rows);
    }

    // Corrections of owners and objects, in the SPOP layout (columns A to Z).
    {
        QVector<Row> rows;
        // The form year is the year before the tax year, or the tax year text itself when it is
        // not a number.
        const QString formYear = yearNumber > 0 ? QString::number(yearNumber - 1) : y;
        int i = 0;
        for (const Nop &nop : slice(nops, 10, 5)) {
            const QString serial = zeroPadded(i + 1, 4);
            Row r{y, formYear, QStringLiteral("0001"), serial, nop.propinsi, nop.dati2};
            r << nopCells(nop);
            // The form number is the form year, "0001" and the serial's last three digits:
            // "20250001001" for the first row. The five rows stay within both name lists, so each
            // gets a different name. Land rises 25 m² per row from 150, and the last two cells
            // give land type "1" and one building.
            r << formYear + QStringLiteral("0001") + serial.right(3) << QStringLiteral("1")
              << QString::number(1 + i % 5)
              << kFirstNames.at(i % kFirstNames.size()) + QLatin1Char(' ') +
                     kLastNames.at(i % kLastNames.size())
              << QStringLiteral("JL. MERDEKA ") + QString::number(i + 1) << zeroPadded(1 + i % 4, 3)
              << zeroPadded(1 + i % 7, 3) << QStringLiteral("KELURAHAN ") + nop.kelurahan
              << QStringLiteral("TORVAN") << QStringLiteral("JL. DIPONEGORO ") + QString::number(10 + i)
              << zeroPadded(1 + i % 4, 3) << zeroPadded(1 + i % 7, 3) << 150.0 + 25.0 * i
              << QStringLiteral("1") << 1.0;
            rows << r;
            ++i;
        }
        writeSampleBook(books.updateObjSbj,
                        {QStringLiteral("THN_PAJAK"),    QStringLiteral("THN_FORMULIR"),
                         QStringLiteral("BUNDEL"),       QStringLiteral("NO_URUT_FORMULIR"),
                         QStringLiteral("KD_PROPINSI"),  QStringLiteral("KD_DATI2"),
                         QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"),
                         QStringLiteral("KD_BLOK"),      QStringLiteral("NO_URUT"),
                         QStringLiteral("KD_JNS_OP"),    QStringLiteral("NO_FORMULIR_SPOP"),
                         QStringLiteral("ST_WP"),        QStringLiteral("STATUS_PEKERJAAN_WP"),
                         QStringLiteral("NM_WP"),        QStringLiteral("JALAN_WP"),
                         QStringLiteral("RW_WP"),        QStringLiteral("RT_WP"),
                         QStringLiteral("KELURAHAN_WP"), QStringLiteral("KOTA_WP"),
                         QStringLiteral("JALAN_OP"),     QStringLiteral("RW_OP"),
                         QStringLiteral("RT_OP"),        QStringLiteral("TOTAL_LUAS_BUMI"),
                         QStringLiteral("JNS_TNH"),      QStringLiteral("JML_BNG")},
                        rows);
    }

    // The three list books share these objects, so the land value, building value and assessment
    // rows refer to the same NOPs.
    const QList<Nop> listed = slice(nops, 15, 20);
    writeSampleBook(books.nilaiBumi, listHeadings(QStringLiteral("NM_WP")), listRows(listed, false));
    writeSampleBook(books.nilaiBangunan, listHeadings(QStringLiteral("NO_BNG")), listRows(listed, true));
    writeSampleBook(books.penetapan, listHeadings(QStringLiteral("NM_WP")), listRows(listed, false));
    return books;
}

} // namespace pbb
