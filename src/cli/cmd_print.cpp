/*
 * Prints one year's bills, or those of a selection made after a run, to a PDF file or a named
 * printer. cmdPrint turns the options into a print choice and a bill filter, PrintRowsRun gathers
 * the print rows, and render loads the template and draws the pages while driving the sink's
 * gauge. When no row is found, nothingPrinted reports it and the exit code is 1.
 */
#include "cli.h"

#include "errors.h"
#include "ibmaster.h"
#include "printoutput.h"
#include "printrows.h"
#include "printselection.h"
#include "reportrenderer.h"
#include "selectionlist.h"

#include <QFileInfo>

namespace pbb {

namespace {

// Where the print rows go: a PDF file or a named printer.
struct Output
{
    // cmdPrint sets exactly one of the two; render writes the PDF when pdf is not empty and
    // otherwise prints to printer.
    QString pdf;
    QString printer;
};

int render(CliContext &ctx, IBMaster &m, const PrintRowsResult &result, const PrintChoice &choice,
           const Output &out)
{
    // The template depends on the print folder, the choice and the number of rows.
    ReportRenderer renderer(loadPrintTemplate(m.PrintFolder, choice, result.count()));
    // The pages are a phase of their own: a large print renders for a while after its rows.
    ctx.sink.status(QStringLiteral("Halaman"));
    renderer.setPageProgress([&ctx](int done, int total) {
        // The range is set on the first page, when the total is known, so a print of 40 pages runs
        // the gauge from 0 to 40.
        if (done == 1)
            ctx.sink.gaugeRange(0, total);
        ctx.sink.gaugePosition(done);
    });
    if (!out.pdf.isEmpty()) {
        const int pages = renderer.renderToPdf(result.rows, out.pdf, QStringLiteral("SPPT"));
        ctx.sink.log(
            QStringLiteral("PDF : %1 (%2 halaman)").arg(QFileInfo(out.pdf).absoluteFilePath()).arg(pages));
    } else {
        const int pages = renderer.printTo(result.rows, out.printer);
        ctx.sink.log(QStringLiteral("Printer : %1 (%2 halaman)").arg(out.printer).arg(pages));
    }
    // Template warnings are logged only after the pages are out and do not change the exit code.
    for (const QString &w : renderer.warnings())
        ctx.sink.log(QStringLiteral("Peringatan template: ") + w);
    return 0;
}

} // namespace

namespace {

int cmdPrint(CliContext &ctx)
{
    const QString year = ctx.option(QStringLiteral("--year")).trimmed();
    if (year.isEmpty())
        throw UsageError(QStringLiteral("--year wajib diisi"));
    Output out{ctx.option(QStringLiteral("--pdf")), ctx.option(QStringLiteral("--printer"))};
    // Refuses both and neither alike: both given makes the two flags true and equal, neither given
    // makes them false and equal.
    if (ctx.flag(QStringLiteral("--pdf")) == ctx.flag(QStringLiteral("--printer")))
        throw UsageError(QStringLiteral("pilih salah satu, --pdf FILE atau --printer NAMA"));

    PrintChoice choice;
    const QString option = ctx.option(QStringLiteral("--option")).trimmed().toUpper();
    if (!option.isEmpty())
        choice.option = option;
    const QString paper = ctx.option(QStringLiteral("--paper")).trimmed();
    // "--paper 2" becomes "Model 2"; without the option the choice keeps its own paper model.
    if (!paper.isEmpty())
        choice.paperModel = QStringLiteral("Model ") + paper;
    const QString height = ctx.option(QStringLiteral("--height")).trimmed();
    if (!height.isEmpty()) {
        choice.setSize = true;
        // A comma is read as the decimal point, so "7,5" becomes 7.5 mm; the parser has already
        // checked that the value is a positive number.
        choice.rowHeightMm = QString(height).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    }

    BillFilter f;
    f.year = year;
    f.kec = ctx.option(QStringLiteral("--kec"));
    f.kel = ctx.option(QStringLiteral("--kel"));
    f.blok = ctx.option(QStringLiteral("--blok"));
    f.urut1 = ctx.option(QStringLiteral("--urut"));
    f.urut2 = ctx.option(QStringLiteral("--urut-to"));
    // One serial alone is a range of one.
    if (!f.urut1.trimmed().isEmpty() && f.urut2.trimmed().isEmpty())
        f.urut2 = f.urut1;
    QString books = ctx.option(QStringLiteral("--book")).trimmed();
    // Without --book every book from 1 to 5 is printed.
    if (books.isEmpty())
        books = QStringLiteral("1,2,3,4,5");

    IBMaster &m = ctx.master();
    PrintRowsOptions options;
    options.option = choice.option;
    // The print date is the server's date, not the local clock.
    options.printDate = m.ServerDate.date();
    PrintRowsRun run(m, ctx.sink);
    const PrintRowsResult result = run.byFilter(f, books, options);
    // No matching row: render is never called, so nothing is written and the exit code is 1.
    if (!result.found)
        return nothingPrinted(ctx, out.pdf.isEmpty() ? out.printer : out.pdf);
    return render(ctx, m, result, choice, out);
}

} // namespace

int nothingPrinted(CliContext &ctx, const QString &target)
{
    ctx.sink.message(QStringLiteral("Tidak ada yang dicetak: %1 tidak ditulis").arg(target),
                     RunSink::MessageKind::Critical);
    return 1;
}

int printProcessedBills(CliContext &ctx, const PrintSelection &selection, const QString &pdfPath)
{
    IBMaster &m = ctx.master();
    // What the printing window does when it opens after a run: the bills of the objects found,
    // then "Proses &Import !!!" and "&Cetak" with the first template.
    SelectionList list;
    loadOpeningSelection(m, selection, ctx.sink, list);
    PrintRowsOptions options;
    options.printDate = m.ServerDate.date();
    PrintRowsRun run(m, ctx.sink);
    const PrintRowsResult result = run.bySelection(list.rows(), options);
    if (!result.found)
        return nothingPrinted(ctx, pdfPath);
    // The output has no printer name, so render always writes the PDF at pdfPath.
    return render(ctx, m, result, PrintChoice{}, Output{pdfPath, {}});
}

const CliCommandSpec &printCommand()
{
    // The help marks --year as required, but the parser does not enforce it; cmdPrint throws
    // UsageError when the year is empty.
    static const CliCommandSpec spec{
        "print",
        "",
        0,
        "\"Cetak\" jendela Cetak Masal: SPPT satu tahun ke PDF atau printer",
        QList<CliOption>{{"year", CliValue::Year, "Y", "tahun pajak (wajib)"}} +
            objectFilterOptions(FilterLevels::SerialApart) +
            QList<CliOption>{
                {"book", CliValue::ChoiceList, "1,2,..", "buku (bawaan: 1,2,3,4,5)", nullptr, "1|2|3|4|5"},
                {"option", CliValue::Choice, "OPSI", "template: TUNGGAL, GANDA atau DEMO", nullptr,
                 "TUNGGAL|GANDA|DEMO"},
                {"paper", CliValue::Choice, "1|2", "model kertas", nullptr, "1|2"},
                {"height", CliValue::Millimetres, "MM", "\"Set Size\" dengan tinggi baris itu"},
                {"pdf", CliValue::Text, "OUT", "menulis PDF ke file itu"},
                {"printer", CliValue::Text, "NAMA", "mencetak ke printer itu"}},
        cmdPrint};
    return spec;
}

} // namespace pbb
