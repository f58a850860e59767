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

    /// The shared print selection (`IBTetap`): the staged objects whose bills the printing
    /// window lists when opened from the executed-process window. Until a search succeeds it
    /// is the placeholder that selects nothing.
    Statement IBTetap{
        QStringLiteral("SELECT THN_PAJAK_SPPT,KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, "
                       "SUBJEK_PAJAK_ID,NO_FORMULIR_SPOP, TANGGAL FROM SPPT_LSPOP WHERE FTTP=0 AND FUPD=0 "
                       "AND THN_PAJAK_SPPT='1900'  ORDER BY SUBJEK_PAJAK_ID")};
    /// The printing window's two mode flags: opened from the executed-process window, and
    /// listing the shared print selection. True only while that printing window is showing.
    bool PrintFromEkse = false;
    bool PrintWithSelection = false;
    /// The rows IBTetap gave when the last successful search opened it. The printing window
    /// walks these: once a run has marked the staged rows, the statement would no longer find
    /// the objects it just processed.
    Rows IBTetapRows;
    bool IBTetapOpen = false;
    /// Runs IBTetap on the staging database and keeps its rows. Throws DbError.
    void openIBTetap();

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
