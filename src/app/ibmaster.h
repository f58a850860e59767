#pragma once

#include "connection.h"
#include "settings.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace pbb {

/// The shared data module: settings, the three local connections, the national session and the
/// values every window needs. Created once at start; lives for the whole run.
///
/// Creation never throws: a local connection that cannot be opened stays closed quietly (the
/// next statement on it tries again), and an error in the later steps is passed to the
/// reporter and ends creation there, leaving the later values empty, as the office expects.
class IBMaster
{
public:
    using Reporter = std::function<void(const QString &)>;

    IBMaster(const QString &iniPath, const QString &executablePath, Reporter reporter = {});
    ~IBMaster();

    const Settings &settings() const { return m_settings; }

    Connection &basdat() { return *m_basdat; }
    Connection &transfer() { return *m_transfer; }
    Connection &dereviv() { return *m_dereviv; }
    /// The national session (schema PBB). Opened at start only when enabled and the staging
    /// database is open; otherwise on first use.
    Connection &dbOra() { return *m_dbOra; }

    QDateTime ServerDate;
    QString ServerDateText;
    QString PrintFolder;
    QString InstitutionTitle;
    QString LastUpdateStamp;
    double NjoptkpValue = 0;
    QString NjoptkpYear;

    /// Characters 7 to 10 of ServerDateText: the default of every year field.
    QString currentYear() const { return ServerDateText.mid(6, 4); }
    QString kdPropinsi() const { return m_settings.kdPropinsi; }
    QString kdDati2() const { return m_settings.kdDati2; }

    /// Reads TANGGALNOW; the workstation clock when it has no row. Throws DbError.
    void LoadServerDate();

    /// Build stamp year.month.day.hour.minute.second of a file time; the hour keeps the
    /// system format's width (one digit where the system writes "9:05:03").
    static QString stampFromFileTime(const QDateTime &time, const QString &systemTimeFormat);

    /// The national connection parameters for a settings block (also used by setup).
    static Connection::Params nationalParams(const Settings &s);
    static Connection::Params localParams(const Settings &s, const QString &path);

private:
    void create(const QString &iniPath, const QString &executablePath);

    Settings m_settings;
    Reporter m_reporter;
    std::unique_ptr<Connection> m_basdat, m_transfer, m_dereviv, m_dbOra;
};

} // namespace pbb
