// Failures outside the program's control, met by the program itself: each ends the command
// with exit code 1 and one clear message on stderr, and leaves every table of both databases
// with the rows it had.

#include "faultoffice.h"
#include "printfixture.h"
#include "reportfiles.h"
#include "reporttemplate.h"
#include "smalldisk.h"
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

// The year of the staged rows, of the SPOP workbook and of every process command. The bills use
// 2023 and 2024 instead.
const QString kYear = QStringLiteral("2026");

/// Empty when the run failed the way it should: exit code 1, no row begun, and on stderr one
/// message holding `key` once (and no line said twice). Otherwise what went wrong.
QString oneMessageFault(const ProgramRun &r, const QString &key)
{
    // The checks run in order, so the result names the first expectation that broke. A run that
    // timed out or never started is reported as such before its exit code is looked at.
    if (!r.finished)
        return QStringLiteral("did not end by itself: ") + r.describe();
    if (r.exitCode != 1)
        return QStringLiteral("exit code %1 instead of 1: ").arg(r.exitCode) + r.describe();
    if (r.out.contains(QLatin1String("Proses NOP.")))
        return QStringLiteral("a row was begun: ") + r.describe();
    const QString err = r.errText();
    // count() counts occurrences, not lines. A key that appears twice on one line fails just as it
    // would on two lines.
    if (err.count(key) != 1)
        return QStringLiteral("'%1' not said exactly once: ").arg(key) + r.describe();
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The set is smaller than the list exactly when a line repeats. For example, three lines with
    // one repeated give a set of two.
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
    // The option goes before the command, so {"import", "SPOP", book} becomes --config ini import
    // SPOP book.
    return QStringList{QStringLiteral("--config"), ini} + args;
}

/// Two staged objects, so that "nothing changed" is more than "still empty".
void twoStagedRows(TestEnv &env)
{
    // Both rows come from the shared fixtures and differ only in the number and the name passed.
    stageCells(env, ImportCategory::Spop,
               {spopCells(kYear, QStringLiteral("0001"), QStringLiteral("ANI")),
                spopCells(kYear, QStringLiteral("0002"), QStringLiteral("BUDI"))});
}

/// A valid SPOP workbook of one row.
QString spopWorkbook(TestEnv &env)
{
    FixtureSheet s;
    // A heading row followed by one data row, in the same shape as the workbook that
    // checkWritesNothingAndSetupMakesOwnerOnlyFiles builds in its own folder.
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
    // Six bills in all: one per year for each of objects 0001 to 0003. The 2024 bills are 60000
    // and the 2023 bills 50000, each due on 31 August of its year.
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
    // PrintFolder is read from the open master, so callers must call this before closeMaster.
    // Every default template is copied from its built-in path.
    const QString folder = env.master().PrintFolder;
    QVERIFY(QDir().mkpath(folder));
    for (const QString &name : reportDefaultTemplateNames())
        QVERIFY(QFile::copy(reportBuiltInTemplatePath(name), folder + QLatin1Char('/') + name));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file and an empty one both give an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The names in a folder other than `keep`: temporary files an output left behind.
QStringList leftovers(const QString &folder, const QStringList &keep)
{
    QStringList out;
    // Hidden names count too, so a dot-named temporary file left by a failed write shows up.
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!keep.contains(name))
            out << name;
    return out;
}

/// The permission bits of a file (-1 when it is not there).
int fileMode(const QString &path)
{
    struct stat st;
    // Only the nine rwx bits are kept, so the result compares directly with 0600 or 0644. File
    // type and setuid bits are masked off.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The path is the failure text, so a failed setup names the file it could not write.
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(),
             qPrintable(path));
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
        // Counts are taken while the master is still open. Closing it lets the program open the
        // office; if it were left open, the run would fail as in the "in use" row of
        // databaseNotThere.
        env.closeMaster();

        // A database in a folder that does not exist (a drive not mounted, a typing error).
        const QString missing = env.dir() + QStringLiteral("/tidak-ada/PBB-IMPORT.GDB");
        // All three database keys point at the same missing path, so the message holds that path
        // whichever database the program opens first.
        const QString ini = writeIniVariant(env, QStringLiteral("unreachable.ini"),
                                            {{"Database", "BASDAT", missing},
                                             {"Database", "TRANSFER", missing},
                                             {"Database", "DEREVIV", missing}});
        const ProgramRun r =
            runProgram(withConfig(ini, {QStringLiteral("import"), QStringLiteral("SPOP"), book}));
        const QString fault = oneMessageFault(r, missing);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Trying to open the database must not create the folder that is missing.
        QVERIFY(!QFileInfo::exists(env.dir() + QStringLiteral("/tidak-ada")));
        QCOMPARE(tableCounts(env), before);
    }

    void importOfABadWorkbook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        // Each row names a file and a word the message must hold besides the shared key.
        // importOfABadWorkbook builds each file's content from its name.
        QTest::newRow("missing") << "tidak-ada.xlsx"
                                 << "file tidak ditemukan";
        QTest::newRow("not a workbook") << "catatan.xlsx"
                                        << "bukan file Excel";
        QTest::newRow("empty") << "kosong.xlsx"
                               << "file kosong";
        QTest::newRow("cut short") << "terpotong.xlsx"
                                   << "terpotong";
        QTest::newRow("a folder") << "folder.xlsx"
                                  << "sebuah folder";
        QTest::newRow("a named pipe") << "pipa.xlsx"
                                      << "bukan file biasa";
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
        // The name picks the fault. "tidak-ada.xlsx" is never made; the others get semicolon text,
        // zero bytes, the first half of a valid workbook, a folder, or a FIFO.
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

        const ProgramRun r = runProgram(
            withConfig(env.iniPath(), {QStringLiteral("import"), QStringLiteral("SPOP"), path}), 60000);
        const QString fault = oneMessageFault(r, QStringLiteral("Gagal membaca workbook"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Besides the shared key, the message must name the file and hold the row's reason.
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
        // The folder is made 0755, so the user nobody can reach the file inside it.
        QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                 QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup |
                                                 QFile::ExeGroup);
        const QString path = shared.path() + QStringLiteral("/terkunci.xlsx");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(good) == good.size());
        }
        // Mode 0000: only a process with superuser powers could still read the file, which is why
        // a root run switches to nobody.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));

        uid_t uid = 0;
        gid_t gid = 0;
        const bool root = geteuid() == 0;
        if (root) {
            // Without a user nobody the test fails rather than run as root, because as root the
            // read would succeed.
            const passwd *nobody = getpwnam("nobody");
            QVERIFY2(nobody, "no user 'nobody' to run the program as");
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        const ProgramRun r =
            runProgram(withConfig(env.iniPath(), {QStringLiteral("import"), QStringLiteral("SPOP"), path}),
                       60000, [&](QProcess &p) {
                           if (root)
                               p.setChildProcessModifier([uid, gid] {
                                   if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                                       _exit(99);
                               });
                       });
        const QString fault = oneMessageFault(r, QStringLiteral("Gagal membaca workbook"));
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(r.errText().contains(QStringLiteral("terkunci.xlsx")) &&
                     r.errText().contains(QStringLiteral("terkunci")),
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
        // A folder given as host makes the PostgreSQL client look for a Unix socket in it. With no
        // server there, the connection fails without touching the network.
        const QString nowhere = env.dir() + QStringLiteral("/tanpa-server");
        QVERIFY(QDir().mkpath(nowhere));
        const QString ini = writeIniVariant(env, QStringLiteral("national.ini"),
                                            {{"Data", "NATIONAL DRIVER", "QPSQL"},
                                             {"Data", "NATIONAL HOST", nowhere},
                                             {"Data", "NATIONAL DATABASE", "pbb"},
                                             {"Data", "NATIONAL USER", "pbb"}});
        const ProgramRun r =
            runProgram(withConfig(ini, {QStringLiteral("process"), QStringLiteral("--year"), kYear}));
        // The key is the socket folder, so the message must say where the server was sought.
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
            runProgram(withConfig(env.iniPath(), {QStringLiteral("print"), QStringLiteral("--year"),
                                                  QStringLiteral("2024"), QStringLiteral("--pdf"), pdf}));
        const QString message = reportMissingTemplateMessage();
        // The expected message may span lines joined by \r, so only its first line is the key. The
        // next check compares the whole text with \r removed and whitespace simplified.
        const QString fault = oneMessageFault(r, message.section(QLatin1Char('\r'), 0, 0).trimmed());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(r.errText().remove(QLatin1Char('\r')).simplified(),
                 QString(message).remove(QLatin1Char('\r')).simplified());
        // No PDF may be left behind when no template could be read.
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(tableCounts(env), before);
    }

    void outputIntoAFolderThatCannotBeWritten_data()
    {
        // In each row, @ stands for a folder that cannot be made; the test replaces it with a path
        // under a plain file.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("output");
        // Under a plain file no folder can be made, whoever runs the program.
        QTest::newRow("compare export") << QStringList{"compare", "--year", "2024",     "--with",     "2023",
                                                       "--diff",  "PBB",    "--export", "@/beda.xlsx"}
                                        << "@/beda.xlsx";
        QTest::newRow("print to PDF")
            << QStringList{"print", "--year", "2024", "--pdf", "@/sppt.pdf"} << "@/sppt.pdf";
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
        // berkas.txt is a regular file, so no folder can exist below it and any write there fails,
        // even as root.
        const QString folder = file + QStringLiteral("/CETAK");
        // Every @ in every argument is replaced, so --export @/beda.xlsx becomes
        // .../berkas.txt/CETAK/beda.xlsx.
        args.replaceInStrings(QStringLiteral("@"), folder);
        output.replace(QStringLiteral("@"), folder);

        const ProgramRun r = runProgram(withConfig(env.iniPath(), args));
        const QString fault = oneMessageFault(r, folder);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The file that stands in the way keeps its contents: nothing replaced it with a folder or
        // wrote into it.
        QCOMPARE(readAll(file), QByteArray("bukan folder\n"));
        QCOMPARE(tableCounts(env), before);
    }

    void outputIsAllOrNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        // Root ignores mode bits, so as root the folder is made read-only by a remount and the
        // reason is the file system's. Otherwise plain owner permissions give Permission denied.
        const QString unwritable =
            geteuid() == 0 ? QStringLiteral("Read-only file system") : QStringLiteral("Permission denied");
        for (const char *command : {"print", "compare"}) {
            // Four rows for each command, eight in all: one clean write and three ways to fail.
            QTest::addRow("%s, written", command) << command << "none"
                                                  << "";
            QTest::addRow("%s, disk full", command) << command << "full"
                                                    << "No space left on device";
            QTest::addRow("%s, folder not writable", command) << command << "unwritable" << unwritable;
            QTest::addRow("%s, folder missing", command) << command << "missing"
                                                         << "tidak ada";
        }
    }
    void outputIsAllOrNothing()
    {
        QFETCH(QString, command);
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        const bool root = geteuid() == 0;
        // A full disk needs the tmpfs, which only root can mount. The other faults have a way to
        // run without it.
        if (fault == QLatin1String("full") && !root)
            QSKIP(SmallDisk::skipReason);
        TestEnv env;
        billsOfTwoYears(env);
        installTemplates(env);
        const auto before = tableCounts(env);
        env.closeMaster();

        // Built in every row. As non-root it never mounts; as root its destructor detaches the
        // mount when the test ends.
        SmallDisk disk;
        QString folder = env.dir() + QStringLiteral("/hasil");
        // "missing" uses a path that is never created. As root, every failing row writes on the
        // tmpfs. Otherwise, and for the clean write, the output goes to an ordinary folder in the
        // test directory.
        if (fault == QLatin1String("missing"))
            folder = env.dir() + QStringLiteral("/tidak-ada");
        else if (root && fault != QLatin1String("none")) {
            QVERIFY2(disk.available(), "cannot mount a tmpfs as root");
            folder = disk.path();
        } else
            QVERIFY(QDir().mkpath(folder));
        const bool print = command == QLatin1String("print");
        const QString target = folder + (print ? QStringLiteral("/sppt.pdf") : QStringLiteral("/beda.xlsx"));
        const QByteArray earlier("hasil yang lama\n");
        // An earlier file sits at the target, so the test can check that a failed run leaves it
        // unchanged.
        if (fault != QLatin1String("missing"))
            writeFile(target, earlier);
        // The disk is filled or locked only after the earlier file was written, so that file
        // exists whole.
        if (fault == QLatin1String("full"))
            QVERIFY(disk.fill());
        else if (fault == QLatin1String("unwritable")) {
            if (root)
                QVERIFY(disk.makeReadOnly());
            else
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }

        const QStringList args = print ? QStringList{"print", "--year", "2024", "--pdf", target}
                                       : QStringList{"compare", "--year", "2024",     "--with", "2023",
                                                     "--diff",  "PBB",    "--export", target};
        const ProgramRun r = runProgram(withConfig(env.iniPath(), args));
        // As non-root, write permission is given back so the temporary directory can be removed.
        // As root, SmallDisk detaches the read-only tmpfs.
        if (!root)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The databases must keep their rows whether or not the output was written.
        QCOMPARE(tableCounts(env), before);

        if (fault == QLatin1String("none")) {
            QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.describe()));
            const QByteArray written = readAll(target);
            // A PDF starts with %PDF and an xlsx, being a zip archive, with PK. The earlier text
            // file must have been replaced in full.
            QVERIFY2(written.startsWith(print ? "%PDF" : "PK"), written.left(40).constData());
            // Only the target remains, so the write left no temporary file.
            QCOMPARE(leftovers(folder, {QFileInfo(target).fileName()}), QStringList());
            return;
        }
        // One message naming the file and the reason; no page count claimed; the earlier file as
        // it was and nothing else left in the folder.
        const QString fault1 = oneMessageFault(r, target);
        QVERIFY2(fault1.isEmpty(), qPrintable(fault1));
        QVERIFY2(r.errText().contains(reason), qPrintable(r.errText()));
        // Neither "halaman" nor "Diekspor" may appear on stdout when the output failed.
        QVERIFY2(!r.out.contains(QLatin1String("halaman")) && !r.out.contains(QLatin1String("Diekspor")),
                 qPrintable(r.out));
        if (fault == QLatin1String("missing")) {
            // The folder the program could not find is not made for it.
            QVERIFY(!QFileInfo::exists(folder));
            return;
        }
        QCOMPARE(readAll(target), earlier);
        // isi is the filler that SmallDisk::fill leaves. Any other name is a leftover of the
        // failed write.
        QCOMPARE(leftovers(folder, {QFileInfo(target).fileName(), QStringLiteral("isi")}), QStringList());
    }

    void databaseNotThere_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("key");
        QTest::newRow("national store missing") << "store"
                                                << "@/PBB-NASIONAL.DB";
        QTest::newRow("office in use by another program") << "in use"
                                                          << "sedang dipakai program lain";
        QTest::newRow("Firebird server unreachable") << "server"
                                                     << "Server 127.0.0.1 tidak dapat dihubungi";
    }
    void databaseNotThere()
    {
        QFETCH(QString, fault);
        QFETCH(QString, key);
        TestEnv env;
        twoStagedRows(env);
        const auto before = tableCounts(env);
        // An @ in the key stands for the test directory; only the store row uses one.
        key.replace(QLatin1Char('@'), env.dir());
        QString ini = env.iniPath();
        if (fault == QLatin1String("store")) {
            env.closeMaster();
            // The store is removed after the counts were taken, so before still holds its tables'
            // rows.
            QVERIFY(QFile::remove(env.nationalDb()));
        } else if (fault == QLatin1String("server")) {
            env.closeMaster();
            // Port 1: nothing listens there, the connection is refused at once.
            const QString remote = QStringLiteral("127.0.0.1/1:") + env.localDb();
            // Each database key gets the host/port:path form aimed at the refused port, so every
            // connection the program tries fails.
            ini = writeIniVariant(env, QStringLiteral("server.ini"),
                                  {{"Database", "BASDAT", remote},
                                   {"Database", "TRANSFER", remote},
                                   {"Database", "DEREVIV", remote}});
        } // "in use": this test process keeps the office open
        const ProgramRun r =
            runProgram(withConfig(ini, {QStringLiteral("process"), QStringLiteral("--year"), kYear}));
        const QString problem = oneMessageFault(r, key);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        if (fault == QLatin1String("store")) {
            // No empty store made in its place; setup makes it again.
            QVERIFY(!QFileInfo::exists(env.nationalDb()));
            // The message points to setup. The run that follows checks that setup does make the
            // store again.
            QVERIFY2(r.errText().contains(QLatin1String("setup")), qPrintable(r.errText()));
            const ProgramRun setup = runProgram(withConfig(ini, {QStringLiteral("setup")}));
            QVERIFY2(setup.finished && setup.exitCode == 0, qPrintable(setup.describe()));
            // The new store must be exactly 0600, with no group or other bits.
            QCOMPARE(fileMode(env.nationalDb()), 0600);
            // Nothing was written to the master database either (the national tables are new).
            auto local = [](QMap<QString, int> counts) {
                for (auto it = counts.begin(); it != counts.end();)
                    it = it.key().startsWith(QLatin1String("PBB.")) ? counts.erase(it) : std::next(it);
                return counts;
            };
            QCOMPARE(local(tableCounts(env)), local(before));
            return;
        }
        if (fault == QLatin1String("in use"))
            QVERIFY2(r.errText().contains(QLatin1String("server Firebird")), qPrintable(r.errText()));
        QCOMPARE(tableCounts(env), before);
    }

    void checkWritesNothingAndSetupMakesOwnerOnlyFiles()
    {
        // An INI missing most keys, left readable by all: `import --check` reads it and the
        // workbook and leaves the folder exactly as it was; `setup` writes the INI back (missing
        // keys) owner-only, and creates the database and the national store owner-only.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("pbb-import.ini"));
        // All three database keys name one PBB-IMPORT.GDB in the folder, and [Data] holds only
        // ORACLE=ON.
        const QByteArray text =
            QStringLiteral("[Database]\nBASDAT=%1/PBB-IMPORT.GDB\nTRANSFER=%1/PBB-IMPORT.GDB\n"
                           "DEREVIV=%1/PBB-IMPORT.GDB\n[Data]\nORACLE=ON\n")
                .arg(dir.path())
                .toUtf8();
        writeFile(ini, text);
        // chmod sets 0644 explicitly, so the mode does not depend on the umask and the later
        // checks can see setup change it.
        QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0644) == 0);
        FixtureSheet sheet;
        sheet.rows << spopHeading() << spopRow(kYear, "010", "002", "003", "0009", "0", "CITRA");
        const QString book = dir.filePath(QStringLiteral("spop.xlsx"));
        QVERIFY(writeFixture(book, sheet));
        const QStringList files{QStringLiteral("pbb-import.ini"), QStringLiteral("spop.xlsx")};

        const ProgramRun check = runProgram(withConfig(
            ini, {QStringLiteral("import"), QStringLiteral("--check"), QStringLiteral("SPOP"), book}));
        QVERIFY2(check.finished && check.exitCode == 0, qPrintable(check.describe()));
        // check must not rewrite the INI, change its mode, or create the database or the store in
        // the folder.
        QCOMPARE(readAll(ini), text);
        QCOMPARE(fileMode(ini), 0644);
        QCOMPARE(leftovers(dir.path(), files), QStringList());

        const ProgramRun setup = runProgram(withConfig(ini, {QStringLiteral("setup")}));
        QVERIFY2(setup.finished && setup.exitCode == 0, qPrintable(setup.describe()));
        // setup adds the missing keys, so the INI grows. After that the INI, the database and the
        // store must all be 0600.
        QVERIFY(readAll(ini).size() > text.size());
        QCOMPARE(fileMode(ini), 0600);
        QCOMPARE(fileMode(dir.filePath(QStringLiteral("PBB-IMPORT.GDB"))), 0600);
        QCOMPARE(fileMode(dir.filePath(QStringLiteral("PBB-NASIONAL.DB"))), 0600);
    }

    void templateSaveOnAFullDiskKeepsTheTemplate()
    {
        // Saving a template (and its .bak) goes the same way: a full disk leaves the earlier
        // template whole and says which file and why.
        if (geteuid() != 0)
            QSKIP(SmallDisk::skipReason);
        SmallDisk disk;
        QVERIFY2(disk.available(), "cannot mount a tmpfs as root");
        const QString path = disk.path() + QStringLiteral("/SPPT_1_A.FR3");
        QVERIFY(QFile::copy(reportBuiltInTemplatePath(QStringLiteral("SPPT_1_A.FR3")), path));
        const QByteArray earlier = readAll(path);
        // The template is loaded before the fill, so reading it needs no free space.
        const ReportTemplate tpl = ReportTemplate::load(path);
        QVERIFY(disk.fill());
        try {
            // save must throw an Error that names the path and the full-disk reason; returning
            // normally fails the test.
            tpl.save(path);
            QFAIL("saved on a full disk");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(path) &&
                         e.message().contains(QLatin1String("No space left on device")),
                     qPrintable(e.message()));
        }
        // The earlier template is unchanged byte for byte. Besides it, only the filler isi
        // remains, so no .bak or temporary copy stayed.
        QCOMPARE(readAll(path), earlier);
        QCOMPARE(leftovers(disk.path(), {QStringLiteral("SPPT_1_A.FR3"), QStringLiteral("isi")}),
                 QStringList());
    }
};

// Builds the application object and runs every private slot. Each _data slot feeds its rows to the
// test of the same name.
QTEST_MAIN(TestFaultMessages)
#include "test_faultmessages.moc"
