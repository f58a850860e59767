/*
 * Turns selection-list bills into the field maps of the print report. The amount and NOP helpers
 * format figures with dot thousands and comma decimals. formatPrintBill fills one bill's fields
 * from the bill, its look-ups and the run context, and makePrintRow puts one or two bills into a
 * report row. PrintRowsRun reads bills by filter or takes a given selection, gathers each bill's
 * look-ups through read-only sessions that last one place call, and caches sectors, names and
 * NPWPD numbers.
 */
#include "printrows.h"

#include "connection.h"
#include "ibmaster.h"
#include "lookups.h"
#include "nop.h"
#include "reportspecimen.h"
#include "retainingsession.h"
#include "runsink.h"
#include "taxrules.h"
#include "words.h"

#include <cmath>

namespace pbb {

// ---- Amounts ----------------------------------------------------------------------------

double roundToCents(double amount)
{
    // Scales to cents, rounds half away from zero with std::round, and scales back; halfway cases
    // depend on the binary value of the amount times 100.
    return std::round(amount * 100.0) / 100.0;
}

QString twoDecimalText(double amount)
{
    // Cents are rounded half away from zero, as the bill's number formatter does.
    const double c = std::round(amount * 100.0);
    const bool negative = c < 0;
    QString digits = QString::number(std::fabs(c), 'f', 0);
    // Pads to at least three digits so there is always a whole part: 5 cents becomes "005", which
    // prints "0,05".
    if (digits.size() < 3)
        digits = digits.rightJustified(3, QLatin1Char('0'));
    QString whole = digits.left(digits.size() - 2);
    const QString decimals = digits.right(2);
    // Inserts a dot every three digits from the right, so whole "1234567" becomes "1.234.567" and
    // 1234567.891 prints "1.234.567,89". The minus sign is added after grouping, so it never
    // counts as a digit.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + decimals;
}

// Example: 1234.996 rounds to 1235.00 and gives 1235, where truncating first would give 1234.
double wholeRupiah(double amount)
{
    // The figure drops the cents of the rounded amount; the words must state that same amount.
    return std::trunc(roundToCents(amount));
}

QString wholeNumberText(double amount)
{
    // Drops the comma and the two cents of the two-decimal text, so the whole part is rounded
    // through cents: 99.996 gives "100" and 1234.4 gives "1.234".
    return twoDecimalText(amount).chopped(3);
}

QString generalNumberText(double value)
{
    // Zero, negative zero included, prints "0". Other values use up to 15 significant digits with
    // the point turned into a comma, so 0.25 gives "0,25".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

double raiseToWholeRupiah(double tax)
{
    const double whole = std::trunc(tax);
    // Any positive fraction raises to the next whole number: 12345.01 gives 12346, while 12345.0
    // stays as it is.
    return tax - whole > 0 ? whole + 1 : whole;
}

QString dottedNop(const QString &kdPropinsi, const QString &kdDati2, const QString &kec, const QString &kel,
                  const QString &blok, const QString &urut, const QString &jns)
{
    // Each part is trimmed before joining with dots, so padded database codes do not leave spaces
    // inside the NOP.
    return QStringList{kdPropinsi.trimmed(), kdDati2.trimmed(), kec.trimmed(), kel.trimmed(),
                       blok.trimmed(),       urut.trimmed(),    jns.trimmed()}
        .join(QLatin1Char('.'));
}

QString barcodeOf(const QString &dotted)
{
    // Takes district, village, block, serial and kind from fixed offsets of the dotted NOP,
    // dropping the two office codes and the dots. This holds only for part widths 2, 2, 3, 3, 3, 4
    // and 1: "12.34.567.890.123.4567.8" gives "56789012345678".
    return dotted.mid(6, 3) + dotted.mid(10, 3) + dotted.mid(14, 3) + dotted.mid(18, 4) + dotted.mid(23, 1);
}

// ---- One bill ---------------------------------------------------------------------------

double printTaxBase(const SelectionRow &bill)
{
    // The taxed value is the object value less the allowance, rounded to cents; it is printed as
    // NJOP_PBB and also passed to the tariff look-up.
    return roundToCents(bill.NJOP_SPPT - bill.NJOPTKP_SPPT);
}

QVariantMap formatPrintBill(const SelectionRow &b, const PrintBillLookups &lk, const PrintBillContext &ctx)
{
    QVariantMap f;
    const QString year = b.THN_PAJAK_SPPT.trimmed();
    // The undotted NOP is only used to test its last character, the object kind.
    const QString nopText = ctx.kdPropinsi.trimmed() + ctx.kdDati2.trimmed() + b.KD_KECAMATAN.trimmed() +
                            b.KD_KELURAHAN.trimmed() + b.KD_BLOK.trimmed() + b.NO_URUT.trimmed() +
                            b.KD_JNS_OP.trimmed();
    const QString dotted = dottedNop(ctx.kdPropinsi, ctx.kdDati2, b.KD_KECAMATAN, b.KD_KELURAHAN, b.KD_BLOK,
                                     b.NO_URUT, b.KD_JNS_OP);
    const QString pbb = wholeNumberText(b.PBB_YG_HARUS_DIBAYAR_SPPT);
    const QString klsBumi = b.KD_KLS_TANAH.trimmed();

    // The account field packs the sector name, a carriage return, then land class, payable text,
    // block, serial and kind with no separators.
    f[QStringLiteral("AKUN")] = lk.sector + QLatin1Char('\r') + klsBumi + pbb + b.KD_BLOK.trimmed() +
                                b.NO_URUT.trimmed() + b.KD_JNS_OP.trimmed();
    f[QStringLiteral("NOP")] = dotted;
    f[QStringLiteral("BARCODE")] = barcodeOf(dotted);
    f[QStringLiteral("THN")] = year;

    if (lk.object) {
        const PrintObject &o = *lk.object;
        const QString lot = o.BLOK_KAV_NO_OP.trimmed();
        QString street = o.JALAN_OP.trimmed();
        // A lot number that is blank or "-" counts as none and is not appended to the street.
        if (!lot.isEmpty() && lot != QLatin1String("-"))
            street += QLatin1Char(' ') + lot;
        QString rtRw = QStringLiteral("RT.") + o.RT_OP.trimmed() + QStringLiteral(" RW.") + o.RW_OP.trimmed();
        // Only objects whose kind ends in 7 show the parcel number after RT and RW.
        if (nopText.endsWith(QLatin1Char('7')))
            rtRw += QStringLiteral(" PRSL : ") + o.NO_PERSIL.trimmed();
        f[QStringLiteral("JALAN_OP")] = street;
        f[QStringLiteral("RT_RW")] = rtRw;
        f[QStringLiteral("LURAH")] = lk.lurah;
        f[QStringLiteral("CAMAT")] = lk.camat;
    } else {
        // Without an object row, every object-dependent field prints "-", the village and district
        // names included.
        for (const char *name : {"JALAN_OP", "RT_RW", "LURAH", "CAMAT"})
            f[QLatin1String(name)] = QStringLiteral("-");
    }
    f[QStringLiteral("KOTA_KAB")] = QStringLiteral("KABUPATEN TORVAN");
    f[QStringLiteral("NIK")] = b.NIK.trimmed();
    f[QStringLiteral("NAMA_WP")] = b.NM_WP_SPPT.trimmed();
    f[QStringLiteral("JALAN_WP")] = b.JLN_WP_SPPT.trimmed() + QStringLiteral(" RT.") +
                                    b.RT_WP_SPPT.trimmed() + QStringLiteral(" RW.") + b.RW_WP_SPPT.trimmed();
    QString camatWp = b.KELURAHAN_WP_SPPT.trimmed();
    const QString lotWp = b.BLOK_KAV_NO_WP_SPPT.trimmed();
    if (!lotWp.isEmpty() && lotWp != QLatin1String("-"))
        camatWp += QLatin1Char(' ') + lotWp;
    f[QStringLiteral("CAMAT_WP")] = camatWp;
    f[QStringLiteral("KOTA_WP")] = b.KOTA_WP_SPPT.trimmed();
    f[QStringLiteral("NPWPD")] = lk.npwpd;

    f[QStringLiteral("LS_BUMI")] = wholeNumberText(b.LUAS_BUMI_SPPT);
    f[QStringLiteral("KLS_BUMI")] = klsBumi;
    f[QStringLiteral("M2_BUMI")] =
        wholeNumberText(b.LUAS_BUMI_SPPT == 0 ? 0 : b.NJOP_BUMI_SPPT / b.LUAS_BUMI_SPPT);
    f[QStringLiteral("NJOP_BUMI")] = wholeNumberText(b.NJOP_BUMI_SPPT);
    const QString lsBang = wholeNumberText(b.LUAS_BNG_SPPT);
    f[QStringLiteral("LS_BANG")] = lsBang;
    // The building class prints only when the building area does not round to "0"; an area of 0.4
    // rounds to "0" and prints class "0".
    f[QStringLiteral("KLS_BANG")] =
        lsBang == QLatin1String("0") ? QStringLiteral("0") : b.KD_KLS_BNG.trimmed();
    f[QStringLiteral("M2_BANG")] =
        wholeNumberText(b.LUAS_BNG_SPPT == 0 ? 0 : b.NJOP_BNG_SPPT / b.LUAS_BNG_SPPT);
    f[QStringLiteral("NJOP_BANG")] = wholeNumberText(b.NJOP_BNG_SPPT);
    f[QStringLiteral("NJOP")] = wholeNumberText(b.NJOP_SPPT);
    f[QStringLiteral("NJOPTKP")] = wholeNumberText(b.NJOPTKP_SPPT);

    const double base = printTaxBase(b);
    const QString njopPbb = wholeNumberText(base);
    f[QStringLiteral("NJOP_PBB")] = njopPbb;
    // The tariff percent is rounded to cents before it is printed and before it is applied, so the
    // line and the appended tax use the same rate.
    const double tariff = roundToCents(lk.tariff);
    QString line = twoDecimalText(tariff) + QStringLiteral(" % x ") + njopPbb;
    if (ctx.appendTax)
        line += QString(12, QLatin1Char(' ')) + wholeNumberText(raiseToWholeRupiah(tariff / 100 * base));
    f[QStringLiteral("URAI_PBB")] = line;

    f[QStringLiteral("PBB")] = pbb;
    f[QStringLiteral("BIL_PBB")] =
        AmountToWords(wholeRupiah(b.PBB_YG_HARUS_DIBAYAR_SPPT)).trimmed().toUpper();
    f[QStringLiteral("TEMPO")] = DateToText(b.TGL_JATUH_TEMPO_SPPT);
    f[QStringLiteral("BANK")] = QStringLiteral("BANK ZEPTA TORVAN");
    f[QStringLiteral("TANGGAL")] = QStringLiteral("Torvan, ") + DateToText(ctx.printDate);
    f[QStringLiteral("STX_RP")] = wholeNumberText(b.STX_RP);
    f[QStringLiteral("STX_FINAL")] = wholeNumberText(b.STX_FINAL);
    f[QStringLiteral("QR2CODE")] = b.QR2CODE.trimmed();
    // The base amount adds STX_RP to the payable amount before rounding to whole rupiah.
    f[QStringLiteral("PBB_BAKU")] = wholeNumberText(b.PBB_YG_HARUS_DIBAYAR_SPPT + b.STX_RP);
    f[QStringLiteral("STX")] = generalNumberText(b.STX);
    f[QStringLiteral("PBB_HTG")] = wholeNumberText(b.PBB_TERHUTANG_SPPT);
    return f;
}

QVariantMap makePrintRow(const QVariantMap &first, const QVariantMap *second)
{
    // The name lists are built once, on the first call. The second bill's name for field i sits at
    // index plain.size() + i of the two-bill list.
    static const QStringList plain = reportPrintFieldNames(false);
    static const QStringList both = reportPrintFieldNames(true);
    QVariantMap row;
    for (int i = 0; i < plain.size(); ++i) {
        // A field the bill map lacks gets "-", and so does every second-bill field when there is
        // no second bill.
        row[plain.at(i)] = first.value(plain.at(i), QStringLiteral("-"));
        row[both.at(plain.size() + i)] =
            second ? second->value(plain.at(i), QStringLiteral("-")) : QStringLiteral("-");
    }
    return row;
}

// ---- The runs ---------------------------------------------------------------------------

PrintRowsRun::PrintRowsRun(IBMaster &master, RunSink &sink)
    : m_master(master), m_sink(sink), m_rules(std::make_unique<TaxRules>(master))
{
    // Tax-rule reads share the run's national read-only session, so endReads ends them too.
    m_rules->setReader([this](const Statement &st) { return read(m_master.dbOra(), m_oraReads, st); });
}

PrintRowsRun::~PrintRowsRun() = default;

Rows PrintRowsRun::read(Connection &connection, std::unique_ptr<RetainingSession> &session,
                        const Statement &st)
{
    // Each connection's session opens lazily on its first read and is reused until endReads resets
    // it.
    if (!session)
        session = std::make_unique<RetainingSession>(connection, RetainingSession::Access::ReadOnly);
    return session->select(st);
}

void PrintRowsRun::endReads()
{
    m_oraReads.reset();
    m_derevivReads.reset();
    m_basdatReads.reset();
}

QString PrintRowsRun::Lihat_NPWPD(const QString &nopText, bool fullSearch)
{
    const QString key = nopText.trimmed().toUpper();
    // The search mode is part of the cache key, so a "-" from the short search does not hide a
    // later full search for the same text.
    const QString cacheKey = key + (fullSearch ? QLatin1Char('+') : QLatin1Char('-'));
    if (const auto it = m_npwpd.constFind(cacheKey); it != m_npwpd.constEnd())
        return *it;
    // A not-found result is cached as "-" too, so each text is looked up at most once per mode
    // until place clears the cache.
    QString npwpd = QStringLiteral("-");
    Statement st{QStringLiteral("SELECT NPWPD AS INFO FROM NPWPD WHERE NIK=:P00")};
    st.bind(QStringLiteral(":P00"), key);
    Rows rows = read(m_master.dereviv(), m_derevivReads, st);
    if (!rows.isEmpty()) {
        npwpd = rows.text(0, QStringLiteral("INFO"));
    } else if (fullSearch) {
        Statement full{QStringLiteral("SELECT NPWPD AS INFO FROM PBB_NPWPD WHERE SUBJEK_PAJAK_ID=:P00")};
        full.bind(QStringLiteral(":P00"), key);
        rows = read(m_master.basdat(), m_basdatReads, full);
        if (!rows.isEmpty())
            npwpd = rows.text(0, QStringLiteral("INFO"));
    }
    m_npwpd.insert(cacheKey, npwpd);
    return npwpd;
}

PrintBillLookups PrintRowsRun::lookupsFor(const SelectionRow &b, bool fullSearchNpwpd)
{
    PrintBillLookups lk;
    const QString kec = b.KD_KECAMATAN.trimmed(), kel = b.KD_KELURAHAN.trimmed();
    // Sector and names belong to the village: read once per run, they do not change under it.
    const QString village = kec + kel;
    auto sector = m_sectors.constFind(village);
    if (sector == m_sectors.constEnd()) {
        Statement st{
            QStringLiteral("SELECT A.KD_KECAMATAN,A.KD_KELURAHAN,A.KD_SEKTOR,B.NM_SEKTOR AS AKUN"),
            QStringLiteral(
                "FROM PBB.REF_KELURAHAN A INNER JOIN PBB.REF_JNS_SEKTOR B ON A.KD_SEKTOR=B.KD_SEKTOR "
                "WHERE A.KD_KECAMATAN=:P01 AND A.KD_KELURAHAN=:P02")};
        st.bind(QStringLiteral(":P01"), kec).bind(QStringLiteral(":P02"), kel);
        const Rows rows = read(m_master.dbOra(), m_oraReads, st);
        // A village with no sector row caches "-".
        sector = m_sectors.insert(village, rows.isEmpty() ? QStringLiteral("-")
                                                          : rows.text(0, QStringLiteral("AKUN")));
    }
    lk.sector = *sector;

    Statement obj{
        QStringLiteral("SELECT JALAN_OP,RT_OP,RW_OP,NO_PERSIL,BLOK_KAV_NO_OP"),
        QStringLiteral(
            "FROM PBB.DAT_OBJEK_PAJAK WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 "
            "AND NO_URUT=:P04")};
    obj.bind(QStringLiteral(":P01"), kec).bind(QStringLiteral(":P02"), kel);
    obj.bind(QStringLiteral(":P03"), b.KD_BLOK).bind(QStringLiteral(":P04"), b.NO_URUT);
    // The object row is read for every bill without caching, and only its first row is used.
    const Rows objects = read(m_master.dbOra(), m_oraReads, obj);
    if (!objects.isEmpty()) {
        PrintObject o;
        o.JALAN_OP = objects.text(0, QStringLiteral("JALAN_OP"));
        o.RT_OP = objects.text(0, QStringLiteral("RT_OP"));
        o.RW_OP = objects.text(0, QStringLiteral("RW_OP"));
        o.NO_PERSIL = objects.text(0, QStringLiteral("NO_PERSIL"));
        o.BLOK_KAV_NO_OP = objects.text(0, QStringLiteral("BLOK_KAV_NO_OP"));
        lk.object = o;
        auto name = [&](const QString &keyWord, const QString &code) {
            // Names are cached under keyword and code: the village name is keyed by district plus
            // village, and the district name by district alone.
            const QString key = keyWord + QLatin1Char('|') + code;
            auto it = m_names.constFind(key);
            if (it == m_names.constEnd())
                it = m_names.insert(key, LookupInfo(m_master, keyWord, code));
            return *it;
        };
        lk.lurah = name(QStringLiteral("kel"), kec + kel);
        lk.camat = name(QStringLiteral("kec"), kec);
    }

    const QString nopText =
        Nop::make(m_master.kdPropinsi(), m_master.kdDati2(), kec, kel, b.KD_BLOK, b.NO_URUT, b.KD_JNS_OP)
            .full();
    lk.npwpd = Lihat_NPWPD(nopText, fullSearchNpwpd);
    // The tariff comes from the tax rules for the bill's year and its taxed value.
    lk.tariff = m_rules->LiHaT_TaRiF(QStringLiteral("tarif"), b.THN_PAJAK_SPPT, printTaxBase(b));
    return lk;
}

PrintRowsResult PrintRowsRun::place(const QList<SelectionRow> &bills, const PrintRowsOptions &options,
                                    bool appendTax)
{
    // With GANDA two bills share one print row: bills 0 and 1 fill row 1, bills 2 and 3 fill row
    // 2, and so on.
    const bool ganda = options.option.trimmed().toUpper() == QLatin1String("GANDA");
    PrintBillContext ctx;
    ctx.kdPropinsi = m_master.kdPropinsi();
    ctx.kdDati2 = m_master.kdDati2();
    ctx.printDate = options.printDate;

    // The run's look-ups read through read-only sessions that end with it; NPWPD numbers
    // registered meanwhile are found by the next run.
    m_npwpd.clear();
    // The guard ends the read sessions however place is left, including when a look-up throws.
    struct EndReads
    {
        PrintRowsRun *run;
        ~EndReads() { run->endReads(); }
    } endReads{this};

    PrintRowsResult result;
    // found is set here even when no row is placed; byFilter and bySelection return a default
    // result on empty input before reaching place.
    result.found = true;
    QVariantMap first;
    m_sink.status(QStringLiteral("Baris"));
    m_sink.gaugeRange(0, int(bills.size()));
    for (int i = 0; i < bills.size(); ++i) {
        const SelectionRow &b = bills.at(i);
        const bool opensRow = !ganda || i % 2 == 0;
        const int rowNumber = ganda ? i / 2 + 1 : i + 1;
        m_sink.log(QStringLiteral("No. ") + QString::number(rowNumber) + QStringLiteral(" ===> Proses...") +
                   dottedNop(ctx.kdPropinsi, ctx.kdDati2, b.KD_KECAMATAN, b.KD_KELURAHAN, b.KD_BLOK,
                             b.NO_URUT, b.KD_JNS_OP));
        // Tax is appended only for the bill that opens a print row, so in GANDA the second bill's
        // line shows no tax.
        ctx.appendTax = appendTax && opensRow;
        const QVariantMap fields = formatPrintBill(b, lookupsFor(b, options.fullSearchNpwpd), ctx);
        if (!ganda) {
            result.rows << makePrintRow(fields);
        } else if (opensRow) {
            first = fields;
            // An odd count leaves the last bill alone: five bills give three rows, the last with
            // "-" in every second-bill field.
            if (i + 1 == bills.size())
                result.rows << makePrintRow(first);
        } else {
            result.rows << makePrintRow(first, &fields);
        }
        m_sink.gaugePosition(i + 1);
        // Events are pumped after every fiftieth bill: the 50th, the 100th and so on.
        if (i % 50 == 49)
            m_sink.pump();
    }
    // The count logged is of print rows, which in GANDA is about half the number of bills.
    m_sink.log(QStringLiteral("Jumlah Data : ") + QString::number(result.rows.size()) +
               QStringLiteral(" Data."));
    return result;
}

PrintRowsResult PrintRowsRun::byFilter(const BillFilter &filter, const QString &books,
                                       const PrintRowsOptions &options)
{
    // The book limits are read from the master database before the bills, and the range is built
    // from the book text.
    const BookRange range = BookRange::of(BookLimits::read(m_master.basdat()), books);
    m_sink.clearLog();
    const Rows rows = m_master.dbOra().select(
        buildBillStatement(BillCaller::Filter, filter, m_master.kdPropinsi(), m_master.kdDati2(), range));
    // No matching bill shows a message and returns a default result without placing anything.
    if (rows.isEmpty()) {
        m_sink.message(QStringLiteral("Data tidak ditemukan..."));
        return {};
    }
    const QString year = filter.year.trimmed();
    const QString prefix = m_master.settings().verifyLinkPrefix;
    QList<SelectionRow> bills;
    bills.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        SelectionRow b;
        // Every returned row becomes a bill, all kinds of a NOP included, with the filter's
        // trimmed year.
        fillSelectionRow(b, rows, i, year, prefix);
        bills << b;
    }
    // Bills read by filter get the tax appended to their tariff line; a given selection does not.
    return place(bills, options, true);
}

PrintRowsResult PrintRowsRun::bySelection(const QList<SelectionRow> &bills, const PrintRowsOptions &options)
{
    if (bills.isEmpty()) {
        m_sink.message(QStringLiteral("Data tidak ditemukan..."));
        return {};
    }
    return place(bills, options, false);
}

} // namespace pbb
