// Failures outside the program's control, met by the program itself: each ends the command
// with exit code 1 and one clear message on stderr, and leaves every table of both databases
// with the rows it had.

#include "faultoffice.h"
#include "printfixture.h"
#include "reportfiles.h"
#include "xlsxfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pbb;
using namespace pbb::test;

namespace {

const QString kYear = QStringLiteral("2026");

/// Empty when the run failed the way it should: exit code 1, no row begun, and on stderr one
/// message holding `key` once (and no line said twice). Otherwise what went wrong.
QString oneMessageFault(const ProgramRun &r, const QString &key)
{
    if (!r.finished)
        return QStringLiteral("did not end by itself: ") + r.describe();
    if (r.exitCode != 1)
        return QStringLiteral("exit code %1 instead of 1: ").arg(r.exitCode) + r.describe();
    if (r.out.contains(QLatin1String("Proses NOP.")))
        return QStringLiteral("a row was begun: ") + r.describe();
    const QString err = r.errText();
    if (err.count(key) != 1)
        return QStringLiteral("'%1' not said exactly once: ").arg(key) + r.describe();
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (QSet<QString>(lines.begin(), lines.end()).size() != lines.size())
        return QStringLiteral("a line said twice: ") + r.describe();
    // A toolkit warning ("QPainter::begin(): Returned false") is no message for the user.
    static const QRegularExpression toolkitWarning(QStringLiteral("^Q[A-Za-z]+::"));
    for (const QString &line : lines)
        if (toolkitWarning.match(line).hasMatch())
            return QStringLiteral("a toolkit warning besides the message: ") + r.describe();
    qInfo("%s", qPrintable(err)); // what the user reads
    return {};
}

QStringList withConfig(const QString &ini, const QStringList &args)
{
    return QStringList{QStringLiteral("--config"), ini} + args;
}

/// Two staged objects, so that "nothing changed" is more than "still empty".
void twoStagedRows(TestEnv &env)
{
    stageSpop(env, {spopCells(kYear, QStringLiteral("0001"), QStringLiteral("ANI")),
                    spopCells(kYear, QStringLiteral("0002"), QStringLiteral("BUDI"))});
}

/// A valid SPOP workbook of one row.
QString spopWorkbook(TestEnv &env)
{
    FixtureSheet s;
    s.rows << spopHeading() << spopRow(kYear, "010", "002", "003", "0009", "0", "CITRA");
    const QString path = env.dir() + QStringLiteral("/spop.xlsx");
    if (!writeFixture(path, s))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

/// Bills of 2023 and 2024 for three objects of block 010.002.003, the 2024 ones higher.
void billsOfTwoYears(TestEnv &env)
{
    addPlaces(env);
    addBooks(env);
    addTariffs(env);
    for (int i = 1; i <= 3; ++i)
        for (const QString &year : {QStringLiteral("2023"), QStringLiteral("2024")}) {
            BillSpec b;
            b.year = year;
            b.urut = QStringLiteral("000%1").arg(i);
            b.name = QStringLiteral("WAJIB PAJAK %1").arg(i);
            b.payable = year == QLatin1String("2024") ? 60000 : 50000;
            b.due = QDate(year.toInt(), 8, 31);
            addBill(env, b);
        }
}

void installTemplates(TestEnv &env)
{
    const QString folder = env.master().PrintFolder;
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : reportDefaultTemplateNames())
        QVERIFY(QFile::copy(reportBuiltInTemplatePath(name), folder + QLatin1Char('/') + name));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFaultMessages : public QObject
{
    Q_OBJECT

private slots:
    void importWithTheDatabaseUnreachable()
    {
        TestEnv env;
        twoStagedRows(env);
        const QString book = spopWorkbook(env);
        const auto before = tableCounts(env);
        env.closeMaster();

        // A database in a folder that does not exist (a drive not mounted, a typing error).
        const QString missing = env.dir() + QStringLiteral("/tidak-ada/PBB-IMPORT.GDB");
        const QString ini = writeIniVariant(env, QStringLiteral("unreachable.ini"),
                                            {{"Database", "BASDAT", missing},
                                             {"Database", "TRANSFER", missing},
                                             {"Database", "DEREVIV", missing}});
        const ProgramRun r = runProgram(withConfig(ini, {QStringLiteral("import"), QStringLiteral("SPOP"), book}));
        const QString fault = oneMessageFault(r, missing);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY(!QFileInfo::exists(env.dir() + QStringLiteral("/tidak-ada")));
        QCOMPARE(tableCounts(env), before);
    }

    void importOfABadWorkbook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "tidak-ada.xlsx" << "file tidak ditemukan";
        QTest::newRow("not a workbook") << "catatan.xlsx" << "bukan file Excel";
        QTest::newRow("empty") << "kosong.xlsx" << "file kosong";
        QTest::newRow("cut short") << "terpotong.xlsx" << "terpotong";
        QTest::newRow("a folder") << "folder.xlsx" << "sebuah folder";
        QTest::newRow("a named pipe") << "pipa.xlsx" << "bukan file biasa";
    }
    void importOfABadWorkbook()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TestEnv env;
        twoStagedRows(env);
        const QByteArray good = readAll(spopWorkbook(env));
        const QString path = env.dir() + QLatin1Char('/') + name;
        auto write = [&](const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        };
        if (name == QLatin1String("catatan.xlsx"))
            write("NOP;NAMA\n010.002.003.0001.0;ANI\n");
        else if (name == QLatin1String("kosong.xlsx"))
            write(QByteArray());
        else if (name == QLatin1String("terpotong.xlsx"))
            write(good.left(good.size() / 2));
        else if (name == QLatin1String("folder.xlsx"))
            QVERIFY(QDir(env.dir()).mkdir(name));
        else if (name == QLatin1String("pipa.xlsx"))
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        const auto before = tableCounts(env);
        env.closeMaster();

        const ProgramRun r = runProgram(withConfig(env.iniPath(), {QStringLiteral("import"), QStringLiteral("SPOP"), path}), 60000);
        const QString fault = oneMessageFault(r, QStringLiteral("Gagal membaca workbook"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(r.errText().contains(name) && r.errText().contains(reason), qPrintable(r.errText()));
        QCOMPARE(tableCounts(env), before);
    }

    void importOfALockedWorkbook()
    {
        // A workbook the program may not read. The superuser reads everything, so when the tests
        // run as root the program runs as the unprivileged user "nobody" for this case.
        TestEnv env;
        twoStagedRows(env);
        const QByteArray good = readAll(spopWorkbook(env));
        const auto before = tableCounts(env);
        env.closeMaster();

        QTemporaryDir shared;
        QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
        const QString path = shared.path() + QStringLiteral("/terkunci.xlsx");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(good) == good.size());
        }
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

        uid_t uid = 0;
        gid_t gid = 0;
        const bool root = geteuid() == 0;
        if (root) {
            const passwd *nobody = getpwnam("nobody");
            QVERIFY2(nobody, "no user 'nobody' to run the program as");
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        const ProgramRun r = runProgram(
            withConfig(env.iniPath(), {QStringLiteral("import"), QStringLiteral("SPOP"), path}), 60000, [&](QProcess &p) {
                if (root)
                    p.setChildProcessModifier([uid, gid] {
                        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                            _exit(99);
                    });
            });
        const QString fault = oneMessageFault(r, QStringLiteral("Gagal membaca workbook"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(r.errText().contains(QStringLiteral("terkunci.xlsx")) && r.errText().contains(QStringLiteral("terkunci")),
                 qPrintable(r.errText()));
        QCOMPARE(tableCounts(env), before);
    }

    void processWithTheNationalServerUnreachable()
    {
        // The national session on a PostgreSQL server that is not there: a socket folder
        // without a server in it.
        TestEnv env;
        twoStagedRows(env);
        const auto before = tableCounts(env);
        env.closeMaster();
        const QString nowhere = env.dir() + QStringLiteral("/tanpa-server");
        QVERIFY(QDir().mkpath(nowhere));
        const QString ini = writeIniVariant(env, QStringLiteral("national.ini"),
                                            {{"Data", "NATIONAL DRIVER", "QPSQL"},
                                             {"Data", "NATIONAL HOST", nowhere},
                                             {"Data", "NATIONAL DATABASE", "pbb"},
                                             {"Data", "NATIONAL USER", "pbb"}});
        const ProgramRun r = runProgram(withConfig(ini, {QStringLiteral("process"), QStringLiteral("--year"), kYear}));
        const QString fault = oneMessageFault(r, nowhere);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(tableCounts(env), before);
    }

    void printWithTheTemplateMissing()
    {
        TestEnv env;
        billsOfTwoYears(env);
        QVERIFY(QDir().mkpath(env.master().PrintFolder)); // the folder is there, its templates are not
        const auto before = tableCounts(env);
        env.closeMaster();
        const QString pdf = env.dir() + QStringLiteral("/sppt.pdf");
        const ProgramRun r =
            runProgram(withConfig(env.iniPath(), {QStringLiteral("print"), QStringLiteral("--year"), QStringLiteral("2024"),
                                                  QStringLiteral("--pdf"), pdf}));
        const QString message = reportMissingTemplateMessage();
        const QString fault = oneMessageFault(r, message.section(QLatin1Char('\r'), 0, 0).trimmed());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(r.errText().remove(QLatin1Char('\r')).simplified(), QString(message).remove(QLatin1Char('\r')).simplified());
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(tableCounts(env), before);
    }

    void outputIntoAFolderThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        // Under a plain file no folder can be made, whoever runs the program.
        QTest::newRow("compare export")
            << QStringList{"compare", "--year", "2024", "--with", "2023", "--diff", "PBB", "--export", "@/beda.xlsx"}
            << "@/beda.xlsx";
        QTest::newRow("print to PDF") << QStringList{"print", "--year", "2024", "--pdf", "@/sppt.pdf"} << "@/sppt.pdf";
    }
    void outputIntoAFolderThatCannotBeWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, output);
        TestEnv env;
        billsOfTwoYears(env);
        installTemplates(env);
        const auto before = tableCounts(env);
        env.closeMaster();
        const QString file = env.dir() + QStringLiteral("/berkas.txt");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("bukan folder\n") > 0);
        }
        const QString folder = file + QStringLiteral("/CETAK");
        args.replaceInStrings(QStringLiteral("@"), folder);
        output.replace(QStringLiteral("@"), folder);

        const ProgramRun r = runProgram(withConfig(env.iniPath(), args));
        const QString fault = oneMessageFault(r, folder);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(readAll(file), QByteArray("bukan folder\n"));
        QCOMPARE(tableCounts(env), before);
    }
};

QTEST_MAIN(TestFaultMessages)
#include "test_faultmessages.moc"
