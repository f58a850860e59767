#include "cli.h"

#include <QBuffer>
#include <QTest>

using namespace pbb;

namespace {

/// A print's two phases as the run reports them: rows with a log line each, then pages.
void printPhases(RunSink &sink, int rows, int pages)
{
    sink.status(QStringLiteral("Baris"));
    sink.gaugeRange(0, rows);
    for (int i = 1; i <= rows; ++i) {
        sink.log(QStringLiteral("No. %1 ===> Proses...").arg(i));
        sink.gaugePosition(i);
    }
    sink.log(QStringLiteral("Jumlah Data : %1 Data.").arg(rows));
    sink.status(QStringLiteral("Halaman"));
    for (int p = 1; p <= pages; ++p) {
        if (p == 1)
            sink.gaugeRange(0, pages);
        sink.gaugePosition(p);
    }
    sink.log(QStringLiteral("PDF : out.pdf (%1 halaman)").arg(pages));
}

/// What a sink wrote to its two streams.
struct Streams
{
    QBuffer out, err;
    Streams()
    {
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
    }
};

} // namespace

class TestConsoleSink : public QObject
{
    Q_OBJECT

private slots:
    // To a file or a pipe every row keeps its line and no bar is drawn.
    void pipeKeepsEveryLine()
    {
        Streams io;
        QBuffer &out = io.out, &err = io.err;
        {
            ConsoleSink sink(&out, &err, false);
            printPhases(sink, 300, 4);
            sink.message(QStringLiteral("Data tidak ditemukan..."), RunSink::MessageKind::Warning);
        }
        const QStringList lines = QString::fromUtf8(out.data()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 302);
        QCOMPARE(lines.first(), QStringLiteral("No. 1 ===> Proses..."));
        QCOMPARE(lines.at(299), QStringLiteral("No. 300 ===> Proses..."));
        QCOMPARE(lines.last(), QStringLiteral("PDF : out.pdf (4 halaman)"));
        QVERIFY(!out.data().contains('\r') && !out.data().contains('['));
        QCOMPARE(err.data(), QByteArray("Data tidak ditemukan...\n"));
    }

    // On a terminal each phase ends as one finished bar on its own line; the per-row lines are
    // folded into the bar, the lines between phases and the messages still print.
    void terminalShowsOneBarPerPhase()
    {
        Streams io;
        QBuffer &out = io.out, &err = io.err;
        {
            ConsoleSink sink(&out, &err, true);
            printPhases(sink, 300, 4);
            sink.message(QStringLiteral("Selesai"), RunSink::MessageKind::Information);
        }
        const QString text = QString::fromUtf8(out.data());
        QVERIFY(!text.contains(QStringLiteral("No. 1 ===> Proses...\n")));
        // What stays on the screen: every line up to its last carriage return, minus the erase.
        QStringList screen;
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QString shown = line.mid(line.lastIndexOf(QLatin1Char('\r')) + 1);
            shown.remove(QStringLiteral("\033[K"));
            if (!shown.isEmpty())
                screen << shown;
        }
        QCOMPARE(screen.size(), 5);
        QVERIFY2(screen.at(0).startsWith(QStringLiteral("[##############################] 100% 300/300")),
                 qPrintable(screen.at(0)));
        QCOMPARE(screen.at(1), QStringLiteral("Jumlah Data : 300 Data."));
        QVERIFY2(screen.at(2).contains(QStringLiteral("100% 4/4 Halaman")), qPrintable(screen.at(2)));
        QCOMPARE(screen.at(3), QStringLiteral("PDF : out.pdf (4 halaman)"));
        QCOMPARE(screen.at(4), QStringLiteral("Selesai"));
        // The bar is redrawn when its percentage moves, not once per row.
        QVERIFY(text.count(QLatin1Char('\r')) <= 120);
        QVERIFY(err.data().isEmpty());
    }

    // A warning in the middle of a phase is printed on its own line and the bar comes back.
    void messageDuringPhaseIsNotLost()
    {
        Streams io;
        QBuffer &out = io.out, &err = io.err;
        ConsoleSink sink(&out, &err, true);
        sink.gaugeRange(0, 10);
        sink.gaugePosition(3);
        sink.message(QStringLiteral("NOP ganda"), RunSink::MessageKind::Warning);
        sink.log(QStringLiteral("No. 4 ===> Proses..."));
        QCOMPARE(err.data(), QByteArray("NOP ganda\n"));
        QVERIFY(out.data().endsWith(QByteArray("30% 3/10")));
        QVERIFY(!out.data().contains("No. 4"));
    }

    // A run that stops before its gauge is full: the bar stays where it stopped and the lines
    // logged after its last step (the reason) are printed, in order.
    void stoppedPhaseShowsWhyItStopped()
    {
        Streams io;
        QBuffer &out = io.out, &err = io.err;
        {
            ConsoleSink sink(&out, &err, true);
            sink.gaugeRange(0, 10);
            for (int i = 1; i <= 4; ++i) {
                sink.log(QStringLiteral("No. %1 ===> Proses...").arg(i));
                sink.gaugePosition(i);
            }
            sink.log(QStringLiteral("No. 5 ===> Proses..."));
            sink.log(QStringLiteral("Proses berhenti di baris 5"));
        }
        const QString text = QString::fromUtf8(out.data());
        QVERIFY(!text.contains(QStringLiteral("No. 3 ===> Proses...\n")));
        QVERIFY2(text.endsWith(QStringLiteral("40% 4/10 No. 4 ===> Proses...\nNo. 5 ===> Proses...\n"
                                              "Proses berhenti di baris 5\n")),
                 qPrintable(text.right(120)));
    }
};

QTEST_GUILESS_MAIN(TestConsoleSink)
#include "test_consolesink.moc"
