/*
 * Calls the two valuation procedures on the national session, with a different route for each back
 * end. Oracle and ODBC prepare the call text straight on the database handle and read the value
 * back from an output binding. PostgreSQL selects the function through Connection::scalar. SQLite
 * runs the "select" section of a script resource, then its "update" section when the flag is 1;
 * the script is split into named sections once, on first use. upsert turns an insert and an update
 * into one ON CONFLICT statement, for the back ends that have it.
 */
#include "nationaldialect.h"

#include "connection.h"
#include "errors.h"
#include "statement.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <climits>

namespace pbb {

namespace {

// Qt resource path of the SQLite script; loadSqliteSections reads it, and sqliteStatement names it
// when no section could be read.
const QString kSqliteScript = QStringLiteral(":/sql/national/valuation_sqlite.sql");

QString procedureName(NationalDialect::Procedure p)
{
    return p == NationalDialect::Procedure::PenilaianBumi ? QStringLiteral("PBB.PENILAIAN_BUMI")
                                                          : QStringLiteral("PBB.PENILAIAN_BNG");
}

QString sectionPrefix(NationalDialect::Procedure p)
{
    return p == NationalDialect::Procedure::PenilaianBumi ? QStringLiteral("PENILAIAN_BUMI")
                                                          : QStringLiteral("PENILAIAN_BNG");
}

// Sections of the SQLite script: each starts after a line "-- @NAME" and ends with the first
// line that ends in a semicolon. Read once; the script is part of the program.
QHash<QString, QString> loadSqliteSections()
{
    QFile f(kSqliteScript);
    // An unreadable resource gives an empty map, which sqliteStatement then reports as a missing
    // script.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    // Matched against the trimmed line, so "  -- @PENILAIAN_BUMI.select " captures
    // "PENILAIAN_BUMI.select".
    static const QRegularExpression marker(QStringLiteral("^--\\s*@(\\S+)\\s*$"));
    QHash<QString, QString> sections;
    QString name;
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Drops a CR so that files with CRLF line ends split the same way as LF ones.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto m = marker.match(line.trimmed());
        // A new marker discards the lines gathered so far, so a section that never reached a
        // semicolon is not stored.
        if (m.hasMatch()) {
            name = m.captured(1);
            lines.clear();
            continue;
        }
        // Lines before the first marker, or between one section's end and the next marker, belong
        // to no section.
        if (name.isEmpty())
            continue;
        const QString trimmed = line.trimmed();
        // Blank and comment lines are skipped only before the section's first content line; later
        // ones stay in the text.
        if (lines.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
            continue;
        // Only the text before the last semicolon is kept, so "  WHERE k = :a;" ends the section
        // as "  WHERE k = :a". A repeated section name replaces the earlier text.
        if (trimmed.endsWith(QLatin1Char(';'))) {
            QString last = line;
            last.truncate(last.lastIndexOf(QLatin1Char(';')));
            lines << last;
            sections.insert(name, lines.join(QLatin1Char('\n')).trimmed());
            name.clear();
            lines.clear();
            continue;
        }
        lines << line;
    }
    return sections;
}

} // namespace

// backendOf throws for an unsupported driver, so no dialect object is ever built for one.
NationalDialect::NationalDialect(Connection &national)
    : m_conn(national), m_backend(backendOf(national.driverName()))
{
}

Statement NationalDialect::upsert(const Statement &insert, const QString &key, const Statement &update)
{
    // The update's bound values are added to the insert's, so placeholders in the SET lines still
    // have their values in the merged statement.
    Statement st = insert;
    for (const auto &p : update.params())
        st.bindRaw(p.first, p.second);
    // An update with no lines keeps an existing row unchanged rather than replacing it.
    if (update.lines().isEmpty()) {
        st.add(QStringLiteral("ON CONFLICT (%1) DO NOTHING").arg(key));
        return st;
    }
    st.add(QStringLiteral("ON CONFLICT (%1) DO UPDATE").arg(key));
    // Starts at 1 to skip the "UPDATE t" line and stops at the first WHERE line. For example,
    // "UPDATE T", "SET A = :a,", "B = :b", "WHERE K = :k" appends "SET A = :a," and "B = :b" after
    // the ON CONFLICT clause.
    for (qsizetype i = 1; i < update.lines().size(); ++i) {
        const QString &line = update.lines().at(i);
        if (line.trimmed().startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
            break;
        st.add(line);
    }
    return st;
}

NationalDialect::Backend NationalDialect::backendOf(const QString &driver)
{
    // Trimmed and upper-cased, so " qpsql " picks PostgreSQL.
    const QString d = driver.trimmed().toUpper();
    if (d == QLatin1String("QOCI"))
        return Backend::Oracle;
    if (d == QLatin1String("QODBC"))
        return Backend::Odbc;
    if (d == QLatin1String("QPSQL"))
        return Backend::PostgreSql;
    if (d == QLatin1String("QSQLITE"))
        return Backend::Sqlite;
    throw Error(QStringLiteral("Prosedur penilaian tidak tersedia untuk driver %1").arg(driver));
}

// callText builds the argument list in this order, so it must match the order the procedures
// declare their parameters.
QStringList NationalDialect::inputNames(Procedure p)
{
    QStringList names{QStringLiteral("vlc_kd_propinsi"),  QStringLiteral("vlc_kd_dati2"),
                      QStringLiteral("vlc_kd_kecamatan"), QStringLiteral("vlc_kd_kelurahan"),
                      QStringLiteral("vlc_kd_blok"),      QStringLiteral("vlc_no_urut"),
                      QStringLiteral("vlc_kd_jns_op")};
    if (p == Procedure::PenilaianBumi)
        names << QStringLiteral("vlc_no_bumi") << QStringLiteral("vlc_kd_znt")
              << QStringLiteral("vlc_luas_bumi") << QStringLiteral("vlc_tahun");
    else
        names << QStringLiteral("vlc_no_bng") << QStringLiteral("vlc_kd_jpb")
              << QStringLiteral("vlc_luas_bng") << QStringLiteral("vlc_jml_lantai_bng")
              << QStringLiteral("vlc_tahun_pajak");
    names << QStringLiteral("vln_flag_update");
    return names;
}

QString NationalDialect::outputName(Procedure p)
{
    return p == Procedure::PenilaianBumi ? QStringLiteral("vln_nilai_bumi") : QStringLiteral("vln_nilai_bng");
}

// For PostgreSQL and land this gives "SELECT PBB.PENILAIAN_BUMI(:vlc_kd_propinsi, …,
// :vln_flag_update) AS vln_nilai_bumi". Oracle and ODBC add ":vln_nilai_bumi" as the last argument
// and wrap the call in their own call form.
QString NationalDialect::callText(Backend backend, Procedure p)
{
    QStringList args;
    for (const QString &n : inputNames(p))
        args << QLatin1Char(':') + n;
    switch (backend) {
    case Backend::Oracle:
        args << QLatin1Char(':') + outputName(p);
        return QStringLiteral("BEGIN %1(%2); END;").arg(procedureName(p), args.join(QStringLiteral(", ")));
    case Backend::Odbc:
        args << QLatin1Char(':') + outputName(p);
        return QStringLiteral("{CALL %1(%2)}").arg(procedureName(p), args.join(QStringLiteral(", ")));
    case Backend::PostgreSql:
        return QStringLiteral("SELECT %1(%2) AS %3")
            .arg(procedureName(p), args.join(QStringLiteral(", ")), outputName(p));
    case Backend::Sqlite:
        break;
    }
    // Reached only for SQLite; call takes the script section in that case and never uses this
    // text.
    return {};
}

QString NationalDialect::sqliteStatement(const QString &section)
{
    // Loaded once for the whole process. A failed load stays empty, so every later call throws the
    // missing-script error.
    static const QHash<QString, QString> sections = loadSqliteSections();
    if (sections.isEmpty())
        throw Error(QStringLiteral("Skrip penilaian %1 tidak ada di program").arg(kSqliteScript));
    const auto it = sections.constFind(section);
    if (it == sections.constEnd())
        throw Error(QStringLiteral("Bagian @%1 tidak ada di skrip penilaian").arg(section));
    return *it;
}

double NationalDialect::penilaianBumi(const PenilaianBumiArgs &a)
{
    // The names match inputNames; flagUpdate is also passed on its own because call decides the
    // SQLite store step from it.
    const QList<Value> inputs{
        {QStringLiteral("vlc_kd_propinsi"), a.kdPropinsi},
        {QStringLiteral("vlc_kd_dati2"), a.kdDati2},
        {QStringLiteral("vlc_kd_kecamatan"), a.kdKecamatan},
        {QStringLiteral("vlc_kd_kelurahan"), a.kdKelurahan},
        {QStringLiteral("vlc_kd_blok"), a.kdBlok},
        {QStringLiteral("vlc_no_urut"), a.noUrut},
        {QStringLiteral("vlc_kd_jns_op"), a.kdJnsOp},
        {QStringLiteral("vlc_no_bumi"), a.noBumi},
        {QStringLiteral("vlc_kd_znt"), a.kdZnt},
        {QStringLiteral("vlc_luas_bumi"), a.luasBumi},
        {QStringLiteral("vlc_tahun"), a.tahun},
        {QStringLiteral("vln_flag_update"), a.flagUpdate},
    };
    return call(Procedure::PenilaianBumi, inputs, a.flagUpdate);
}

double NationalDialect::penilaianBng(const PenilaianBngArgs &a)
{
    const QList<Value> inputs{
        {QStringLiteral("vlc_kd_propinsi"), a.kdPropinsi},
        {QStringLiteral("vlc_kd_dati2"), a.kdDati2},
        {QStringLiteral("vlc_kd_kecamatan"), a.kdKecamatan},
        {QStringLiteral("vlc_kd_kelurahan"), a.kdKelurahan},
        {QStringLiteral("vlc_kd_blok"), a.kdBlok},
        {QStringLiteral("vlc_no_urut"), a.noUrut},
        {QStringLiteral("vlc_kd_jns_op"), a.kdJnsOp},
        {QStringLiteral("vlc_no_bng"), a.noBng},
        {QStringLiteral("vlc_kd_jpb"), a.kdJpb},
        {QStringLiteral("vlc_luas_bng"), a.luasBng},
        {QStringLiteral("vlc_jml_lantai_bng"), a.jmlLantaiBng},
        {QStringLiteral("vlc_tahun_pajak"), a.tahunPajak},
        {QStringLiteral("vln_flag_update"), a.flagUpdate},
    };
    return call(Procedure::PenilaianBng, inputs, a.flagUpdate);
}

double NationalDialect::call(Procedure p, const QList<Value> &inputs, int flagUpdate)
{
    // Connection's exec, select and scalar give no way to read an output binding, so these back
    // ends bind directly on the handle.
    if (m_backend == Backend::Oracle || m_backend == Backend::Odbc)
        return callWithOutput(p, inputs);

    const bool sqlite = m_backend == Backend::Sqlite;
    const QString text =
        sqlite ? sqliteStatement(sectionPrefix(p) + QStringLiteral(".select")) : callText(m_backend, p);
    Statement select{text};
    for (const Value &v : inputs)
        select.bind(v.name, v.value);
    // scalar returns an invalid QVariant when there is no row; that counts as null below and gives
    // 0.
    const QVariant result = m_conn.scalar(select);

    // SQLite computes the value and stores it in two statements; the store only matters
    // when the caller asked for it.
    if (sqlite && flagUpdate == 1) {
        Statement update{sqliteStatement(sectionPrefix(p) + QStringLiteral(".update"))};
        for (const Value &v : inputs)
            update.bind(v.name, v.value);
        m_conn.exec(update);
    }
    return result.isNull() ? 0.0 : result.toDouble();
}

double NationalDialect::callWithOutput(Procedure p, const QList<Value> &inputs)
{
    const QString text = callText(m_backend, p);
    const QString out = QLatin1Char(':') + outputName(p);
    // db() opens a closed connection on demand and throws DbError when it cannot.
    QSqlQuery q(m_conn.db());
    // Prepared afresh on every call; nothing is cached here, unlike the writes Connection
    // prepares.
    if (!q.prepare(text))
        throw DbError(sqlErrorText(q.lastError()), text);
    for (const Value &v : inputs) {
        QVariant value = v.value;
        // Texts are trimmed here to match the trimming every other bound value gets.
        if (value.typeId() == QMetaType::QString)
            value = value.toString().trimmed();
        // The procedures declare these as INTEGER; a plain int binds as one (through ODBC a
        // 64-bit value would ask PostgreSQL for a function taking BIGINT, which does not exist).
        else if (value.typeId() == QMetaType::LongLong && value.toLongLong() >= INT_MIN &&
                 value.toLongLong() <= INT_MAX)
            value = int(value.toLongLong());
        q.bindValue(QLatin1Char(':') + v.name, value);
    }
    // The 0.0 placeholder gives the output binding a floating-point type; after exec, boundValue
    // reads the value the procedure set.
    q.bindValue(out, QVariant(0.0), QSql::Out);
    if (!q.exec())
        throw DbError(sqlErrorText(q.lastError()), text);
    const QVariant result = q.boundValue(out);
    return result.isNull() ? 0.0 : result.toDouble();
}

} // namespace pbb
