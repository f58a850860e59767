/*
 * For each object in the search list, looks in the national schema for a bill of the year and in
 * the staging table for a transferred row (FUPD=1). When both exist, it marks the object's
 * still-pending rows (FUPD=0, FTTP=0) with 11/11. Progress and log lines go through the sink, and
 * the count of marked objects is returned.
 */
#include "processedcheck.h"

#include "ibmaster.h"
#include "nop.h"

namespace pbb {

int ProcessedCheck::run(const Rows &list, QString &year)
{
    // The resolved year is written back through the reference so the caller's field shows it.
    if (year.trimmed().isEmpty() || year.trimmed() == QLatin1String("-"))
        year = m_master.currentYear();
    if (list.isEmpty())
        return 0;
    m_sink.clearLog();
    m_sink.log(QStringLiteral("NOP. yang sudah diproses..."));
    m_sink.log(QStringLiteral(" "));
    m_sink.gaugeRange(0, list.size());
    RunClock clock(m_sink);
    // Starts at 1 so the log line shows this object's running number; the function returns marked
    // - 1.
    int marked = 1;
    const QString y = year.trimmed();
    for (int i = 0; i < list.size(); ++i) {
        const Nop object = Nop::fromRow(m_master.kdPropinsi(), m_master.kdDati2(), list, i);
        const QString &kec = object.kecamatan, &kel = object.kelurahan, &blok = object.blok,
                      &urut = object.urut;
        auto bindKey = [&](Statement &st) {
            st.bind(":P00", m_master.kdPropinsi()).bind(":P00X", m_master.kdDati2());
            st.bind(":P01", kec).bind(":P02", kel).bind(":P03", blok).bind(":P04", urut).bind(":P05", y);
        };
        const QString keyLine = QStringLiteral("AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 "
                                               "AND NO_URUT=:P04 AND THN_PAJAK_SPPT=:P05");
        const QString orderLine = QStringLiteral("ORDER BY KD_PROPINSI, KD_DATI2, KD_KECAMATAN, "
                                                 "KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP,THN_PAJAK_SPPT");

        Statement bill{QStringLiteral("SELECT * FROM PBB.SPPT WHERE KD_PROPINSI=:P00 AND KD_DATI2=:P00X"),
                       keyLine, orderLine};
        bindKey(bill);
        const bool hasBill = !m_master.dbOra().select(bill).isEmpty();

        Statement staged{
            QStringLiteral("SELECT * FROM SPPT_LSPOP WHERE FUPD=1 AND KD_PROPINSI=:P00 AND KD_DATI2=:P00X"),
            keyLine, orderLine};
        bindKey(staged);
        // Short-circuits: the staging query runs only when a bill was found.
        const bool transferred = hasBill && !m_master.basdat().select(staged).isEmpty();

        if (hasBill && transferred) {
            Statement mark{
                QStringLiteral("UPDATE SPPT_LSPOP SET FUPD=11, FTTP=11"),
                QStringLiteral("WHERE FUPD=0 AND FTTP=0 AND KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND "
                               "KD_BLOK=:P03 AND NO_URUT=:P04 AND THN_PAJAK_SPPT=:P05")};
            // The update's WHERE does not name the office codes, so only :P01 to :P05 are bound
            // here.
            mark.bind(":P01", kec).bind(":P02", kel).bind(":P03", blok).bind(":P04", urut).bind(":P05", y);
            m_master.basdat().exec(mark);
            m_sink.pump();
            // Logs "total/number : object", e.g. "40/3 : …" for the third marked object of 40. The
            // count rises whether or not the update changed any row.
            m_sink.log(QString::number(list.size()) + QLatin1Char('/') + QString::number(marked) +
                       QStringLiteral(" : ") + object.display());
            ++marked;
        }
        clock.tick();
        m_sink.gaugePosition(i + 1);
    }
    return marked - 1;
}

} // namespace pbb
