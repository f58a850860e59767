#include "testenv.h"

#include "errors.h"
#include "settings.h"
#include "setup.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTest>

namespace pbb::test {

static QString writeIni(const QString &dir, const TestEnv::Options &o)
{
    const QString ini = dir + QStringLiteral("/pbb-import.ini");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("cannot write %s", qPrintable(ini));
    const QString db = dir + QStringLiteral("/PBB-IMPORT.GDB");
    QString text = QStringLiteral("[Database]\nBASDAT=%1\nTRANSFER=%1\nDEREVIV=%1\nCetak=%2/CETAK PELAYANAN\n"
                                  "[Data]\nORACLE=%3\nNATIONAL DRIVER=%4\nNATIONAL DATABASE=%5\n")
                       .arg(db, dir, o.oracle ? QStringLiteral("ON") : QStringLiteral("OFF"), o.nationalDriver,
                            dir + QStringLiteral("/PBB-NASIONAL.DB"));
    text += o.extraIni;
    f.write(text.toUtf8());
    return ini;
}

// Built once per process: the empty databases every environment starts from.
static QString templateDir()
{
    static QTemporaryDir dir;
    static bool ready = false;
    static QMutex lock;
    QMutexLocker guard(&lock);
    if (!ready) {
        const QString ini = writeIni(dir.path(), TestEnv::Options{});
        const Settings s = Settings::load(ini, dir.path() + QStringLiteral("/pbb-import"));
        Setup setup(s);
        try {
            setup.prepareLocal();
            setup.prepareNational();
        } catch (const Error &e) {
            qFatal("test databases could not be made: %s", qPrintable(e.message()));
        }
        ready = true;
    }
    return dir.path();
}

TestEnv::TestEnv() : TestEnv(Options{}) {}

TestEnv::TestEnv(const Options &options)
{
    const QString from = templateDir();
    QFile::copy(from + QStringLiteral("/PBB-IMPORT.GDB"), localDb());
    if (options.nationalDriver == QLatin1String("QSQLITE"))
        QFile::copy(from + QStringLiteral("/PBB-NASIONAL.DB"), nationalDb());
    QFile::setPermissions(localDb(), QFile::ReadOwner | QFile::WriteOwner);
    writeIni(dir(), options);
    m_master = std::make_unique<IBMaster>(iniPath(), executablePath(), [this](const QString &m) { m_reported << m; });
}

TestEnv::~TestEnv() = default;

IBMaster &TestEnv::master()
{
    return *m_master;
}

void TestEnv::local(const QString &sql)
{
    m_master->basdat().exec(Statement{sql});
}

void TestEnv::national(const QString &sql)
{
    m_master->dbOra().exec(Statement{sql});
}

QString pgHost()
{
    return qEnvironmentVariable("PBB_PG_HOST");
}

} // namespace pbb::test
