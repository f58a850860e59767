/*
 * Builds the shared data module. Settings are loaded from the INI file, and the print folder and
 * locale values are taken from them. Four named connections are then constructed: three local
 * files through the QIBASE driver and one national session whose driver comes from the settings.
 * Last, the server date is read and the national session is opened. create() runs from the
 * constructor and orders these steps so that an error in the later ones reaches the reporter
 * instead of escaping. localParams and nationalParams are static, so setup builds the same
 * parameters without a module.
 */
#include "ibmaster.h"

#include "applocale.h"
#include "errors.h"

#include <QFileInfo>
#include <QLocale>
#include <QUuid>

namespace pbb {

// The result is the role, a dash and a fresh UUID without braces, so each construction of the
// module gets names of its own.
static QString uniqueName(const QString &role)
{
    // Several data modules may live in one process (tests); connection names must not clash.
    return role + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

Connection::Params IBMaster::localParams(const Settings &s, const QString &path)
{
    Connection::Params p;
    p.driver = QStringLiteral("QIBASE");
    p.database = path;
    p.user = s.user;
    p.password = s.password;
    return p;
}

// The driver name is upper-cased, so "qsqlite" written in the INI selects the same branch as
// "QSQLITE".
Connection::Params IBMaster::nationalParams(const Settings &s)
{
    Connection::Params p;
    p.driver = s.nationalDriver.toUpper();
    p.user = s.nationalUser;
    p.password = s.nationalPassword;
    if (p.driver == QLatin1String("QSQLITE")) {
        // For QSQLITE the connection itself opens an in-memory database and carries the configured
        // file in attachFile; host and port are not used.
        p.attachFile = s.nationalDatabase;
        p.database = QStringLiteral(":memory:");
    } else {
        p.database = s.nationalDatabase;
        p.host = s.nationalHost;
        bool ok = false;
        // A port text that is empty or not a whole number leaves p.port at its default.
        const int port = s.nationalPort.toInt(&ok);
        if (ok)
            p.port = port;
        if (p.driver == QLatin1String("QOCI"))
            p.connectOptions = QStringLiteral("OCI_ATTR_PREFETCH_ROWS=200");
    }
    return p;
}

IBMaster::IBMaster(const QString &iniPath, const QString &executablePath, Reporter reporter)
    : m_reporter(std::move(reporter))
{
    create(iniPath, executablePath);
}

IBMaster::~IBMaster() = default;

QString IBMaster::stampFromFileTime(const QDateTime &time, const QString &systemTimeFormat)
{
    // Offices whose clock format writes the hour without a leading zero get a one-digit hour.
    const QString f = systemTimeFormat.trimmed();
    // With a format such as "H:mm:ss" the hour is not padded, so a file time of 9:05:03 ends in
    // ".9.05.03". With "HH:mm:ss" the same time ends in ".09.05.03".
    const bool shortHour = !(f.startsWith(QLatin1String("hh")) || f.startsWith(QLatin1String("HH")));
    const QString hour = shortHour ? QString::number(time.time().hour())
                                   : QStringLiteral("%1").arg(time.time().hour(), 2, 10, QLatin1Char('0'));
    return time.toString(QStringLiteral("yyyy.MM.dd.")) + hour + time.toString(QStringLiteral(".mm.ss"));
}

void IBMaster::create(const QString &iniPath, const QString &executablePath)
{
    // Settings first; a file that cannot be written back is no reason not to start.
    QString iniError;
    m_settings = Settings::load(iniPath, executablePath, &iniError);

    // When the executable path does not exist, LastUpdateStamp stays empty.
    const QFileInfo exe(executablePath);
    if (exe.exists())
        LastUpdateStamp =
            stampFromFileTime(exe.lastModified(), QLocale::system().timeFormat(QLocale::LongFormat));
    PrintFolder = m_settings.cetak;
    // AppLocale must be configured before LoadServerDate, because ServerDateText is built with its
    // date separator.
    AppLocale::instance().configure(m_settings.decimalSeparator, m_settings.thousandSeparator,
                                    m_settings.dateSeparator, m_settings.shortDateFormat);

    // All four connections exist from here on, even when none opens, so the accessors that
    // dereference the pointers can be used at any time.
    m_basdat = std::make_unique<Connection>(uniqueName(QStringLiteral("BASDAT")),
                                            localParams(m_settings, m_settings.basdat));
    m_transfer = std::make_unique<Connection>(uniqueName(QStringLiteral("TRANSFER")),
                                              localParams(m_settings, m_settings.transfer));
    m_dereviv = std::make_unique<Connection>(uniqueName(QStringLiteral("DEREVIV")),
                                             localParams(m_settings, m_settings.dereviv));
    m_dbOra = std::make_unique<Connection>(uniqueName(QStringLiteral("DbOra")), nationalParams(m_settings));

    // Each local connection in its own guard: a failure leaves it closed, without a message.
    m_basdat->tryOpen();
    m_transfer->tryOpen();
    m_dereviv->tryOpen();

    // LoadServerDate runs first. If it throws, the national session is not opened and
    // InstitutionTitle stays empty.
    try {
        LoadServerDate();
        if (m_settings.oracleEnabled()) {
            // The national session is opened only when TRANSFER is open. With TRANSFER closed, it
            // stays unopened and no error is reported.
            if (m_transfer->isOpen() && !m_dbOra->tryOpen())
                throw DbError(m_dbOra->lastError());
        } else {
            m_dbOra->close();
        }
        InstitutionTitle = QStringLiteral("ZUZARER KABUPATEN TORVAN");
    } catch (const Error &e) {
        if (m_reporter)
            m_reporter(e.message());
    }
}

void IBMaster::LoadServerDate()
{
    const QVariant v = m_dereviv->scalar(Statement{QStringLiteral("SELECT TANGGAL FROM TANGGALNOW")});
    // When the query gives no value or NULL, the workstation clock is used. When the value cannot
    // be read as a date-time, its date is taken at midnight.
    ServerDate = v.isValid() && !v.isNull() ? v.toDateTime() : QDateTime::currentDateTime();
    if (!ServerDate.isValid())
        ServerDate = QDateTime(v.toDate(), QTime(0, 0));
    // Always day/month/year, whatever the configured order: the year is read from characters 7 to 10.
    const QString sep = AppLocale::instance().dateSeparator();
    ServerDateText = ServerDate.date().toString(QStringLiteral("dd") + sep + QStringLiteral("MM") + sep +
                                                QStringLiteral("yyyy"));
}

} // namespace pbb
