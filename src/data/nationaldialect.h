#pragma once

#include "statement.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace pbb {

class Connection;

/// The inputs of PBB.PENILAIAN_BUMI, in the order the procedure declares them
/// (vlc_kd_propinsi … vln_flag_update); its output is vln_nilai_bumi.
struct PenilaianBumiArgs
{
    QString kdPropinsi, kdDati2, kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp;
    qint64 noBumi = 0;   // vlc_no_bumi
    QString kdZnt;       // vlc_kd_znt
    qint64 luasBumi = 0; // vlc_luas_bumi
    QString tahun;       // vlc_tahun, four digits
    int flagUpdate = 0;  // vln_flag_update: 1 also stores the value in the land row
};

/// The inputs of PBB.PENILAIAN_BNG, in declaration order; its output is vln_nilai_bng.
struct PenilaianBngArgs
{
    QString kdPropinsi, kdDati2, kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp;
    qint64 noBng = 0;        // vlc_no_bng
    QString kdJpb;           // vlc_kd_jpb
    qint64 luasBng = 0;      // vlc_luas_bng
    qint64 jmlLantaiBng = 0; // vlc_jml_lantai_bng
    QString tahunPajak;      // vlc_tahun_pajak
    int flagUpdate = 0;      // vln_flag_update: 1 also stores the value in the building row
};

/// The one place where the national back ends differ: the two valuation procedures, and the
/// write of a row that may already be there.
///
/// Every other statement to PBB.* runs unchanged on Oracle, PostgreSQL and SQLite, directly or
/// through ODBC. A row written whether or not its key is there goes in one statement where the
/// back end has `INSERT … ON CONFLICT (key) DO UPDATE` (PostgreSQL, SQLite), a round trip less
/// than the look-up the others still make first.
///
/// The procedures differ more: QOCI calls them in an anonymous block with an output binding;
/// QODBC uses the ODBC call escape `{CALL PBB.PENILAIAN_BUMI(?, …, ?)}` with the last
/// parameter bound as output, the form Oracle's ODBC driver documents for an OUT parameter
/// (PostgreSQL's ODBC driver turns the escape into a select of the function and hands its one
/// column back through the same output binding, so the form serves both); QPSQL (which cannot
/// prepare CALL) selects them as functions; and SQLite, which has no procedures, runs the
/// shipped plain statements that compute the same value (and store it when the flag is 1).
/// Texts are trimmed as they are bound, like every other value.
///
/// Errors come back as DbError with the server's text; a driver without the procedures, or a
/// missing SQLite script, as Error.
class NationalDialect
{
public:
    enum class Backend { Oracle, Odbc, PostgreSql, Sqlite };
    enum class Procedure { PenilaianBumi, PenilaianBng };

    /// Works on the national session `national`; throws Error when its driver is none of
    /// QOCI, QODBC, QPSQL, QSQLITE.
    explicit NationalDialect(Connection &national);

    Backend backend() const { return m_backend; }

    /// Calls PBB.PENILAIAN_BUMI and returns vln_nilai_bumi (0 when the procedure gives NULL).
    double penilaianBumi(const PenilaianBumiArgs &args);
    /// Calls PBB.PENILAIAN_BNG and returns vln_nilai_bng (0 when the procedure gives NULL).
    double penilaianBng(const PenilaianBngArgs &args);

    /// Whether `backend` writes a row or replaces the one with the same key in one statement.
    static bool hasUpsert(Backend backend)
    {
        return backend == Backend::PostgreSql || backend == Backend::Sqlite;
    }
    /// `insert` (one row of VALUES) made to replace the row with the same `key` (its primary key
    /// columns, comma-separated) by the assignments of `update` ("UPDATE t", its SET lines, then
    /// the WHERE lines, which are left out); an `update` without lines leaves that row alone.
    static Statement upsert(const Statement &insert, const QString &key, const Statement &update);

    /// The back end of a Qt driver name (case-insensitive); throws Error for any other driver.
    static Backend backendOf(const QString &driver);
    /// The input parameter names of a procedure in declaration order, without colons.
    static QStringList inputNames(Procedure p);
    /// The name of the output parameter ("vln_nilai_bumi", "vln_nilai_bng").
    static QString outputName(Procedure p);
    /// The call text sent to the server (named placeholders, the output last where there is
    /// one); empty for SQLite.
    static QString callText(Backend backend, Procedure p);
    /// A statement of the SQLite script by its marker ("PENILAIAN_BUMI.select", …).
    /// Throws Error when the script or the section is missing.
    static QString sqliteStatement(const QString &section);

private:
    struct Value
    {
        QString name;
        QVariant value;
    };
    double call(Procedure p, const QList<Value> &inputs, int flagUpdate);
    double callWithOutput(Procedure p, const QList<Value> &inputs);

    Connection &m_conn;
    Backend m_backend;
};

} // namespace pbb
