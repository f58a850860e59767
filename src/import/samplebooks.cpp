/*
 * Generates a pair of sample survey workbooks, SPOP objects and LSPOP buildings, from a generator
 * seeded with the options' seed. The same options therefore give the same books.
 * writeSurveySampleBooks builds rows of Cell variants object by object, dealing objects to the
 * blocks in turn, and writeBook writes each row list through libxlsxwriter under a C numeric
 * locale. Each building row repeats its object's form and NOP cells, so an LSPOP row matches its
 * SPOP row.
 */
#include "samplebooks.h"

#include "errors.h"

#include <QFile>
#include <QRandomGenerator>
#include <QVector>
#include <algorithm>
#include <clocale>
#include <locale.h>
#include <variant>
#include <xlsxwriter.h>

namespace pbb {

namespace {

using Cell = std::variant<std::monostate, QString, double, QDate>;
using Row = QVector<Cell>;

// libxlsxwriter formats numbers with printf: under a comma-decimal locale it would write
// "1234,5" into the XML and the workbook would be corrupt. Use the C numeric rules while
// writing, on this thread only.
class CNumericLocale
{
public:
    // uselocale(nullptr) returns the thread's current locale without changing it. That locale is
    // copied, and newlocale replaces only LC_NUMERIC in the copy. On success newlocale takes over
    // base, so base is freed only when it fails. If either step fails, the locale stays as it was
    // and the destructor does nothing, because m_c stays null.
    CNumericLocale()
    {
        // Only the numbers change: the rest of the thread's locale stays as it is.
        locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (!base)
            return;
        m_c = newlocale(LC_NUMERIC_MASK, "C", base);
        if (!m_c) {
            freelocale(base);
            return;
        }
        m_old = uselocale(m_c);
    }
    // The previous locale is made current again before the C one is freed, since a locale in use
    // by the thread must not be freed.
    ~CNumericLocale()
    {
        if (m_c) {
            uselocale(m_old);
            freelocale(m_c);
        }
    }
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t m_c = locale_t(nullptr);
    locale_t m_old = locale_t(nullptr);
};

// Sheet row 0 holds the headings in bold, centred, silver cells, and the data starts at sheet row
// 1. An empty text cell or a monostate cell writes nothing. Numbers get no format, and dates get
// dd/mm/yyyy. A null workbook throws at once; other errors surface at workbook_close, which throws
// with libxlsxwriter's message.
void writeBook(const QString &path, const QStringList &headings, const QVector<Row> &rows)
{
    // The guard lives until the function returns, so the C numeric rules hold through
    // workbook_close as well.
    CNumericLocale cLocale;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw Error(QStringLiteral("Buku kerja %1 tidak dapat dibuat").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format *caption = workbook_add_format(book);
    format_set_bold(caption);
    format_set_pattern(caption, LXW_PATTERN_SOLID);
    format_set_bg_color(caption, LXW_COLOR_SILVER);
    format_set_align(caption, LXW_ALIGN_CENTER);
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    // Code columns are text cells so that "010" keeps its leading zero.
    lxw_format *textFormat = workbook_add_format(book);
    format_set_num_format(textFormat, "@");

    for (int c = 0; c < headings.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings.at(c).toUtf8().constData(), caption);
    // Every column from the first to the last heading gets width 14.
    worksheet_set_column(sheet, 0, lxw_col_t(headings.size() - 1), 14, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows.at(r);
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int c = 0; c < row.size(); ++c) {
            const lxw_col_t xc = lxw_col_t(c);
            const Cell &cell = row.at(c);
            if (const QString *t = std::get_if<QString>(&cell)) {
                if (!t->isEmpty())
                    worksheet_write_string(sheet, xr, xc, t->toUtf8().constData(), textFormat);
            } else if (const double *n = std::get_if<double>(&cell)) {
                worksheet_write_number(sheet, xr, xc, *n, nullptr);
            } else if (const QDate *d = std::get_if<QDate>(&cell)) {
                // Hours, minutes and seconds are zero, so each date is written at midnight.
                lxw_datetime dt{d->year(), d->month(), d->day(), 0, 0, 0.0};
                worksheet_write_datetime(sheet, xr, xc, &dt, dateFormat);
            }
        }
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("Buku kerja %1 tidak dapat ditulis: %2")
                        .arg(path, QString::fromUtf8(lxw_strerror(err))));
}

// Returns count decimal digits, each drawn with bounded(10).
QString digits(QRandomGenerator &rng, int count)
{
    QString s;
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + int(rng.bounded(10)));
    return s;
}

// Left-pads with zeros: padded(7, 4) gives "0007". A value wider than width is not cut.
QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Draws one element uniformly. Every caller passes a non-empty list: the fixed name and street
// lists, or the zone and JPB lists, which fall back to one entry when the options give none.
template <typename T>
const T &pick(QRandomGenerator &rng, const QList<T> &list)
{
    return list.at(int(rng.bounded(quint32(list.size()))));
}

const QStringList kFirstNames{
    QStringLiteral("SUGENG"),  QStringLiteral("SITI"),    QStringLiteral("BAMBANG"), QStringLiteral("SRI"),
    QStringLiteral("AGUS"),    QStringLiteral("WAHYUNI"), QStringLiteral("HADI"),    QStringLiteral("RATNA"),
    QStringLiteral("SUPARNO"), QStringLiteral("ENDANG"),  QStringLiteral("JOKO"),    QStringLiteral("LESTARI"),
    QStringLiteral("SLAMET"),  QStringLiteral("KARTINI"), QStringLiteral("MULYONO"), QStringLiteral("PURWANTI"),
    QStringLiteral("DARMAJI"), QStringLiteral("SUMARNI"), QStringLiteral("HARYANTO"), QStringLiteral("MUNAWAROH")};
const QStringList kLastNames{
    QStringLiteral("SANTOSO"),  QStringLiteral("WIBOWO"),   QStringLiteral("HANDAYANI"), QStringLiteral("PRASETYO"),
    QStringLiteral("RAHAYU"),   QStringLiteral("SETIAWAN"), QStringLiteral("KURNIASIH"), QStringLiteral("NUGROHO"),
    QStringLiteral("SUSANTI"),  QStringLiteral("HIDAYAT"),  QStringLiteral("PURNOMO"),   QStringLiteral("WULANDARI"),
    QStringLiteral("SAPUTRO"),  QStringLiteral("MARYATI"),  QStringLiteral("SUTRISNO"),  QStringLiteral("YULIANTI")};
const QStringList kStreets{
    QStringLiteral("JL. MERDEKA"),     QStringLiteral("JL. DIPONEGORO"), QStringLiteral("JL. PAHLAWAN"),
    QStringLiteral("JL. KENANGA"),     QStringLiteral("JL. MELATI"),     QStringLiteral("JL. RAYA TORVAN"),
    QStringLiteral("JL. SUDIRMAN"),    QStringLiteral("JL. BRAWIJAYA"),  QStringLiteral("JL. MAWAR"),
    QStringLiteral("DSN. KRAJAN"),     QStringLiteral("DSN. SUMBERSARI"), QStringLiteral("DSN. NGASEM")};

// Headings are matched to the SPOP row built below by position, so adding or moving a column means
// changing both in the same place.
const QStringList kSpopHeadings{
    QStringLiteral("THN_PAJAK"),       QStringLiteral("THN_FORMULIR"),     QStringLiteral("BUNDEL"),
    QStringLiteral("NO_URUT_FORMULIR"), QStringLiteral("KD_PROPINSI"),     QStringLiteral("KD_DATI2"),
    QStringLiteral("KD_KECAMATAN"),    QStringLiteral("KD_KELURAHAN"),     QStringLiteral("KD_BLOK"),
    QStringLiteral("NO_URUT"),         QStringLiteral("KD_JNS_OP"),        QStringLiteral("NO_FORMULIR_SPOP"),
    QStringLiteral("KD_STATUS_WP"),    QStringLiteral("STATUS_PEKERJAAN_WP"), QStringLiteral("NM_WP"),
    QStringLiteral("JALAN_WP"),        QStringLiteral("RW_WP"),            QStringLiteral("RT_WP"),
    QStringLiteral("KELURAHAN_WP"),    QStringLiteral("KOTA_WP"),          QStringLiteral("JALAN_OP"),
    QStringLiteral("RW_OP"),           QStringLiteral("RT_OP"),            QStringLiteral("LUAS_BUMI"),
    QStringLiteral("ZNT"),             QStringLiteral("JNS_BUMI"),         QStringLiteral("KETERANGAN"),
    QStringLiteral("TGL_PENDATAAN"),   QStringLiteral("NIP_PENDATA"),      QStringLiteral("NIP_PEMERIKSA"),
    QStringLiteral("NIK")};
// Matched by position to the building row built in the inner loop, as the SPOP headings are to
// theirs.
const QStringList kLspopHeadings{
    QStringLiteral("THN_PAJAK"),    QStringLiteral("THN_FORMULIR"), QStringLiteral("BUNDEL"),
    QStringLiteral("NO_URUT_FORMULIR"), QStringLiteral("KD_PROPINSI"), QStringLiteral("KD_DATI2"),
    QStringLiteral("KD_KECAMATAN"), QStringLiteral("KD_KELURAHAN"), QStringLiteral("KD_BLOK"),
    QStringLiteral("NO_URUT"),      QStringLiteral("KD_JNS_OP"),    QStringLiteral("NM_WP"),
    QStringLiteral("KETERANGAN"),   QStringLiteral("NO_BNG"),       QStringLiteral("KD_JPB"),
    QStringLiteral("LUAS_BNG"),     QStringLiteral("JML_LANTAI"),   QStringLiteral("THN_DIBANGUN"),
    QStringLiteral("THN_RENOVASI"), QStringLiteral("DAYA_LISTRIK"), QStringLiteral("KONDISI"),
    QStringLiteral("KONSTRUKSI"),   QStringLiteral("ATAP"),         QStringLiteral("DINDING"),
    QStringLiteral("LANTAI"),       QStringLiteral("LANGIT_LANGIT")};

} // namespace

SurveySampleBooks writeSurveySampleBooks(const SurveySampleOptions &o)
{
    // At least one block is required: each object's block is chosen as i modulo the number of
    // blocks.
    if (o.blocks.isEmpty())
        throw Error(QStringLiteral("Contoh SPOP/LSPOP: tidak ada blok untuk objek baru"));
    const int taxYear = o.year.toInt();
    QRandomGenerator rng(o.seed);
    // Without a valid survey date, the survey starts on 1 July of the year before the tax year.
    // The form year is the year of that start.
    const QDate firstDay = o.surveyDate.isValid() ? o.surveyDate : QDate(taxYear - 1, 7, 1);
    QStringList nips = o.staffNips;
    // Fewer than three staff NIPs are topped up with random ones, "19" followed by 16 digits, so
    // the NIP picks below always have at least three to draw from.
    while (nips.size() < 3)
        nips << QStringLiteral("19") + digits(rng, 16);
    const QStringList zonesDefault = o.zones.isEmpty() ? QStringList{QStringLiteral("AA")} : o.zones;
    const QList<int> jpbCodes = o.jpbCodes.isEmpty() ? QList<int>{1} : o.jpbCodes;
    const QString formYear = QString::number(firstDay.year());

    // One serial counter per block. It starts at the block's own firstUrut when that is positive,
    // otherwise at the options' firstUrut, and each object of the block takes the next serial.
    QVector<int> nextUrut;
    for (const SurveyBlock &b : o.blocks)
        nextUrut << (b.firstUrut > 0 ? b.firstUrut : o.firstUrut);

    SurveySampleBooks out;
    out.spopPath = o.folder + QStringLiteral("/SPOP_") + o.year + QStringLiteral(".xlsx");
    out.lspopPath = o.folder + QStringLiteral("/LSPOP_") + o.year + QStringLiteral(".xlsx");

    QVector<Row> spop;
    QVector<Row> lspop;
    for (int i = 0; i < o.objects; ++i) {
        // Round robin: with three blocks, objects 0, 3 and 6 go to block 0 and objects 1, 4 and 7
        // to block 1.
        const int b = i % int(o.blocks.size());
        const SurveyBlock &block = o.blocks.at(b);
        const int urut = nextUrut[b]++;
        // A serial must fit in four digits. The first serial past 9999 in any block throws before
        // either book is written.
        if (urut > 9999)
            throw Error(QStringLiteral("Contoh SPOP/LSPOP: nomor urut blok %1.%2.%3 melewati 9999")
                            .arg(block.kdKecamatan, block.kdKelurahan, block.kdBlok));
        const QString noUrut = padded(urut, 4);
        // Fifty forms to a bundle, numbered from 1 in each.
        const QString bundel = padded(i / 50 + 1, 4);
        const QString urutForm = padded(i % 50 + 1, 4);
        // The form number is the form year, the four bundle digits and the last three serial
        // digits. For example, i=51 gives the form year, then "0002", then "002".
        const QString noFormulir = formYear + bundel + urutForm.mid(1);
        const QString name = (pick(rng, kFirstNames) + QLatin1Char(' ') + pick(rng, kLastNames)).left(30);
        const QString village = block.nmKelurahan.isEmpty() ? QStringLiteral("KELURAHAN ") + block.kdKelurahan
                                                            : block.nmKelurahan.toUpper().left(30);
        const QStringList &zones = block.zones.isEmpty() ? zonesDefault : block.zones;
        // About 15 objects in 100 are empty land: soil type "3" and no buildings.
        const bool emptyLand = rng.bounded(100) < 15;
        // Areas in square metres, a few with half metres as surveyors measure them.
        double luas = 60 + rng.bounded(1400);
        if (rng.bounded(4) == 0)
            luas += 0.5;
        const QString rw = padded(1 + int(rng.bounded(8)), 3);
        const QString rt = padded(1 + int(rng.bounded(12)), 3);
        const QString street = pick(rng, kStreets);
        const QDate surveyed = firstDay.addDays(rng.bounded(90));
        // Built from the province and regency codes and the last two digits of the district code.
        // Then come two digits 01–28, two 01–12, two 50–99 and four 0001–9999.
        const QString nik = o.kdPropinsi + o.kdDati2 + block.kdKecamatan.right(2) +
                            padded(1 + int(rng.bounded(28)), 2) + padded(1 + int(rng.bounded(12)), 2) +
                            padded(50 + int(rng.bounded(50)), 2) + padded(1 + int(rng.bounded(9999)), 4);
        const QString jnsBumi = emptyLand ? QStringLiteral("3") : QStringLiteral("1");

        spop.append(Row{o.year,
                        formYear,
                        bundel,
                        urutForm,
                        o.kdPropinsi,
                        o.kdDati2,
                        block.kdKecamatan,
                        block.kdKelurahan,
                        block.kdBlok,
                        noUrut,
                        QStringLiteral("0"),
                        noFormulir,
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

        // Empty land gets no building. Other objects get two buildings about 18 times in 100, and
        // one otherwise.
        const int buildings = emptyLand ? 0 : (rng.bounded(100) < 18 ? 2 : 1);
        if (buildings == 0)
            ++out.landOnly;
        for (int n = 1; n <= buildings; ++n) {
            const int floors = rng.bounded(100) < 15 ? 2 : 1;
            // bounded takes int(min(luas, 400)) - 20, which is at least 40 since luas is at least
            // 60. The area then runs from 21 to the truncated land area, capped at 400: for land
            // of 60.5 it runs from 21 to 60.
            const double area = 21 + rng.bounded(int(std::min(luas, 400.0)) - 20);
            // Built 2 to 46 years before the tax year. A renovation year, given about a quarter of
            // the time and only when sinceBuilt is positive, falls between the year after building
            // and two years before the tax year.
            const int built = taxYear - 2 - int(rng.bounded(45));
            const int sinceBuilt = taxYear - 2 - built;
            const QString renovated = sinceBuilt > 0 && rng.bounded(100) < 25
                                          ? QString::number(built + 1 + int(rng.bounded(sinceBuilt)))
                                          : QString();
            // 900 and 1300 appear twice, so they are drawn twice as often as the other ratings.
            static const QList<int> power{450, 900, 900, 1300, 1300, 2200, 3500};
            lspop.append(Row{o.year,
                             formYear,
                             bundel,
                             urutForm,
                             o.kdPropinsi,
                             o.kdDati2,
                             block.kdKecamatan,
                             block.kdKelurahan,
                             block.kdBlok,
                             noUrut,
                             QStringLiteral("0"),
                             name,
                             QString(),
                             double(n),
                             double(pick(rng, jpbCodes)),
                             area,
                             double(floors),
                             QString::number(built),
                             renovated,
                             double(pick(rng, power)),
                             QString::number(1 + rng.bounded(4)),
                             QString::number(1 + rng.bounded(4)),
                             QString::number(1 + rng.bounded(5)),
                             QString::number(1 + rng.bounded(6)),
                             QString::number(1 + rng.bounded(5)),
                             QString::number(1 + rng.bounded(3))});
        }
    }
    // Objects and buildings are counted from the rows actually built. landOnly was counted in the
    // loop.
    out.objects = int(spop.size());
    out.buildings = int(lspop.size());
    // The SPOP book is written first. If the LSPOP book then fails, the SPOP file stays on disk
    // and the error is thrown.
    writeBook(out.spopPath, kSpopHeadings, spop);
    writeBook(out.lspopPath, kLspopHeadings, lspop);
    return out;
}

} // namespace pbb
