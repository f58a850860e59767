#include "cli.h"

#include "applocale.h"
#include "errors.h"
#include "ibmaster.h"
#include "processedcheck.h"
#include "transferrun.h"

namespace pbb {

static QDate cliDate(const QString &text, const char *option)
{
    QDate d = AppLocale::instance().parseDate(text);
    if (!d.isValid())
        d = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!d.isValid())
        throw InputError(QStringLiteral("%1: '%2' bukan tanggal").arg(QLatin1String(option), text));
    return d;
}

/// The filter controls as the options set them, exactly as the window's user would.
static SelectionFilter filterFromOptions(CliContext &ctx, IBMaster &m)
{
    SelectionFilter f;
    f.jadi = ctx.flag(QStringLiteral("--done"));
    f.awal = ctx.flag(QStringLiteral("--all"));
    const QString from = ctx.option(QStringLiteral("--from")), to = ctx.option(QStringLiteral("--to"));
    if (!from.isEmpty() || !to.isEmpty()) {
        f.byDate = true;
        f.from = cliDate(from.isEmpty() ? to : from, "--from");
        f.to = cliDate(to.isEmpty() ? from : to, "--to");
    }
    const QString user = ctx.option(QStringLiteral("--user"));
    if (!user.isEmpty()) {
        f.byUser = true;
        f.idUser = user;
        // The printing window's selection filters on the staff number of that user.
        const Rows r = m.dereviv().select(
            Statement{QStringLiteral("SELECT FNIP, FNM FROM ASPASS WHERE FNAMA=:P")}.bind(QStringLiteral(":P"), user));
        if (!r.isEmpty()) {
            f.nip = r.text(0, "FNIP");
            f.userName = r.text(0, "FNM");
        }
    }
    const QString year = ctx.option(QStringLiteral("--year")), nopel = ctx.option(QStringLiteral("--nopel")),
                  kec = ctx.option(QStringLiteral("--kec"));
    if (!year.isEmpty() || !nopel.isEmpty() || !kec.isEmpty()) {
        f.terpilih = true;
        f.year = year.isEmpty() ? m.currentYear() : year;
        f.nopel = nopel;
        f.kec = kec;
        f.kel = ctx.option(QStringLiteral("--kel"));
        f.blok = ctx.option(QStringLiteral("--blok"));
        f.urutFrom = ctx.option(QStringLiteral("--urut"));
        f.urutTo = ctx.option(QStringLiteral("--urut-to"));
    }
    return f;
}

int cmdProcess(CliContext &ctx)
{
    IBMaster &m = ctx.master();
    TransferRun::Options o;
    o.filter = filterFromOptions(ctx, m);
    o.year = o.filter.terpilih ? o.filter.year : m.currentYear();
    o.nilai = ctx.flag(QStringLiteral("--value"));
    o.langsungSppt = ctx.flag(QStringLiteral("--assess"));
    const QString pdf = ctx.option(QStringLiteral("--print"));
    o.langsungCetak = !pdf.isEmpty();

    // The search comes first, as in the window: nothing listed, nothing to run.
    SelectionFilter searched = o.filter;
    // With "Langsung SPPT" the run also bills what an earlier run transferred without a bill.
    if (!o.langsungSppt &&
        m.transfer().select(buildSelection(searched, SelectionPurpose::GridAndRun, m.currentYear())).isEmpty()) {
        ctx.sink.log(QStringLiteral("Data tidak ditemukan..."));
        return 0;
    }
    if (o.langsungCetak) {
        // As the window's search does: the printing lists the objects found now, before the
        // run marks them.
        SelectionFilter pf = o.filter;
        m.IBTetap = buildSelection(pf, SelectionPurpose::PrintSelection, m.currentYear());
        m.openIBTetap();
    }
    TransferRun run(m, ctx.sink);
    const TransferRun::Result result = run.run(o);
    if (result.nothingToDo)
        return 0;
    ctx.sink.log(QStringLiteral("Objek diproses: %1, baris: %2").arg(result.nops.size()).arg(result.rows));
    if (o.langsungSppt) {
        // What the assessment left in the national schema for the processed objects.
        int bills = 0;
        double payable = 0;
        const QString billYear = o.filter.terpilih ? o.filter.year.trimmed() : QString();
        // Objects an earlier run left without a bill are billed by this one, and counted.
        for (const QString &nop : result.nops + result.billedEarlier) {
            Statement st{QStringLiteral("SELECT THN_PAJAK_SPPT, PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT"),
                         QStringLiteral("WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 "
                                        "AND KD_BLOK=:P05 AND NO_URUT=:P06 AND KD_JNS_OP=:P07")};
            st.bind(":P01", nop.mid(0, 2)).bind(":P02", nop.mid(2, 2)).bind(":P03", nop.mid(4, 3)).bind(":P04", nop.mid(7, 3));
            st.bind(":P05", nop.mid(10, 3)).bind(":P06", nop.mid(13, 4)).bind(":P07", nop.mid(17, 1));
            const Rows r = m.dbOra().select(st);
            for (int i = 0; i < r.size(); ++i) {
                if (!billYear.isEmpty() ? r.text(i, "THN_PAJAK_SPPT") != billYear
                                        : r.text(i, "THN_PAJAK_SPPT") <= m.currentYear())
                    continue;
                ++bills;
                payable += r.number(i, "PBB_YG_HARUS_DIBAYAR_SPPT");
            }
        }
        ctx.sink.log(QStringLiteral("SPPT ditulis: %1, jumlah harus dibayar: Rp %2")
                         .arg(bills)
                         .arg(AppLocale::instance().groupedNumber(payable, 0)));
    }
    if (result.openPrinting)
        return printProcessedBills(ctx, o.filter, pdf);
    return 0;
}

int cmdCheck(CliContext &ctx)
{
    IBMaster &m = ctx.master();
    QString year = ctx.option(QStringLiteral("--year"));
    // The list the check walks: the pending staged rows of that year, as a search with
    // "TERPILIH" and the year would show them.
    SelectionFilter f;
    f.terpilih = true;
    f.year = year.trimmed().isEmpty() || year.trimmed() == QLatin1String("-") ? m.currentYear() : year.trimmed();
    const Rows list = m.transfer().select(buildSelection(f, SelectionPurpose::GridAndRun, m.currentYear()));
    const int marked = ProcessedCheck(m, ctx.sink).run(list, year);
    ctx.sink.log(QStringLiteral("Tahun %1: %2 objek ditandai").arg(year).arg(marked));
    return 0;
}

} // namespace pbb
