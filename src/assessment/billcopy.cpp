/*
 * Copies one bill row from the national store into the local master database by reading PBB.SPPT
 * and replaying its columns as parameters of a stored procedure call. storedDateTime turns what
 * either kind of driver returns for a date column into a local QDateTime. textOf, numberOf, dateOf
 * and timestampOf each read one column of the first result row and convert it. copyBillToBasdat
 * runs the select and returns false on no rows. Otherwise it binds the parameters through a table
 * of name, column and converter, executes the call and then pumps the sink.
 */
#include "billcopy.h"

#include "connection.h"
#include "ibmaster.h"
#include "runsink.h"
#include "statement.h"

namespace pbb {

QDateTime storedDateTime(const QVariant &value)
{
    // NULL and invalid variants give an invalid QDateTime, which dateOf and timestampOf turn into
    // a typed null.
    if (value.isNull() || !value.isValid())
        return {};
    // Drivers that hand back native types skip text parsing; a bare QDate becomes midnight of that
    // day.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        // SQLite keeps what it was given; a date alone or "yyyy-MM-dd hh:mm:ss" also occur.
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        // The first ten characters must form yyyy-MM-dd; characters 11 to 18 are read as hh:mm:ss,
        // and when they are missing or do not parse the time is midnight, so a date alone still
        // yields a value.
        if (d.isValid())
            dt = QDateTime(d, QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss")).isValid()
                                  ? QTime::fromString(text.mid(11, 8), QStringLiteral("hh:mm:ss"))
                                  : QTime(0, 0));
    }
    // Offsets written by a server driver are not part of the stored local time.
    if (dt.isValid() && dt.timeSpec() != Qt::LocalTime)
        dt = QDateTime(dt.date(), dt.time());
    return dt;
}

namespace {

QVariant textOf(const Rows &rows, const char *column)
{
    return rows.text(0, QLatin1String(column));
}

QVariant numberOf(const Rows &rows, const char *column)
{
    const QVariant v = rows.value(0, QLatin1String(column));
    // A NULL or blank value binds as 0.0 instead of NULL, so each numeric procedure parameter
    // filled through numberOf receives a number.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return 0.0;
    return v.toDouble();
}

QVariant dateOf(const Rows &rows, const char *column)
{
    const QDateTime dt = storedDateTime(rows.value(0, QLatin1String(column)));
    // An unreadable date binds as a null of type QDate, so the parameter stays typed as a date;
    // only the date part of a readable value is kept.
    return dt.isValid() ? QVariant(dt.date()) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant timestampOf(const Rows &rows, const char *column)
{
    const QDateTime dt = storedDateTime(rows.value(0, QLatin1String(column)));
    // Unlike dateOf, the time of day is kept.
    return dt.isValid() ? QVariant(dt) : QVariant(QMetaType(QMetaType::QDateTime));
}

} // namespace

bool copyBillToBasdat(IBMaster &master, const QString &kec, const QString &kel, const QString &blok,
                      const QString &urut, const QString &year, RunSink &sink)
{
    // The key leaves out KD_JNS_OP, so several rows may match; the ORDER BY puts them in NOP order
    // and the converters read only row 0.
    Statement read{QStringLiteral("SELECT * FROM PBB.SPPT WHERE KD_PROPINSI=:P00 AND KD_DATI2=:P00X "),
                   QStringLiteral("AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND "
                                  "NO_URUT=:P04 AND THN_PAJAK_SPPT=:P05 "),
                   QStringLiteral("ORDER BY KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, "
                                  "NO_URUT, KD_JNS_OP,THN_PAJAK_SPPT")};
    // Province and regency codes come from master, not from the caller's arguments.
    read.bind(QStringLiteral(":P00"), master.kdPropinsi());
    read.bind(QStringLiteral(":P00X"), master.kdDati2());
    read.bind(QStringLiteral(":P01"), kec);
    read.bind(QStringLiteral(":P02"), kel);
    read.bind(QStringLiteral(":P03"), blok);
    read.bind(QStringLiteral(":P04"), urut);
    read.bind(QStringLiteral(":P05"), year);
    const Rows bill = master.dbOra().select(read);
    // Without a national row nothing is executed and the sink is not pumped.
    if (bill.isEmpty())
        return false;

    Statement call{QStringLiteral("EXECUTE PROCEDURE ADD_SPPT_2020_V2 "
                                  "(:PA1,:PA2,:PA3,:PA4,:PA5,:PA6,:PA7,:PA8,:PA9,:PA10,:PA11,:PA12,"),
                   QStringLiteral(":PWP01,:PWP02,:PWP03,:PWP04,:PWP05,:PWP06,:PWP07,:PWP08,:PWP09,"),
                   QStringLiteral(":PTB01,:PTB02,:PTB03,:PTB04,:PTB05,:PTB06,"),
                   QStringLiteral(":PBY01,:PBY02,:PBY03,:PBY04,:PBY05,:PBY06,:PBY07,:PBY08,:PBY09,"),
                   QStringLiteral(":PST01,:PST02,:PST03,:PST04,:PST05,:PST06,:PST07,:PST08,:PST09,"),
                   QStringLiteral(":PX01,:PX02,:PX03,:PX04,:PX05);")};
    // Each entry names a procedure parameter, the PBB.SPPT column it is filled from and the
    // converter that reads that column from row 0.
    struct Param
    {
        const char *name;
        const char *column;
        QVariant (*get)(const Rows &, const char *);
    };
    static const Param params[] = {
        {"PA1", "KD_PROPINSI", textOf},
        {"PA2", "KD_DATI2", textOf},
        {"PA3", "KD_KECAMATAN", textOf},
        {"PA4", "KD_KELURAHAN", textOf},
        {"PA5", "KD_BLOK", textOf},
        {"PA6", "NO_URUT", textOf},
        {"PA7", "KD_JNS_OP", textOf},
        {"PA8", "THN_PAJAK_SPPT", textOf},
        {"PA9", "SIKLUS_SPPT", textOf},
        {"PA10", "KD_KANWIL", textOf},
        {"PA11", "KD_KANTOR", textOf},
        {"PA12", "KD_TP", textOf},
        {"PWP01", "NM_WP_SPPT", textOf},
        {"PWP02", "JLN_WP_SPPT", textOf},
        {"PWP03", "BLOK_KAV_NO_WP_SPPT", textOf},
        {"PWP04", "RW_WP_SPPT", textOf},
        {"PWP05", "RT_WP_SPPT", textOf},
        {"PWP06", "KELURAHAN_WP_SPPT", textOf},
        {"PWP07", "KOTA_WP_SPPT", textOf},
        {"PWP08", "KD_POS_WP_SPPT", textOf},
        {"PWP09", "NPWP_SPPT", textOf},
        {"PTB01", "NO_PERSIL_SPPT", textOf},
        {"PTB02", "KD_KLS_TANAH", textOf},
        {"PTB03", "THN_AWAL_KLS_TANAH", textOf},
        {"PTB04", "KD_KLS_BNG", textOf},
        {"PTB05", "THN_AWAL_KLS_BNG", textOf},
        {"PTB06", "TGL_JATUH_TEMPO_SPPT", dateOf},
        {"PBY01", "LUAS_BUMI_SPPT", numberOf},
        {"PBY02", "LUAS_BNG_SPPT", numberOf},
        {"PBY03", "NJOP_BUMI_SPPT", numberOf},
        {"PBY04", "NJOP_BNG_SPPT", numberOf},
        {"PBY05", "NJOP_SPPT", numberOf},
        {"PBY06", "NJOPTKP_SPPT", numberOf},
        {"PBY07", "PBB_TERHUTANG_SPPT", numberOf},
        {"PBY08", "FAKTOR_PENGURANG_SPPT", numberOf},
        {"PBY09", "PBB_YG_HARUS_DIBAYAR_SPPT", numberOf},
        {"PST01", "STATUS_PEMBAYARAN_SPPT", textOf},
        {"PST02", "STATUS_TAGIHAN_SPPT", textOf},
        {"PST03", "STATUS_CETAK_SPPT", textOf},
        {"PST04", "TGL_TERBIT_SPPT", timestampOf},
        {"PST05", "TGL_CETAK_SPPT", timestampOf},
        {"PST06", "NIP_PENCETAK_SPPT", textOf},
        {"PST08", "NIK", textOf},
        {"PST09", "NO_FORMULIR_SPOP", textOf},
        {"PX01", "STX", numberOf},
        {"PX02", "STX_RP", numberOf},
        {"PX03", "STX_FINAL", numberOf},
        {"PX04", "SELISIH_STX", numberOf},
        {"PX05", "QR2CODE", textOf},
    };
    for (const Param &p : params)
        call.bind(QLatin1String(p.name), p.get(bill, p.column));
    // PST07 has no entry in the table; it is bound to the fixed text "-" rather than to a value
    // read from the bill.
    call.bind(QStringLiteral(":PST07"), QStringLiteral("-"));
    // exec commits the local write; the window then catches up with its pending events.
    master.basdat().exec(call);
    // Reached only after exec returns, so a failing procedure throws before the sink processes
    // events.
    sink.pump();
    return true;
}

} // namespace pbb
