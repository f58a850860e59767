#include "cli.h"
#include "ibmaster.h"
#include "testenv.h"
#include "xlsxfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace pbb;
using namespace pbb::test;

namespace {

/// What `pbb-import ...` printed and returned, run in this process with stdout and stderr
/// caught in files.
struct CliRun
{
    int code = -1;
    QString out;
    QString err;
};

QString catchStream(FILE *stream, int fd, const std::function<void()> &body)
{
    QTemporaryFile file;
    if (!file.open())
        qFatal("no temporary file");
    fflush(stream);
    const int saved = dup(fd);
    dup2(file.handle(), fd);
    body();
    fflush(stream);
    dup2(saved, fd);
    close(saved);
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

CliRun run(TestEnv &env, const QStringList &args)
{
    CliRun r;
    r.err = catchStream(stderr, STDERR_FILENO, [&] {
        r.out = catchStream(stdout, STDOUT_FILENO, [&] {
            r.code = runCli(QStringList{QStringLiteral("--config"), env.iniPath(), QStringLiteral("import")} + args,
                            env.executablePath());
        });
    });
    return r;
}

int stagedRows(TestEnv &env)
{
    return env.master().transfer().scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM SPPT_LSPOP")}).toInt();
}

} // namespace

class TestCmdImport : public QObject
{
    Q_OBJECT

private slots:
    void importsAWorkbook()
    {
        TestEnv env;
        FixtureSheet s;
        s.rows << spopHeading() << spopRow("2024", "010", "001", "002", "0001", "0", "ANI") << FixtureRow{}
               << spopRow("2024", "010", "001", "002", "0002", "0", "BUDI");
        const QString path = env.dir() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(path, s));

        const CliRun r = run(env, {QStringLiteral("spop"), path});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.contains(QStringLiteral("Data siap di-import...!")));
        QVERIFY(lines.contains(QStringLiteral("Proses NOP.010.001.002.0001.0 - ANI")));
        QVERIFY(lines.contains(QStringLiteral("Proses NOP.010.001.002.0002.0 - BUDI")));
        QCOMPARE(stagedRows(env), 2);
    }

    void unreadableWorkbookFails()
    {
        TestEnv env;
        const CliRun r = run(env, {QStringLiteral("SPOP"), env.dir() + QStringLiteral("/tidakada.xlsx")});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("tidakada.xlsx")), qPrintable(r.err));
        QCOMPARE(stagedRows(env), 0);
    }

    void runErrorFails()
    {
        TestEnv env;
        FixtureSheet s;
        s.rows << spopHeading() << spopRow("2024", "010", "001", "002", "0001", "0", "ANI")
               << spopRow("2024", "010", "001", "002", "0002", "0", "BUDI", QStringLiteral("bukan tanggal"));
        const QString path = env.dir() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(path, s));
        const CliRun r = run(env, {QStringLiteral("SPOP"), path});
        QCOMPARE(r.code, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(r.out.contains(QStringLiteral("Proses NOP.010.001.002.0001.0 - ANI")));
        QCOMPARE(stagedRows(env), 1);
    }

    // --check lists the rows "Proses" would refuse and imports nothing; it needs the settings
    // only (no database), and its exit code tells whether anything was listed.
    void checkOnly_data()
    {
        QTest::addColumn<QVariant>("secondDate");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("clean") << QVariant(QDate(2023, 7, 1)) << 0
                               << QStringList{QStringLiteral("Hasil periksa: semua baris dapat di-import")};
        QTest::newRow("bad date") << QVariant(QStringLiteral("31/02/2023")) << 1
                                  << QStringList{QStringLiteral("Baris 3 kolom AB: \"31/02/2023\" bukan tanggal (dd/MM/yyyy)"),
                                                 QStringLiteral("Hasil periksa: 1 baris akan ditolak, 0 baris perlu "
                                                                "diperiksa")};
    }
    void checkOnly()
    {
        QFETCH(QVariant, secondDate);
        QFETCH(int, code);
        QFETCH(QStringList, listed);
        QTemporaryDir dir; // no database anywhere
        FixtureSheet s;
        s.rows << spopHeading() << spopRow("2024", "010", "001", "002", "0001", "0", "ANI")
               << spopRow("2024", "010", "001", "002", "0002", "0", "BUDI", secondDate);
        const QString path = dir.path() + QStringLiteral("/spop.xlsx");
        QVERIFY(writeFixture(path, s));
        CliRun r;
        r.err = catchStream(stderr, STDERR_FILENO, [&] {
            r.out = catchStream(stdout, STDOUT_FILENO, [&] {
                r.code = runCli({QStringLiteral("--config"), dir.path() + QStringLiteral("/pbb-import.ini"),
                                 QStringLiteral("import"), QStringLiteral("--check"), QStringLiteral("SPOP"), path},
                                dir.path() + QStringLiteral("/pbb-import"));
            });
        });
        QVERIFY2(r.code == code, qPrintable(r.out + r.err));
        const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("2 baris data dari ") + path);
        QCOMPARE(lines.at(1), QStringLiteral("Periksa SPOP: 2 baris data"));
        QCOMPARE(lines.mid(2), listed);
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/PBB-IMPORT.GDB")));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("no workbook") << QStringList{"SPOP"};
        QTest::newRow("unknown category") << QStringList{"SPOPX", "a.xlsx"};
        QTest::newRow("year not four digits") << QStringList{"NILAI BUMI", "a.xlsx", "--year", "24"};
        QTest::newRow("year without value") << QStringList{"NILAI BUMI", "a.xlsx", "--year"};
        QTest::newRow("unknown kind") << QStringList{"NON AKTIF", "a.xlsx", "--jenis", "RUMAH"};
        QTest::newRow("unknown option") << QStringList{"SPOP", "a.xlsx", "--cepat"};
        QTest::newRow("two workbooks") << QStringList{"SPOP", "a.xlsx", "b.xlsx"};
        QTest::newRow("check with a run option") << QStringList{"--check", "SPOP", "a.xlsx", "--assess"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        TestEnv env;
        const CliRun r = run(env, args);
        QCOMPARE(r.code, 2);
        QVERIFY(r.err.contains(QStringLiteral("pbb-import import")));
    }
};

QTEST_GUILESS_MAIN(TestCmdImport)
#include "test_cmdimport.moc"
