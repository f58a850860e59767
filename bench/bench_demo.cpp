// The demo office of `setup --demo` built into a fresh folder: ten thousand objects by default,
// or the count given as the first argument. Prints each step's time as it is logged, the whole
// build and the second run on the same folder, which must add nothing.

#include "demooffice.h"
#include "runsink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace pbb;

namespace {

class TimedSink : public RunSink
{
public:
    explicit TimedSink(QTextStream &out) : m_out(out) { m_timer.start(); }
    void log(const QString &line) override
    {
        m_out << QStringLiteral("%1 ms  ").arg(m_timer.elapsed(), 7) << line << '\n';
        m_out.flush();
    }

private:
    QTextStream &m_out;
    QElapsedTimer m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int objects = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    DemoOptions options;
    options.iniPath = dir.path() + QStringLiteral("/pbb-import.ini");
    options.objects = objects;

    for (int run = 1; run <= 2; ++run) {
        TimedSink sink(out);
        QElapsedTimer timer;
        timer.start();
        const DemoSummary s = buildDemoOffice(options, sink);
        const qint64 ms = timer.elapsed();
        for (const QString &line : demoSummaryLines(s))
            out << "          " << line << '\n';
        out << QStringLiteral("run %1: %2 objects, %3 bills in %4 ms (%5 objects/s)\n")
                   .arg(run)
                   .arg(s.objects)
                   .arg(s.billsLastYear + s.billsThisYear)
                   .arg(ms)
                   .arg(s.dataExisted ? 0 : qint64(s.objects) * 1000 / std::max<qint64>(1, ms));
        out.flush();
    }
    return 0;
}
