#include "cli.h"

#include "errors.h"
#include "ibmaster.h"
#include "printoutput.h"
#include "printrows.h"
#include "reportrenderer.h"
#include "selection.h"
#include "selectionlist.h"

#include <QFileInfo>

namespace pbb {

namespace {

// Where the print rows go: a PDF file or a named printer.
struct Output
{
    QString pdf;
    QString printer;
};

int render(CliContext &ctx, IBMaster &m, const PrintRowsResult &result, const PrintChoice &choice,
           const Output &out)
{
    ReportRenderer renderer(loadPrintTemplate(m.PrintFolder, choice, result.count()));
    if (!out.pdf.isEmpty()) {
        const int pages = renderer.renderToPdf(result.rows, out.pdf, QStringLiteral("SPPT"));
        ctx.sink.log(
            QStringLiteral("PDF : %1 (%2 halaman)").arg(QFileInfo(out.pdf).absoluteFilePath()).arg(pages));
    } else {
        const int pages = renderer.printTo(result.rows, out.printer);
        ctx.sink.log(QStringLiteral("Printer : %1 (%2 halaman)").arg(out.printer).arg(pages));
    }
    for (const QString &w : renderer.warnings())
        ctx.sink.log(QStringLiteral("Peringatan template: ") + w);
    return 0;
}

} // namespace

int cmdPrint(CliContext &ctx)
{
    const QString year = ctx.option(QStringLiteral("--year")).trimmed();
    if (year.isEmpty())
        throw InputError(QStringLiteral("print: --year wajib diisi"));
    Output out{ctx.option(QStringLiteral("--pdf")), ctx.option(QStringLiteral("--printer"))};
    if (out.pdf.isEmpty() == out.printer.isEmpty())
        throw InputError(QStringLiteral("print: pilih salah satu, --pdf FILE atau --printer NAMA"));

    PrintChoice choice;
    const QString option = ctx.option(QStringLiteral("--option")).trimmed().toUpper();
    if (!option.isEmpty()) {
        if (option != QLatin1String("TUNGGAL") && option != QLatin1String("GANDA") &&
            option != QLatin1String("DEMO"))
            throw InputError(QStringLiteral("print: --option harus TUNGGAL, GANDA atau DEMO"));
        choice.option = option;
    }
    const QString paper = ctx.option(QStringLiteral("--paper")).trimmed();
    if (!paper.isEmpty()) {
        if (paper != QLatin1String("1") && paper != QLatin1String("2"))
            throw InputError(QStringLiteral("print: --paper harus 1 atau 2"));
        choice.paperModel = QStringLiteral("Model ") + paper;
    }
    const QString height = ctx.option(QStringLiteral("--height")).trimmed();
    if (!height.isEmpty()) {
        bool ok = false;
        const double mm = QString(height).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || mm <= 0)
            throw InputError(QStringLiteral("print: --height harus tinggi dalam mm"));
        choice.setSize = true;
        choice.rowHeightMm = mm;
    }

    BillFilter f;
    f.year = year;
    f.kec = ctx.option(QStringLiteral("--kec")).toUpper();
    f.kel = ctx.option(QStringLiteral("--kel")).toUpper();
    f.blok = ctx.option(QStringLiteral("--blok")).toUpper();
    f.urut1 = ctx.option(QStringLiteral("--urut")).toUpper();
    f.urut2 = ctx.option(QStringLiteral("--urut-to")).toUpper();
    // One serial alone is a range of one.
    if (!f.urut1.trimmed().isEmpty() && f.urut2.trimmed().isEmpty())
        f.urut2 = f.urut1;
    QString books = ctx.option(QStringLiteral("--book")).trimmed();
    if (books.isEmpty())
        books = QStringLiteral("1,2,3,4,5");

    IBMaster &m = ctx.master();
    PrintRowsOptions options;
    options.option = choice.option;
    options.printDate = m.ServerDate.date();
    PrintRowsRun run(m, ctx.sink);
    const PrintRowsResult result = run.byFilter(f, books, options);
    if (!result.found)
        return 0;
    return render(ctx, m, result, choice, out);
}

int printProcessedBills(CliContext &ctx, const SelectionFilter &filter, const QString &pdfPath)
{
    IBMaster &m = ctx.master();
    if (!m.IBTetapOpen) {
        SelectionFilter f = filter;
        m.IBTetap = buildSelection(f, SelectionPurpose::PrintSelection, m.currentYear());
        m.openIBTetap();
    }
    // What the printing window does when it opens after a run: the bills of the objects found,
    // then "Proses &Import !!!" and "&Cetak" with the first template.
    SelectionList list;
    loadOpeningSelection(m, ctx.sink, list);
    PrintRowsOptions options;
    options.printDate = m.ServerDate.date();
    PrintRowsRun run(m, ctx.sink);
    const PrintRowsResult result = run.bySelection(list.rows(), options);
    if (!result.found)
        return 0;
    return render(ctx, m, result, PrintChoice{}, Output{pdfPath, {}});
}

} // namespace pbb
