/*
 * Builds the field names a bill print row carries and a sample row that fills each of them with
 * fixed values derived from a serial number. The second-bill variant adds a copy of every name
 * under secondName(). That copy holds the next serial's bill, or "-" when there is no second bill.
 * The static lists are built once on first use.
 */
#include "reportspecimen.h"

namespace pbb {

namespace {

// The order here is the order reportPrintFieldNames() returns.
const QStringList &billFields()
{
    static const QStringList fields = {
        QStringLiteral("AKUN"),      QStringLiteral("NOP"),       QStringLiteral("BARCODE"),
        QStringLiteral("THN"),       QStringLiteral("JALAN_OP"),  QStringLiteral("RT_RW"),
        QStringLiteral("LURAH"),     QStringLiteral("CAMAT"),     QStringLiteral("KOTA_KAB"),
        QStringLiteral("NIK"),       QStringLiteral("NAMA_WP"),   QStringLiteral("JALAN_WP"),
        QStringLiteral("CAMAT_WP"),  QStringLiteral("KOTA_WP"),   QStringLiteral("NPWPD"),
        QStringLiteral("LS_BUMI"),   QStringLiteral("KLS_BUMI"),  QStringLiteral("M2_BUMI"),
        QStringLiteral("NJOP_BUMI"), QStringLiteral("LS_BANG"),   QStringLiteral("KLS_BANG"),
        QStringLiteral("M2_BANG"),   QStringLiteral("NJOP_BANG"), QStringLiteral("NJOP"),
        QStringLiteral("NJOPTKP"),   QStringLiteral("NJOP_PBB"),  QStringLiteral("URAI_PBB"),
        QStringLiteral("PBB"),       QStringLiteral("BIL_PBB"),   QStringLiteral("TEMPO"),
        QStringLiteral("BANK"),      QStringLiteral("TANGGAL"),   QStringLiteral("STX_RP"),
        QStringLiteral("STX_FINAL"), QStringLiteral("QR2CODE"),   QStringLiteral("PBB_BAKU"),
        QStringLiteral("STX"),       QStringLiteral("PBB_HTG")};
    return fields;
}

QString secondName(const QString &field)
{
    // STX gets "_X"; every other field just gets X appended, so NOP becomes NOPX and STX_RP
    // becomes STX_RPX.
    return field == QLatin1String("STX") ? QStringLiteral("STX_X") : field + QLatin1Char('X');
}

// Groups digits by three with dots from the right: 130000 gives "130.000", and -1234567 gives
// "-1.234.567". Values below 1000 stay as they are.
QString grouped(qint64 v)
{
    QString digits = QString::number(v < 0 ? -v : v);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

// Returns the bill fields, plus each one's second name in the same order when secondBill is set.
QStringList reportPrintFieldNames(bool secondBill)
{
    QStringList out = billFields();
    if (secondBill)
        for (const QString &f : billFields())
            out << secondName(f);
    return out;
}

QVariantMap reportSpecimenRow(int serial, bool secondBill)
{
    static const QStringList names = {QStringLiteral("BUDI SANTOSO"), QStringLiteral("SITI AMINAH"),
                                      QStringLiteral("AHMAD FAUZI"), QStringLiteral("DEWI LESTARI"),
                                      QStringLiteral("KOMANG WIRAWAN")};
    auto bill = [](int s) {
        QVariantMap b;
        // Serials wrap at 10000 and are zero-padded to four digits: serial 7 gives "0007", serial
        // 12345 gives "2345".
        const QString urut = QString::number(s % 10000).rightJustified(4, QLatin1Char('0'));
        const QString nop = QStringLiteral("35.19.010.001.001.%1.0").arg(urut);
        // The amounts are the same for every specimen bill so that the amount in words fits.
        const qint64 luasBumi = 250;
        const qint64 m2Bumi = 200000;
        const qint64 luasBang = 72;
        const qint64 m2Bang = 1250000;
        const qint64 njopBumi = luasBumi * m2Bumi;
        const qint64 njopBang = luasBang * m2Bang;
        const qint64 njop = njopBumi + njopBang;
        const qint64 njoptkp = 10000000;
        const qint64 base = njop - njoptkp;
        // With these constants, NJOP is 50,000,000 + 90,000,000 = 140,000,000, the base is
        // 130,000,000 and the PBB is 130,000. The 10,000 floor does not come into play here.
        const qint64 pbb = qMax<qint64>(10000, base / 1000);
        b[QStringLiteral("AKUN")] =
            QStringLiteral("PEDESAAN\r051") + grouped(pbb) + QStringLiteral("001") + urut + QLatin1Char('0');
        b[QStringLiteral("NOP")] = nop;
        b[QStringLiteral("BARCODE")] = QStringLiteral("010001001") + urut + QLatin1Char('0');
        b[QStringLiteral("THN")] = QStringLiteral("2025");
        b[QStringLiteral("JALAN_OP")] = QStringLiteral("JL. MERDEKA NO. %1").arg(s % 200 + 1);
        b[QStringLiteral("RT_RW")] = QStringLiteral("RT.001 RW.002");
        b[QStringLiteral("LURAH")] = QStringLiteral("SUKAMAJU");
        b[QStringLiteral("CAMAT")] = QStringLiteral("KOTA BARU");
        b[QStringLiteral("KOTA_KAB")] = QStringLiteral("KABUPATEN TORVAN");
        b[QStringLiteral("NIK")] =
            QStringLiteral("35190101018%1 - 2025.0001.%2")
                .arg(QString::number(s % 100000).rightJustified(5, QLatin1Char('0')), urut);
        b[QStringLiteral("NAMA_WP")] = names.at(s % names.size());
        b[QStringLiteral("JALAN_WP")] = QStringLiteral("JL. MELATI 5 RT.003 RW.004");
        b[QStringLiteral("CAMAT_WP")] = QStringLiteral("SUKAMAJU");
        b[QStringLiteral("KOTA_WP")] = QStringLiteral("TORVAN");
        // Only every fourth serial carries a value here; the others show "-".
        b[QStringLiteral("NPWPD")] = s % 4 == 0 ? QStringLiteral("P.1.0001234.35.19") : QStringLiteral("-");
        b[QStringLiteral("LS_BUMI")] = grouped(luasBumi);
        b[QStringLiteral("KLS_BUMI")] = QStringLiteral("051");
        b[QStringLiteral("M2_BUMI")] = grouped(m2Bumi);
        b[QStringLiteral("NJOP_BUMI")] = grouped(njopBumi);
        b[QStringLiteral("LS_BANG")] = grouped(luasBang);
        b[QStringLiteral("KLS_BANG")] = QStringLiteral("030");
        b[QStringLiteral("M2_BANG")] = grouped(m2Bang);
        b[QStringLiteral("NJOP_BANG")] = grouped(njopBang);
        b[QStringLiteral("NJOP")] = grouped(njop);
        b[QStringLiteral("NJOPTKP")] = grouped(njoptkp);
        b[QStringLiteral("NJOP_PBB")] = grouped(base);
        b[QStringLiteral("URAI_PBB")] = QStringLiteral("0,10 % x ") + grouped(base);
        b[QStringLiteral("PBB")] = grouped(pbb);
        b[QStringLiteral("BIL_PBB")] = QStringLiteral("SERATUS TIGA PULUH RIBU RUPIAH");
        b[QStringLiteral("TEMPO")] = QStringLiteral("31 Agustus 2025");
        b[QStringLiteral("BANK")] = QStringLiteral("BANK ZEPTA TORVAN");
        b[QStringLiteral("TANGGAL")] = QStringLiteral("Torvan, 2 Januari 2025");
        b[QStringLiteral("STX_RP")] = QStringLiteral("0");
        b[QStringLiteral("STX_FINAL")] = grouped(pbb);
        b[QStringLiteral("QR2CODE")] =
            QStringLiteral("http://pbb.torvankab.go.id/x?yz=25010001001%1").arg(urut);
        b[QStringLiteral("PBB_BAKU")] = grouped(pbb);
        b[QStringLiteral("STX")] = QStringLiteral("0");
        b[QStringLiteral("PBB_HTG")] = grouped(pbb);
        return b;
    };
    // The first bill uses the serial itself and the second bill the next one.
    QVariantMap row = bill(serial);
    const QVariantMap second = secondBill ? bill(serial + 1) : QVariantMap();
    for (const QString &f : billFields())
        row[secondName(f)] = secondBill ? second.value(f) : QVariant(QStringLiteral("-"));
    return row;
}

} // namespace pbb
