// Prints synthetic bills to PDF with the default single-bill template and reports pages per
// second. Usage: bench_print_pdf [BILLS] [TEMPLATE.FR3] [--set-size] [--keep OUT.pdf]
// --set-size prints a continuous form: one page of 200 mm per bill ("Set Size").

#include "reportfiles.h"
#include "reportrenderer.h"
#include "reportspecimen.h"
#include "reporttemplate.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

using namespace pbb;

int main(int argc, char **argv)
{
    // Without a display platform the QGuiApplication could not start on a machine with no screen;
    // offscreen is chosen only when the environment names none, so a caller's own choice stands.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int bills = 2000;
    QString templatePath = reportBuiltInTemplatePath(QStringLiteral("SPPT_1_A.FR3"));
    QString keep;
    bool setSize = false;
    const QStringList args = app.arguments().mid(1);
    // Each argument is tried as --keep, then --set-size, then a positive count; anything else,
    // including "0" or a negative number, becomes the template path. A later count or path
    // replaces an earlier one, and a --keep with nothing after it is taken as the template path.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--keep") && i + 1 < args.size())
            keep = args.at(++i);
        else if (args.at(i) == QLatin1String("--set-size"))
            setSize = true;
        else if (args.at(i).toInt() > 0)
            bills = args.at(i).toInt();
        else
            templatePath = args.at(i);
    }

    QElapsedTimer clock;
    clock.start();
    ReportRows rows;
    rows.reserve(bills);
    for (int i = 1; i <= bills; ++i)
        rows << reportSpecimenRow(i);
    // restart returns the time so far and starts again, so rowsMs holds only the making of the
    // specimen rows and loadMs only the template load and renderer setup.
    const qint64 rowsMs = clock.restart();

    try {
        ReportTemplate tpl = ReportTemplate::load(templatePath);
        // With --set-size the first page is made tall enough for every bill, from the default row
        // height and the bill count, so the whole run prints on one page.
        if (setSize)
            tpl.setFirstPageHeight(reportSetSizeHeight(reportDefaultRowHeightMm, bills));
        ReportRenderer renderer(tpl);
        const qint64 loadMs = clock.restart();
        QTemporaryDir dir;
        // Without --keep the PDF goes into a temporary folder that is removed when dir leaves
        // scope at the end of the try block, after its size is printed.
        const QString pdf = keep.isEmpty() ? dir.path() + QStringLiteral("/bench.pdf") : keep;
        const std::clock_t cpuStart = std::clock();
        const int pages = renderer.renderToPdf(rows, pdf);
        // Both times are floored at one millisecond so the rates below never divide by zero;
        // std::clock counts processor time, so a gap between the two rates shows time spent
        // waiting.
        const qint64 renderMs = qMax<qint64>(1, clock.elapsed());
        const double cpuMs = qMax(1.0, double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
        std::printf("template         %s\n", qPrintable(templatePath));
        std::printf("bills            %d%s\n", bills, setSize ? " (Set Size: one page)" : "");
        std::printf("pages            %d\n", pages);
        std::printf("print rows       %lld ms\n", static_cast<long long>(rowsMs));
        std::printf("template load    %lld ms\n", static_cast<long long>(loadMs));
        std::printf("rows to PDF      %lld ms\n", static_cast<long long>(renderMs));
        std::printf("rows to PDF, CPU %.0f ms\n", cpuMs);
        std::printf("pages per second %.1f (%.1f per CPU second)\n", pages * 1000.0 / renderMs,
                    pages * 1000.0 / cpuMs);
        std::printf("bills per second %.1f\n", bills * 1000.0 / renderMs);
        std::printf("PDF size         %.1f MB\n", QFileInfo(pdf).size() / 1048576.0);
        for (const QString &w : renderer.warnings())
            std::printf("warning          %s\n", qPrintable(w));
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
