// The windows against the command line on the same work: an SPOP workbook loaded and imported
// (the import window's "Load File" and "Proses" against `import SPOP`), and the staged rows
// pushed on (the executed-process window's "Cari" and "Proses" against `process`). Each side
// gets a fresh office with the same content; the windows run offscreen, shown, with their
// message boxes answered. The command line runs in this process with its output discarded, so
// both sides pay for the same work and no program start. The anchor is the command line: the
// window's time is printed as a ratio of it.
//
// Usage: bench_windows [SPOP_ROWS [STAGED_ROWS]]   (default 300 and 347)
#include "cli.h"
#include "ibmaster.h"
#include "importruns.h"
#include "sheetrows.h"
#include "testenv.h"
#include "tfimpspop.h"
#include "tfrmekse_tetap.h"
#include "windowsink.h"
#include "xlsxfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

#include <cstdio>
#include <unistd.h>

using namespace pbb;
using namespace pbb::test;

namespace {

QString serial(int i)
{
    return QStringLiteral("%1").arg(i % 9000 + 1, 4, 10, QLatin1Char('0'));
}

QString block(int i)
{
    return QStringLiteral("%1").arg(i / 9000 + 1, 3, 10, QLatin1Char('0'));
}

QString spopWorkbook(const QString &dir, const QString &year, int rows)
{
    FixtureSheet s;
    s.rows << spopHeading();
    for (int i = 0; i < rows; ++i)
        s.rows << spopRow(year, "010", "002", block(i), serial(i), "0",
                          QStringLiteral("WAJIB PAJAK %1").arg(i));
    const QString path = dir + QStringLiteral("/spop.xlsx");
    if (!writeFixture(path, s))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void stage(TestEnv &env, const QString &year, int rows)
{
    QList<Cells> cells;
    for (int i = 0; i < rows; ++i)
        cells << withCells(spopKeyCells(year, serial(i), QStringLiteral("BUDI")), {{"I", block(i)}});
    stageCells(env, ImportCategory::Spop, cells);
}

/// The command line in this process, its stdout sent nowhere; returns ms.
// Both sides on databases as `setup` leaves them: forced writes on.
TestEnv::Options officeSetting()
{
    TestEnv::Options o;
    o.forcedWrites = true;
    return o;
}

qint64 timeCli(TestEnv &env, const QStringList &args)
{
    env.closeMaster();
    fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    FILE *sinkFile = freopen("/dev/null", "w", stdout);
    Q_UNUSED(sinkFile);
    QElapsedTimer t;
    t.start();
    const int code =
        runCli(QStringList{QStringLiteral("--config"), env.iniPath()} + args, env.executablePath());
    const qint64 ms = t.elapsed();
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    if (code != 0)
        qFatal("command line ended with %d", code);
    return ms;
}

void quiet(WindowSink &sink)
{
    sink.setMessageHandler([](const QString &, RunSink::MessageKind) {});
    sink.setAskHandler([](const QString &) { return true; });
}

qint64 timeImportWindow(TestEnv &env, const QString &book)
{
    TFImpSPOP w(env.master());
    quiet(w.sink());
    w.setFileChooser([book](QWidget *, const QString &) { return book; });
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qFatal("window not shown");
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BtFile")), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("BtPros")), Qt::LeftButton);
    return t.elapsed();
}

qint64 timeProcessWindow(TestEnv &env)
{
    TFrmEkse_TETAP w(env.master());
    quiet(w.sink());
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        qFatal("window not shown");
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w.BtCari, Qt::LeftButton);
    QTest::mouseClick(w.BtOke, Qt::LeftButton);
    return t.elapsed();
}

int staged(TestEnv &env, const char *where)
{
    return env.master()
        .transfer()
        .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP WHERE ") + QLatin1String(where)})
        .toInt();
}

void report(QTextStream &out, const char *what, int rows, qint64 cli, qint64 window)
{
    out << what << ": " << rows << " rows; command line " << cli << " ms, window " << window
        << " ms, window / command line "
        << QString::number(double(window) / double(qMax<qint64>(cli, 1)), 'f', 2) << '\n';
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const int spopRows = a.size() > 1 ? a.at(1).toInt() : 300;
    const int stagedRows = a.size() > 2 ? a.at(2).toInt() : 347;
    QTextStream out(stdout);

    {
        TestEnv cliEnv(officeSetting()), windowEnv(officeSetting());
        const QString year = cliEnv.master().currentYear();
        const QString book = spopWorkbook(cliEnv.dir(), year, spopRows);
        const qint64 cli = timeCli(cliEnv, {QStringLiteral("import"), QStringLiteral("SPOP"), book});
        const qint64 window = timeImportWindow(windowEnv, book);
        if (staged(cliEnv, "1=1") != spopRows || staged(windowEnv, "1=1") != spopRows)
            qFatal("the two sides staged %d and %d rows", staged(cliEnv, "1=1"), staged(windowEnv, "1=1"));
        report(out, "SPOP import", spopRows, cli, window);
    }
    {
        TestEnv cliEnv(officeSetting()), windowEnv(officeSetting());
        // Rows of next year: the search without "TERPILIH" lists them, as `process` does.
        const QString year = QString::number(cliEnv.master().currentYear().toInt() + 1);
        stage(cliEnv, year, stagedRows);
        stage(windowEnv, year, stagedRows);
        const qint64 cli = timeCli(cliEnv, {QStringLiteral("process")});
        const qint64 window = timeProcessWindow(windowEnv);
        if (staged(cliEnv, "FUPD=1") != stagedRows || staged(windowEnv, "FUPD=1") != stagedRows)
            qFatal("the two sides transferred %d and %d rows", staged(cliEnv, "FUPD=1"),
                   staged(windowEnv, "FUPD=1"));
        report(out, "transfer", stagedRows, cli, window);
    }
    return 0;
}
