// SIGTERM and SIGINT, as a shutdown or Ctrl-C sends them: the command line and the desktop
// program end by themselves with a message that the run was stopped and a non-zero exit code;
// the row in hand is either committed whole or not begun, and the database opens again.

#include "faultoffice.h"
#include "xlsxfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace pbb;
using namespace pbb::test;

namespace {

const QString kYear = QStringLiteral("2026");

QString spopWorkbook(TestEnv &env, int rows)
{
    FixtureSheet s;
    s.rows << spopHeading();
    for (int i = 0; i < rows; ++i)
        s.rows << spopRow(kYear, "010", "002",
                          QStringLiteral("%1").arg(1 + i / 1000, 3, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(1 + i % 1000, 4, 10, QLatin1Char('0')), "0",
                          QStringLiteral("WAJIB PAJAK %1").arg(i));
    const QString path = env.dir() + QStringLiteral("/spop.xlsx");
    if (!writeFixture(path, s))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

/// True once the process has the file open (it is past connecting to the database).
bool holdsFile(qint64 pid, const QString &file)
{
    const QString target = QFileInfo(file).canonicalFilePath();
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            return true;
    return false;
}

} // namespace

class TestStopSignals : public QObject
{
    Q_OBJECT

private slots:
    void importStopsAtARow_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("name");
        QTest::newRow("SIGTERM") << int(SIGTERM) << "SIGTERM";
        QTest::newRow("SIGINT") << int(SIGINT) << "SIGINT";
    }
    void importStopsAtARow()
    {
        QFETCH(int, signal);
        QFETCH(QString, name);
        const int total = 2000;
        TestEnv env;
        const QString book = spopWorkbook(env, total);
        env.closeMaster();

        QProcess process;
        prepareProgram(process, {QStringLiteral("--config"), env.iniPath(), QStringLiteral("import"),
                                 QStringLiteral("SPOP"), book});
        process.start();
        QVERIFY(process.waitForStarted(30000));
        int begun = 0;
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (begun < 100 && process.state() == QProcess::Running && clock.elapsed() < 300000) {
            process.waitForReadyRead(1000);
            out += process.readAllStandardOutput();
            begun = int(out.count("Proses NOP."));
        }
        QVERIFY2(process.state() == QProcess::Running, "the import ended before the signal");
        QVERIFY(::kill(pid_t(process.processId()), signal) == 0);
        const bool ended = process.waitForFinished(120000);
        const ProgramRun r = collect(process, ended);
        QVERIFY2(r.finished && !r.crashed, qPrintable(r.describe()));
        QVERIFY2(r.exitCode != 0, qPrintable(r.describe()));
        QVERIFY2(r.errText().contains(QStringLiteral("Proses dihentikan (%1)").arg(name)),
                 qPrintable(r.describe()));

        // Each row's line comes before its commit, and rows are committed in groups: the rows
        // staged are a prefix of those begun, none half, and the rest of a group not committed
        // is left out whole.
        const int lines = int((QString::fromUtf8(out) + r.out).count(QStringLiteral("Proses NOP.")));
        const int staged = env.master()
                               .transfer()
                               .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                               .toInt();
        qInfo("%d rows begun, %d staged", lines, staged);
        QVERIFY2(staged > 0 && staged <= lines && staged < total,
                 qPrintable(QStringLiteral("%1 staged, %2 begun").arg(staged).arg(lines)));
        // They are the sheet's first rows: the last staged is there, the next one is not.
        auto stagedNamed = [&](int i) {
            return env.master()
                .transfer()
                .scalar(
                    Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP WHERE TRIM(NM_WP) = :N")}.bind(
                        QStringLiteral(":N"), QStringLiteral("WAJIB PAJAK %1").arg(i)))
                .toInt();
        };
        QCOMPARE(stagedNamed(staged - 1), 1);
        QCOMPARE(stagedNamed(staged), 0);
    }

    void desktopProgramEndsOnSigterm()
    {
        // The embedded engine installs its own handler when the database opens; the window must
        // still close, not stay open on a dead connection.
        TestEnv env;
        env.closeMaster();
        QProcess process;
        prepareProgram(process, {QStringLiteral("--config"), env.iniPath()});
        process.start();
        QVERIFY(process.waitForStarted(30000));
        QElapsedTimer clock;
        clock.start();
        while (!holdsFile(process.processId(), env.localDb()) && process.state() == QProcess::Running &&
               clock.elapsed() < 120000)
            QThread::msleep(100);
        QVERIFY2(process.state() == QProcess::Running,
                 qPrintable(QString::fromUtf8(process.readAllStandardError())));
        QThread::msleep(1500); // past the connection's own set-up
        QVERIFY(::kill(pid_t(process.processId()), SIGTERM) == 0);
        const bool ended = process.waitForFinished(60000);
        if (!ended)
            process.kill();
        const ProgramRun r = collect(process, ended);
        QVERIFY2(r.finished && !r.crashed && r.exitCode != 0, qPrintable(r.describe()));
        QVERIFY2(r.errText().contains(QStringLiteral("dihentikan (SIGTERM)")), qPrintable(r.describe()));
        // The database was closed properly and opens again.
        QCOMPARE(env.master()
                     .transfer()
                     .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")})
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(TestStopSignals)
#include "test_stopsignals.moc"
