#include "cli.h"

#include "applocale.h"
#include "errors.h"
#include "ibmaster.h"
#include "lookups.h"
#include "nop.h"
#include "penetapan.h"
#include "printselection.h"
#include "processedcheck.h"
#include "transferrun.h"

#include <QSet>

namespace pbb {

namespace {

/// The filter controls as the options set them, exactly as the window's user would.
SelectionFilter filterFromOptions(CliContext &ctx, IBMaster &m)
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
        if (const std::optional<StaffMember> staff = findStaff(m, user)) {
            f.nip = staff->nip;
            f.userName = staff->name;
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
        selectStaged(m.transfer(), searched, SelectionPurpose::GridAndRun, m.currentYear()).isEmpty()) {
        ctx.sink.log(QStringLiteral("Data tidak ditemukan..."));
        return o.langsungCetak ? nothingPrinted(ctx, pdf) : 0;
    }
    PrintSelection printed{.fromExecuted = true, .staged = {}};
    if (o.langsungCetak) {
        // As the window's search does: the printing lists the objects found now, before the
        // run marks them.
        SelectionFilter pf = o.filter;
        printed.staged = selectStaged(m.transfer(), pf, SelectionPurpose::PrintSelection, m.currentYear());
    }
    // The allowance the bills subtract, read as the executed-process window reads it when it opens.
    LoadNjoptkp(m);
    TransferRun run(m, ctx.sink);
    // The bills this run wrote (object and bill year), once each: a paid bill is never rewritten
    // and so never counted.
    QList<StagedBillRow> written;
    QSet<QString> writtenKeys;
    run.assess = [&](IBMaster &im, const TransferRun::RowRef &row, const QString &year, const QString &nop,
                     const QString &prev, RunSink &sink) {
        const StagedBillRow bill = StagedBillRow::fromRow(row.rows, row.index);
        if (Input_SPPT(im, bill, year, nop, prev, sink) && !writtenKeys.contains(nop + bill.thnPajakSppt)) {
            writtenKeys.insert(nop + bill.thnPajakSppt);
            written << bill;
        }
    };
    const TransferRun::Result result = run.run(o);
    if (result.nothingToDo)
        return o.langsungCetak ? nothingPrinted(ctx, pdf) : 0;
    ctx.sink.log(QStringLiteral("Objek diproses: %1, baris: %2").arg(result.nops.size()).arg(result.rows));
    if (o.langsungSppt) {
        double payable = 0;
        for (const StagedBillRow &b : written) {
            Statement st{QStringLiteral("SELECT PBB_YG_HARUS_DIBAYAR_SPPT FROM PBB.SPPT"),
                         QStringLiteral("WHERE ") + Nop::tableOrderKey() +
                             QStringLiteral(" AND THN_PAJAK_SPPT=:P08")};
            b.nop(m.kdPropinsi(), m.kdDati2()).bindTableOrder(st);
            st.bind(":P08", b.thnPajakSppt);
            const Rows r = m.dbOra().select(st);
            if (!r.isEmpty())
                payable += r.number(0, "PBB_YG_HARUS_DIBAYAR_SPPT");
        }
        ctx.sink.log(QStringLiteral("SPPT ditulis: %1, jumlah harus dibayar: Rp %2")
                         .arg(written.size())
                         .arg(AppLocale::instance().groupedNumber(payable, 0)));
    }
    if (result.openPrinting)
        return printProcessedBills(ctx, printed, pdf);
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
    f.year =
        year.trimmed().isEmpty() || year.trimmed() == QLatin1String("-") ? m.currentYear() : year.trimmed();
    const Rows list = selectStaged(m.transfer(), f, SelectionPurpose::GridAndRun, m.currentYear());
    const int marked = ProcessedCheck(m, ctx.sink).run(list, year);
    ctx.sink.log(QStringLiteral("Tahun %1: %2 objek ditandai").arg(year).arg(marked));
    return 0;
}

} // namespace

const CliCommandSpec &processCommand()
{
    static const CliCommandSpec spec{
        "process",
        "",
        0,
        "\"Proses\" jendela Executed Proccess: data SPOP/LSPOP ke database induk dan nasional",
        QList<CliOption>{{"year", CliValue::Year, "Y", "TAHUN pajak (TERPILIH; bawaan: tahun ini)"}} +
            objectFilterOptions(FilterLevels::Chained) +
            QList<CliOption>{
                {"nopel", CliValue::Text, "N", "bagian no. pelayanan (TERPILIH)"},
                {"done", CliValue::Flag, "", "\"SPPT sdh Jadi\""},
                {"all", CliValue::Flag, "", "\"Awal\""},
                {"from", CliValue::Date, "D", "tanggal input dari (format pengaturan atau yyyy-mm-dd)"},
                {"to", CliValue::Date, "D", "tanggal input sampai"},
                {"user", CliValue::Text, "IDUSER", "hanya data yang di-input user itu"},
                {"value", CliValue::Flag, "", "\"Penilaian\""},
                {"assess", CliValue::Flag, "", "\"Langsung SPPT (Penetapan)\""},
                {"print", CliValue::Text, "PDF", "\"Langsung Cetak\" ke file PDF itu"}},
        cmdProcess};
    return spec;
}

const CliCommandSpec &checkCommand()
{
    static const CliCommandSpec spec{
        "check",
        "",
        0,
        "\"Cek Double Proses !!!\" untuk satu tahun",
        {{"year", CliValue::YearOrDash, "Y", "\"Cek Utk Tahun\" (- atau bawaan: tahun ini)"}},
        cmdCheck};
    return spec;
}

} // namespace pbb
