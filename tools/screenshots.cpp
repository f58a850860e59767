// Pictures of every window for the user guide, taken on a small demo office.
//
//   pbb-screenshots OUTPUT_FOLDER [WORK_FOLDER]
//
// Run it with QT_QPA_PLATFORM=offscreen (scripts/screenshots.sh does): it makes a demo office in
// WORK_FOLDER (a temporary folder when omitted), walks the survey batch through the windows as
// staff would (load and import the SPOP and LSPOP samples, transfer with valuation and bills,
// print, compare) and saves each window with QWidget::grab() as a PNG in OUTPUT_FOLDER. Message
// boxes are answered and written on stdout instead of shown.
#include "demooffice.h"
#include "designerwindow.h"
#include "errors.h"
#include "ibmaster.h"
#include "reportpreview.h"
#include "runsink.h"
#include "samplebookwriter.h"
#include "sheetload.h"
#include "tfimpspop.h"
#include "tfrmcetakmassal_ttp.h"
#include "tfrmcompare.h"
#include "tfrmekse_tetap.h"
#include "windowsink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

using namespace pbb;

namespace {

QTextStream out(stdout);

// Lets the event loop lay out and paint (and timers such as the designer's preview fire).
void settle(int ms = 300)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

QString g_output;

void save(QWidget *w, const QString &name)
{
    w->show();
    w->raise();
    settle();
    const QString path = g_output + QLatin1Char('/') + name;
    if (!w->grab().save(path))
        throw Error(QStringLiteral("cannot write ") + path);
    out << path << Qt::endl;
}

// The window's message boxes go to stdout; questions are answered yes.
void quiet(WindowSink &sink)
{
    sink.setMessageHandler([](const QString &text, RunSink::MessageKind) {
        out << "  [pesan] " << QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')) << Qt::endl;
    });
    sink.setAskHandler([](const QString &) { return true; });
}

class StdoutSink : public RunSink
{
public:
    void log(const QString &) override {}
};

// The first file of the demo folder matching a pattern (the samples carry next year's number).
QString demoFile(const QString &folder, const QString &pattern)
{
    const QStringList files = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        throw Error(QStringLiteral("no %1 in %2").arg(pattern, folder));
    return folder + QLatin1Char('/') + files.last();
}

// Runs `open` (which shows a modal dialog) and saves the dialog once it is up, then closes it.
void saveModal(const QString &name, const std::function<void()> &open)
{
    QTimer::singleShot(200, [name] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) {
            out << "  no dialog for " << name << Qt::endl;
            return;
        }
        save(dialog, name);
        dialog->close();
    });
    open();
}

// The first rows of an SPOP workbook with a land area that is no number, an impossible date,
// an empty name and a short district code.
void writeFlawedCopy(const QString &from, const QString &to)
{
    const SheetGrid grid = loadWorkbookGrid(from);
    QStringList headings;
    for (int c = 0; c < grid.columnCount(); ++c)
        headings << grid.cell(0, c);
    QVector<SampleRow> rows;
    for (int r = 1; r < std::min(grid.rowCount(), 9); ++r) {
        SampleRow row;
        for (int c = 0; c < grid.columnCount(); ++c)
            row << SampleCell(grid.cell(r, c));
        rows << row;
    }
    const auto set = [&rows](int row, const char *column, const QString &text) {
        if (row < rows.size())
            rows[row][SheetGrid::columnIndex(column)] = SampleCell(text);
    };
    set(2, "X", QStringLiteral("125 m2"));
    set(4, "AB", QStringLiteral("31/02/2026"));
    set(5, "O", QString());
    set(6, "G", QStringLiteral("10"));
    writeSampleBook(to, headings, rows);
}

int run(const QString &work)
{
    StdoutSink quietSink;
    DemoOptions demo;
    demo.iniPath = work + QStringLiteral("/pbb-import.ini");
    demo.objects = 400;
    demo.sampleObjects = 24;
    buildDemoOffice(demo, quietSink);

    // The tool's own file gives the "Last Update" stamp; the demo INI names everything else.
    IBMaster master(demo.iniPath, QCoreApplication::applicationFilePath(),
                    [](const QString &m) { out << "  [data] " << m << Qt::endl; });
    const QString next = QString::number(master.currentYear().toInt() + 1);

    // 1. The import window: the SPOP sample loaded and checked, then imported; then LSPOP.
    {
        TFImpSPOP w(master);
        quiet(w.sink());
        w.show();
        settle();
        QString chosen = demoFile(work, QStringLiteral("SPOP_*.xlsx"));
        w.setFileChooser([&chosen](QWidget *, const QString &) { return chosen; });
        w.setCategory(0);
        w.BtFileClick();
        save(&w, QStringLiteral("import.png"));

        // The check after the load, on a copy of the sample with the mistakes staff make.
        const QString clean = chosen;
        chosen = work + QStringLiteral("/SPOP_KOREKSI.xlsx");
        writeFlawedCopy(clean, chosen);
        w.setCategory(0);
        w.BtFileClick();
        save(&w, QStringLiteral("import-check.png"));

        chosen = clean;
        w.setCategory(0);
        w.BtFileClick();
        w.BtProsClick();
        chosen = demoFile(work, QStringLiteral("LSPOP_*.xlsx"));
        w.setCategory(1);
        w.BtFileClick();
        w.BtProsClick();
        save(&w, QStringLiteral("import-lspop.png"));
    }

    // 2. The executed-process window: the staged rows of next year, transferred with valuation
    //    and bills.
    {
        TFrmEkse_TETAP w(master);
        quiet(w.sink());
        w.setPrintingOpener([](QWidget *) {});
        w.show();
        settle();
        w.CheckBox1->click(); // "TERPILIH" with next year, as `process --year` does
        w.Edit6->setText(next);
        w.BtCariClick();
        w.cbNilai->setChecked(true);
        w.CheckBox2->setChecked(true);
        w.BtOkeClick();
        save(&w, QStringLiteral("executed-process.png"));
    }

    // 3. The printing window with next year's bills, its preview, the designer and the lookup.
    {
        TFrmCetakMassal_Ttp w(master);
        quiet(w.sink());
        std::unique_ptr<ReportPreviewWindow> preview;
        w.setPreviewOpener([&preview](const ReportTemplate &tpl, const ReportRows &rows) {
            preview = std::make_unique<ReportPreviewWindow>(tpl, rows);
        });
        QString designed;
        w.setDesignerOpener([&designed](const QString &path) { designed = path; });
        w.show();
        settle();
        // It opens on the objects the executed-process window found ("NOP TERPILIH !!!");
        // "Proses Import !!!" makes their bills into print rows.
        w.BtOkeXClick();
        save(&w, QStringLiteral("printing.png"));

        w.BtCetakClick();
        if (preview) {
            preview->resize(900, 1120);
            preview->fitPage();
            save(preview.get(), QStringLiteral("report-preview.png"));
            preview->close();
        }
        w.BtDesignClick();
        if (!designed.isEmpty()) {
            TemplateDesigner designer(designed, w.printList());
            designer.resize(1280, 820);
            designer.show();
            settle();
            designer.previewImage();
            save(&designer, QStringLiteral("template-designer.png"));
            designer.hide();
        }
        w.thn->setText(next);
        saveModal(QStringLiteral("lookup.png"), [&w] { w.lookup(w.kec); });
    }

    // 4. The comparison window: this year's bills beside last year's (next year's are all new
    //    objects in the demo, so this pair shows matches and differences).
    {
        TFrmCompare w(master, nullptr);
        quiet(w.sink());
        w.show();
        settle();
        w.findChild<QLineEdit *>(QStringLiteral("thn1"))->setText(master.currentYear());
        w.findChild<QLineEdit *>(QStringLiteral("thn2"))
            ->setText(QString::number(master.currentYear().toInt() - 1));
        w.findChild<QCheckBox *>(QStringLiteral("CheckBox5"))->setChecked(true);
        w.BtFileClick();
        save(&w, QStringLiteral("compare.png"));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: pbb-screenshots OUTPUT_FOLDER [WORK_FOLDER]\n");
        return 2;
    }
    g_output = QDir(args.at(1)).absolutePath();
    QDir().mkpath(g_output);
    QTemporaryDir temp;
    const QString work =
        args.size() > 2 ? QDir(args.at(2)).absolutePath() : temp.path() + QStringLiteral("/demo");
    QDir().mkpath(work);
    try {
        return run(work);
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
