// Command lines as typed, good and bad, against the real program: the exit code and the first
// line it prints. A bad line runs nothing: the office's files keep their checksum. Help, the
// version and every bad line are answered without a display.

#include "faultoffice.h"
#include "importruns.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace pbb;
using namespace pbb::test;

namespace {

// The tax year of both staged objects; rows that ask for 2031 name a year with nothing staged, so
// they find nothing.
const QString kYear = QStringLiteral("2026");

/// One hash over the names and contents of every file of the office's folder.
QByteArray officeChecksum(const QString &dir)
{
    // Files are listed by name, so two calls over an unchanged folder hash in the same order and
    // give the same result. Hidden files are included and subfolders are not entered. Each file's
    // name is hashed before its bytes, so a rename changes the result as well as an edit.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QFileInfoList files = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &fi : files) {
        QFile f(fi.absoluteFilePath());
        // qFatal stops the whole test program rather than failing one row, since a hash that
        // skipped a file could hide a change.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(fi.absoluteFilePath()));
        hash.addData(fi.fileName().toUtf8());
        hash.addData(f.readAll());
    }
    return hash.result();
}

/// What a run says first: stdout's first line when it succeeded, stderr's when it did not.
QString firstLine(const ProgramRun &r)
{
    // Help and version exit 0 and are read from stdout; every bad line exits non-zero and is read
    // from errText().
    const QString text = r.exitCode == 0 ? r.out : r.errText();
    // trimmed() drops leading blank lines before the first line is cut, e.g. "\nPemakaian: ...\n
    // --kec" gives "Pemakaian: ...". Empty output gives an empty string.
    return text.trimmed().section(QLatin1Char('\n'), 0, 0);
}

// A command's own usage line, e.g. usageOf("process") gives "Pemakaian: pbb-import [--config FILE]
// process [PILIHAN]"; import takes extra arguments, so its row spells its line out.
QString usageOf(const QString &command)
{
    return QStringLiteral("Pemakaian: pbb-import [--config FILE] %1 [PILIHAN]").arg(command);
}

// The usage for help without a command, with PERINTAH where a command name would stand.
const QString kGeneralUsage = QStringLiteral("Pemakaian: pbb-import [--config FILE] PERINTAH [PILIHAN]");

} // namespace

// One TestEnv serves every slot. answeredWithoutRunning and runs need the staged office unchanged,
// and processOneObject moves a row; QTest runs private slots in declaration order, so it runs
// last.
class TestCommandLine : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> m_env;

    // Both the arguments and the expected first lines pass through here, so a message that echoes
    // a path compares against the real folder, e.g. "{dir}/absent.ini" becomes the test folder's
    // absent.ini.
    QStringList expand(const QStringList &args) const
    {
        QStringList out;
        for (QString a : args) {
            a.replace(QLatin1String("{ini}"), m_env->iniPath());
            a.replace(QLatin1String("{dir}"), m_env->dir());
            out << a;
        }
        return out;
    }

    // Rows: the arguments ({ini} and {dir} stand for the office's INI and folder), the exit code
    // and the first line.
    static void columns()
    {
        // Shared by both data functions, so answeredWithoutRunning and runs fetch the same three
        // fields.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("first");
    }

private slots:
    void initTestCase()
    {
        // Created once for the whole test case; the two objects differ only in number and name.
        m_env = std::make_unique<TestEnv>();
        // Two pending objects of one block, so a filter that is ignored would show.
        stageCells(*m_env, ImportCategory::Spop,
                   {spopCells(kYear, QStringLiteral("0001"), QStringLiteral("ANI")),
                    spopCells(kYear, QStringLiteral("0002"), QStringLiteral("BUDI"))});
        // The test's own handle on the master is closed before the program runs against the same
        // office; processOneObject closes it again after its query.
        m_env->closeMaster();
    }

    void answeredWithoutRunning_data()
    {
        columns();
        // Rows that must get past reading the configuration carry this prefix; help, version and
        // some errors are answered without it.
        const QStringList cfg{QStringLiteral("--config"), QStringLiteral("{ini}")};
        // Help and version.
        QTest::newRow("--help") << QStringList{"--help"} << 0 << kGeneralUsage;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << kGeneralUsage;
        QTest::newRow("help") << QStringList{"help"} << 0 << kGeneralUsage;
        // Each form, "help CMD", "--help CMD", "CMD --help" and "CMD -h", answers with that
        // command's usage line and exit 0, even where no configuration is named.
        QTest::newRow("help process") << QStringList{"help", "process"} << 0 << usageOf("process");
        QTest::newRow("--help compare") << QStringList{"--help", "compare"} << 0 << usageOf("compare");
        QTest::newRow("process --help") << cfg + QStringList{"process", "--help"} << 0 << usageOf("process");
        QTest::newRow("compare --help") << cfg + QStringList{"compare", "--help"} << 0 << usageOf("compare");
        QTest::newRow("setup --help") << cfg + QStringList{"setup", "--help"} << 0 << usageOf("setup");
        QTest::newRow("print -h") << QStringList{"print", "-h"} << 0 << usageOf("print");
        QTest::newRow("import --help")
            << QStringList{"import", "--help"} << 0
            << QStringLiteral("Pemakaian: pbb-import [--config FILE] import KATEGORI WORKBOOK [PILIHAN]");
        // PBB_VERSION is pasted into the literal at compile time, so the expected line follows the
        // build.
        QTest::newRow("--version") << QStringList{"--version"} << 0
                                   << QStringLiteral("pbb-import " PBB_VERSION);

        // Not a command.
        QTest::newRow("unknown command")
            << cfg + QStringList{"frobnicate"} << 2 << QStringLiteral("Perintah tidak dikenal: frobnicate");
        // A misspelled command after help exits 2 like an unknown command, rather than showing the
        // general help.
        QTest::newRow("help of unknown command")
            << QStringList{"help", "proces"} << 2 << QStringLiteral("Perintah tidak dikenal: proces");
        QTest::newRow("unknown global option")
            << QStringList{"--frob"} << 2 << QStringLiteral("Pilihan tidak dikenal: --frob");
        QTest::newRow("--config without file")
            << QStringList{"--config"} << 2 << QStringLiteral("Pilihan --config perlu nilai");
        // This row's message names the setup command, and it is the one bad line not followed by
        // the usage; answeredWithoutRunning exempts it and checks that absent.ini is not created.
        QTest::newRow("missing config")
            << QStringList{"--config", "{dir}/absent.ini", "process"} << 2
            << QStringLiteral("File pengaturan tidak ada: {dir}/absent.ini (buat dengan: "
                              "pbb-import --config {dir}/absent.ini setup)");

        // Filters the window cannot express, mistyped options and values of the wrong form.
        QTest::newRow("kel without kec")
            << cfg + QStringList{"process", "--kel", "001"} << 2 << QStringLiteral("--kel perlu --kec");
        QTest::newRow("blok without kel") << cfg + QStringList{"process", "--kec", "010", "--blok", "007"}
                                          << 2 << QStringLiteral("--blok perlu --kel");
        QTest::newRow("urut without blok")
            << cfg + QStringList{"process", "--kec", "010", "--kel", "002", "--urut", "0058"} << 2
            << QStringLiteral("--urut perlu --blok");
        QTest::newRow("urut-to without urut")
            << cfg + QStringList{"process", "--kec", "010",       "--kel", "002",
                                 "--blok",  "003",   "--urut-to", "0058"}
            << 2 << QStringLiteral("--urut-to perlu --urut");
        QTest::newRow("process --kecc") << cfg + QStringList{"process", "--kecc", "010"} << 2
                                        << QStringLiteral("Pilihan tidak dikenal: --kecc");
        QTest::newRow("compare --kecc") << cfg + QStringList{"compare", "--kecc", "999"} << 2
                                        << QStringLiteral("Pilihan tidak dikenal: --kecc");
        // Value forms: the year has four digits, a kec code three and an urut number four. "00A1"
        // below has the right length but holds a letter.
        QTest::newRow("two-digit year") << cfg + QStringList{"process", "--year", "26"} << 2
                                        << QStringLiteral("--year: tahun '26' bukan empat angka");
        QTest::newRow("two-digit kec") << cfg + QStringList{"process", "--kec", "10"} << 2
                                       << QStringLiteral("--kec: kode '10' bukan tiga angka");
        QTest::newRow("letters for urut")
            << cfg + QStringList{"print",  "--year", "2026",   "--kec", "010",   "--kel",      "002",
                                 "--blok", "003",    "--urut", "00A1",  "--pdf", "{dir}/x.pdf"}
            << 2 << QStringLiteral("--urut: nomor '00A1' bukan empat angka");
        QTest::newRow("year without value")
            << cfg + QStringList{"process", "--year"} << 2 << QStringLiteral("Pilihan --year perlu nilai");
        // A flag given a value through "=" is refused, not ignored.
        QTest::newRow("flag with value") << cfg + QStringList{"process", "--done=1"} << 2
                                         << QStringLiteral("Pilihan --done tidak memakai nilai");
        QTest::newRow("option twice") << cfg + QStringList{"process", "--kec", "010", "--kec", "020"} << 2
                                      << QStringLiteral("Pilihan --kec disebut lebih dari sekali");
        QTest::newRow("not a date") << cfg + QStringList{"process", "--from", "31/31/2026"} << 2
                                    << QStringLiteral("--from: '31/31/2026' bukan tanggal");
        QTest::newRow("stray word") << cfg + QStringList{"process", "now"} << 2
                                    << QStringLiteral("Kata tidak dikenal: now");
        QTest::newRow("import without workbook")
            << cfg + QStringList{"import", "SPOP"} << 2 << QStringLiteral("KATEGORI WORKBOOK harus disebut");
        // The expected list is built from importCategoryNames(), so the row stays valid when the
        // categories change.
        QTest::newRow("import unknown category")
            << cfg + QStringList{"import", "NOPE", "{dir}/x.xlsx"} << 2
            << QStringLiteral("Kategori 'NOPE' tidak dikenal. KATEGORI: ") +
                   importCategoryNames().join(QStringLiteral(", "));
        QTest::newRow("import --check with --year")
            << cfg + QStringList{"import", "--check", "SPOP", "{dir}/x.xlsx", "--year", "2026"} << 2
            << QStringLiteral("--check tidak memakai --year");
        QTest::newRow("print without output")
            << cfg + QStringList{"print", "--year", "2026"} << 2
            << QStringLiteral("pilih salah satu, --pdf FILE atau --printer NAMA");
        QTest::newRow("print unknown template option")
            << cfg + QStringList{"print", "--year", "2026", "--pdf", "{dir}/x.pdf", "--option", "X"} << 2
            << QStringLiteral("--option: 'X' bukan salah satu dari TUNGGAL|GANDA|DEMO");
        QTest::newRow("print book 7")
            << cfg + QStringList{"print", "--year", "2026", "--pdf", "{dir}/x.pdf", "--book", "1,7"} << 2
            << QStringLiteral("--book: '7' bukan salah satu dari 1|2|3|4|5");
        QTest::newRow("export without diff") << cfg + QStringList{"compare", "--export", "{dir}/x.xlsx"} << 2
                                             << QStringLiteral("--export perlu --diff");
    }

    // None of these may need a display: the platform is one that has none, so a toolkit
    // application would abort the program.
    void answeredWithoutRunning()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, first);
        const QByteArray before = officeChecksum(m_env->dir());
        // Sixty seconds at most. The environment names an X11 platform but removes both display
        // variables, so any attempt to open a toolkit window aborts the program and fails the
        // check below instead of reaching a display.
        const ProgramRun r = runProgram(expand(args), 60000, [](QProcess &p) {
            QProcessEnvironment env = p.processEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            env.remove(QStringLiteral("DISPLAY"));
            env.remove(QStringLiteral("WAYLAND_DISPLAY"));
            p.setProcessEnvironment(env);
        });
        // A run that hung or aborted fails here with its own description.
        QVERIFY2(r.finished && !r.crashed, qPrintable(r.describe()));
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(firstLine(r), expand({first}).first());
        // Every exit-2 row except the missing configuration must print the usage after its reason,
        // on stderr only.
        if (exitCode == 2 && !first.startsWith(QLatin1String("File pengaturan"))) {
            // The reason of a bad line is followed by the usage.
            QVERIFY2(r.errText().contains(QLatin1String("Pemakaian: pbb-import")), qPrintable(r.describe()));
            QVERIFY2(r.out.isEmpty(), qPrintable(r.describe()));
        }
        // An unchanged checksum shows that a rejected line wrote nothing into the office's folder.
        QCOMPARE(officeChecksum(m_env->dir()), before);
        QVERIFY(!QFile::exists(m_env->dir() + QStringLiteral("/absent.ini")));
    }

    void runs_data()
    {
        columns();
        const QStringList cfg{QStringLiteral("--config"), QStringLiteral("{ini}")};
        // Asked for an output and wrote none: exit 1, and no file appears.
        QTest::newRow("print finds no bill")
            << cfg + QStringList{"print", "--year", "2026", "--pdf", "{dir}/none.pdf"} << 1
            << QStringLiteral("Tidak ada yang dicetak: {dir}/none.pdf tidak ditulis");
        QTest::newRow("process --print finds nothing")
            << cfg + QStringList{"process", "--year", "2031", "--print", "{dir}/none.pdf"} << 1
            << QStringLiteral("Tidak ada yang dicetak: {dir}/none.pdf tidak ditulis");
        // Finding nothing is exit 0 when no output was asked for; the two rows above asked for a
        // PDF and exit 1.
        QTest::newRow("process finds nothing") << cfg + QStringList{"process", "--year", "2031"} << 0
                                               << QStringLiteral("Data tidak ditemukan...");
        // An empty expected line means only the exit code is checked.
        QTest::newRow("check") << cfg + QStringList{"check", "--year", "-"} << 0 << QString();
    }

    void runs()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, first);
        const ProgramRun r = runProgram(expand(args));
        QVERIFY2(r.finished && !r.crashed, qPrintable(r.describe()));
        QCOMPARE(r.exitCode, exitCode);
        if (!first.isEmpty())
            QCOMPARE(firstLine(r), expand({first}).first());
        // No row, including those exiting 1, may leave none.pdf behind, not even an empty one.
        QVERIFY(!QFile::exists(m_env->dir() + QStringLiteral("/none.pdf")));
    }

    // The line that once transferred every pending row: one object named, one object moved on.
    void processOneObject()
    {
        // Every filter level is given, down to number 0002, so exactly one of the two staged
        // objects matches.
        const ProgramRun r = runProgram(expand({"--config", "{ini}", "process", "--kec", "010", "--kel",
                                                "002", "--blok", "003", "--urut", "0002"}));
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.describe()));
        QVERIFY2(r.outLines().contains(QStringLiteral("Objek diproses: 1, baris: 1")),
                 qPrintable(r.describe()));
        // Only object 0001, the one not named, may still have FUPD equal to 0.
        const Rows left = m_env->master().transfer().select(
            Statement{QStringLiteral("SELECT NO_URUT FROM SPPT_LSPOP WHERE FUPD=0 ORDER BY NO_URUT")});
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.text(0, "NO_URUT").trimmed(), QStringLiteral("0001"));
        m_env->closeMaster();
    }
};

// Only a core application is created, so the test binary itself never needs a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
