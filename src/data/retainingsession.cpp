/*
 * Runs statements for a Firebird connection through the client library, on attachments cloned from
 * the caller's, so that many writes share one transaction committed with commit retaining. Each
 * Lane holds an attachment, its transaction and a cache of FbStatement keyed by SQL text.
 * FbStatement turns named placeholders into positional ones, binds QVariants into XSQLDA buffers
 * and reads result rows back. Writes between beginRow and endRow sit under a savepoint and are
 * committed in groups once commitInterval has passed, on a background thread, while the other lane
 * takes the new rows. On other drivers each method hands its work to the Connection.
 */
#include "retainingsession.h"

#include "errors.h"
#include "firebirdstatus.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <type_traits>
#include <vector>

namespace pbb {

// firebirdStatusText is declared with std::intptr_t, and this holds that type equal to ISC_STATUS
// for the pointer use below.
static_assert(std::is_same_v<ISC_STATUS, std::intptr_t>, "ISC_STATUS is the type firebirdstatus.h names");

QString firebirdStatusText(const std::intptr_t *status)
{
    QString msg;
    char buf[512];
    // fb_interpret advances p through the status vector, one message per call, until it returns
    // zero, and the messages are joined with " - ".
    const ISC_STATUS *p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!msg.isEmpty())
            msg += QStringLiteral(" - ");
        msg += QString::fromUtf8(buf);
    }
    return msg;
}

namespace {

// The session's writing transactions: read committed, waiting on a row another transaction
// holds, and reading no record version that is not committed yet (waiting for it instead), so
// that a row sees what the session's other transaction wrote even while it is being committed.
const char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_no_rec_version,
                     isc_tpb_wait};
// The same for look-ups only: a read-committed read-only transaction changes no page when it
// starts reading or when it ends.
const char kReadOnlyTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};

// Firebird's character set id of UTF8, the attachment's character set.
constexpr short kUtf8 = 4;

// ISC_DATE counts days from this date, so binding and reading convert with daysTo and addDays.
const QDate kBaseDate(1858, 11, 17);

XSQLDA *allocDa(int n)
{
    // calloc zeroes every field, XSQLDA_LENGTH(n) leaves room for n XSQLVAR entries, and sqln
    // records that capacity.
    auto *da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

struct DaDeleter
{
    void operator()(XSQLDA *da) const { std::free(da); }
};
using DaPtr = std::unique_ptr<XSQLDA, DaDeleter>;

// ":NAME" placeholders become "?" (outside quoted texts and comments); the names in order.
QString positional(const QString &sql, QStringList &names)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a quote every character is copied until the same quote character appears again,
        // so a colon in 'a:b' stays literal.
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            out += c;
            continue;
        }
        // A placeholder needs a letter or underscore after the colon, and its name runs over
        // letters, digits, _ and $: "WHERE A=:x AND B=:X" becomes "WHERE A=? AND B=?" with names
        // X, X.
        if (c == u':' && i + 1 < sql.size() && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            qsizetype j = i + 1;
            while (j < sql.size() && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$'))
                ++j;
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += u'?';
            // i jumps to the name's last character, and the loop's ++i then continues after it.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

/// One statement prepared on the session's attachment through the client library, so that it
/// runs in the session's own transaction.
class FbStatement
{
public:
    FbStatement(isc_db_handle db, isc_tr_handle *tr, const QString &sql) : m_db(db), m_tr(tr), m_sql(sql)
    {
        const QByteArray text = positional(sql, m_names).toUtf8();
        ISC_STATUS_ARRAY st{};
        if (isc_dsql_allocate_statement(st, &m_db, &m_stmt))
            throw DbError(firebirdStatusText(st), m_sql);
        // Starts with room for one output column; prepare reports the real count in sqld, and a
        // larger descriptor is described again when that count does not fit.
        m_out.reset(allocDa(1));
        if (isc_dsql_prepare(st, m_tr, &m_stmt, 0, text.constData(), SQL_DIALECT_V6, m_out.get()))
            fail(st);
        if (m_out->sqld > m_out->sqln) {
            m_out.reset(allocDa(m_out->sqld));
            if (isc_dsql_describe(st, &m_stmt, SQL_DIALECT_V6, m_out.get()))
                fail(st);
        }
        // At least one slot, since a statement without placeholders still needs a descriptor to
        // describe into.
        m_in.reset(allocDa(std::max<int>(1, int(m_names.size()))));
        if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in.get()))
            fail(st);
        if (m_in->sqld > m_in->sqln) {
            m_in.reset(allocDa(m_in->sqld));
            if (isc_dsql_describe_bind(st, &m_stmt, SQL_DIALECT_V6, m_in.get()))
                fail(st);
        }
        m_type = statementType(st);
        m_outData.resize(m_out->sqld);
        m_outInd.assign(m_out->sqld, 0);
        for (int i = 0; i < m_out->sqld; ++i) {
            XSQLVAR &v = m_out->sqlvar[i];
            // Each column buffer holds sqllen plus a short for the VARYING length prefix and 8
            // bytes more, and sqldata points into it for every fetch.
            m_outData[i].resize(v.sqllen + int(sizeof(short)) + 8);
            v.sqldata = m_outData[i].data();
            v.sqlind = &m_outInd[i];
            // Result column names come from the aliases, with runs of white space collapsed.
            m_columns << QString::fromUtf8(v.aliasname, v.aliasname_length).simplified();
        }
        for (int i = 0; i < m_names.size(); ++i)
            m_positions[m_names.at(i)] << i;
        m_inData.resize(m_in->sqld);
        m_inInd.assign(m_in->sqld, 0);
    }

    ~FbStatement()
    {
        ISC_STATUS_ARRAY st{};
        if (m_stmt)
            isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
    }
    FbStatement(const FbStatement &) = delete;
    FbStatement &operator=(const FbStatement &) = delete;

    const QStringList &names() const { return m_names; }
    /// The placeholders a name stands at.
    QList<int> positions(const QString &name) const { return m_positions.value(name); }

    /// Binds the values by position (one per placeholder, in order) and runs the statement.
    void run(const std::vector<const QVariant *> &values)
    {
        // Every input slot is bound on every run, and a placeholder left without a value (a null
        // pointer) goes as NULL.
        for (int i = 0; i < m_in->sqld; ++i)
            bindOne(i, i < int(values.size()) ? values[size_t(i)] : nullptr);
        ISC_STATUS_ARRAY st{};
        // A select opens a cursor that fetchAll() reads. A procedure with output columns returns
        // its row into m_out through execute2. Anything else runs without output.
        const bool select = m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
        const bool procedure = m_type == isc_info_sql_stmt_exec_procedure && m_out->sqld > 0;
        if (select) {
            if (isc_dsql_execute(st, m_tr, &m_stmt, SQL_DIALECT_V6, m_in.get()))
                fail(st);
            m_open = true;
        } else if (isc_dsql_execute2(st, m_tr, &m_stmt, SQL_DIALECT_V6, m_in.get(),
                                     procedure ? m_out.get() : nullptr)) {
            fail(st);
        }
    }

    Rows fetchAll()
    {
        Rows rows;
        rows.setColumns(m_columns);
        // A run that opened no cursor gives the column names and no rows.
        if (!m_open)
            return rows;
        ISC_STATUS_ARRAY st{};
        for (;;) {
            const ISC_STATUS r = isc_dsql_fetch(st, &m_stmt, SQL_DIALECT_V6, m_out.get());
            if (r == 100)
                break;
            // Any other nonzero result closes the cursor before throwing, so the statement can run
            // again.
            if (r) {
                close();
                fail(st);
            }
            QVariantList values;
            values.reserve(m_out->sqld);
            for (int i = 0; i < m_out->sqld; ++i)
                values << value(m_out->sqlvar[i]);
            rows.append(std::move(values));
        }
        // Closing the cursor after the last row lets the next run() execute the same prepared
        // statement.
        close();
        return rows;
    }

    int rowsAffected()
    {
        static const char items[] = {isc_info_sql_records};
        char buf[64];
        ISC_STATUS_ARRAY st{};
        if (isc_dsql_sql_info(st, &m_stmt, sizeof items, items, sizeof buf, buf))
            fail(st);
        int total = 0;
        // The reply starts with the item code and a two-byte length. The counts follow at buf + 3,
        // each a code, a two-byte length and a little-endian value of that length.
        if (buf[0] != isc_info_sql_records)
            return 0;
        for (char *p = buf + 3; *p != isc_info_end && p < buf + sizeof buf;) {
            const char item = *p++;
            const short len = short(isc_vax_integer(p, 2));
            p += 2;
            const int n = int(isc_vax_integer(p, len));
            p += len;
            // Only insert, update and delete counts are summed.
            if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
                item == isc_info_req_delete_count)
                total += n;
        }
        return total;
    }

private:
    [[noreturn]] void fail(const ISC_STATUS *st) { throw DbError(firebirdStatusText(st), m_sql); }

    void close()
    {
        ISC_STATUS_ARRAY st{};
        m_open = false;
        // DSQL_close ends the cursor but keeps the prepared statement, unlike DSQL_drop in the
        // destructor.
        isc_dsql_free_statement(st, &m_stmt, DSQL_close);
    }

    int statementType(ISC_STATUS *st)
    {
        static const char items[] = {isc_info_sql_stmt_type};
        char buf[16];
        if (isc_dsql_sql_info(st, &m_stmt, sizeof items, items, sizeof buf, buf))
            fail(st);
        if (buf[0] != isc_info_sql_stmt_type)
            return 0;
        // Same layout as in rowsAffected: code, two-byte length, value.
        const short len = short(isc_vax_integer(buf + 1, 2));
        return int(isc_vax_integer(buf + 3, len));
    }

    // The value goes in its own type; the server converts it to the parameter's, as it would a
    // literal (a text "0" for an INTEGER, a double for a NUMERIC(18,2)).
    void bindOne(int i, const QVariant *value)
    {
        XSQLVAR &v = m_in->sqlvar[i];
        QByteArray &buf = m_inData[size_t(i)];
        v.sqlind = &m_inInd[size_t(i)];
        // Scale and subtype are reset because the described parameter type is replaced below by
        // the value's own type.
        v.sqlscale = 0;
        v.sqlsubtype = 0;
        // A missing, invalid or null QVariant, or a null QString, goes as NULL, while an empty
        // non-null QString goes as an empty text.
        const bool isNull = !value || !value->isValid() || value->isNull() ||
                            (value->typeId() == QMetaType::QString && value->toString().isNull());
        if (isNull) {
            m_inInd[size_t(i)] = -1;
            // Even a NULL needs a type and a non-null data pointer, hence the one-byte buffer.
            v.sqltype = SQL_TEXT | 1;
            v.sqllen = 0;
            buf.resize(1);
            v.sqldata = buf.data();
            return;
        }
        m_inInd[size_t(i)] = 0;
        switch (value->typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value->toDouble();
            setFixed(v, buf, SQL_DOUBLE, &d, sizeof d);
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        // Bool is sent as the integer 0 or 1.
        case QMetaType::Bool: {
            const ISC_INT64 n = value->toLongLong();
            setFixed(v, buf, SQL_INT64, &n, sizeof n);
            break;
        }
        case QMetaType::QDate: {
            const ISC_DATE d = ISC_DATE(kBaseDate.daysTo(value->toDate()));
            setFixed(v, buf, SQL_TYPE_DATE, &d, sizeof d);
            break;
        }
        case QMetaType::QTime: {
            // ISC_TIME counts ten-thousandths of a second: 12:00 is 43 200 000 ms, sent as 432 000
            // 000.
            const ISC_TIME t = ISC_TIME(QTime(0, 0).msecsTo(value->toTime()) * 10);
            setFixed(v, buf, SQL_TYPE_TIME, &t, sizeof t);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime dt = value->toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = ISC_DATE(kBaseDate.daysTo(dt.date()));
            ts.timestamp_time = ISC_TIME(QTime(0, 0).msecsTo(dt.time()) * 10);
            setFixed(v, buf, SQL_TIMESTAMP, &ts, sizeof ts);
            break;
        }
        default:
            // Every other type goes as its toString() text in UTF-8.
            buf = value->toString().toUtf8();
            // The client's text parameters end at 32 767 bytes; never send a text cut short.
            if (buf.size() > SHRT_MAX)
                throw DbError(QStringLiteral("Teks parameter %1 lebih dari %2 byte")
                                  .arg(m_names.value(i))
                                  .arg(SHRT_MAX),
                              m_sql);
            v.sqltype = SQL_TEXT | 1;
            v.sqlsubtype = kUtf8;
            v.sqllen = short(buf.size());
            // An empty text keeps sqllen 0 but still points at a one-byte buffer.
            if (buf.isEmpty())
                buf.resize(1);
            v.sqldata = buf.data();
            break;
        }
    }

    static void setFixed(XSQLVAR &v, QByteArray &buf, short type, const void *data, size_t len)
    {
        // The value is copied into the slot's own buffer in m_inData, which outlives the execute
        // call that reads it.
        buf = QByteArray(static_cast<const char *>(data), qsizetype(len));
        // The low type bit marks the parameter nullable, so its indicator is read.
        v.sqltype = short(type | 1);
        v.sqllen = short(len);
        v.sqldata = buf.data();
    }

    // NUMERIC and DECIMAL columns arrive as scaled integers; the runs read them as doubles.
    static QVariant scaled(qint64 n, short scale, bool wide)
    {
        // A negative scale divides: n = 12345 with scale -2 gives 123.45. Scale zero keeps an
        // integer, 64-bit only for INT64.
        if (scale < 0)
            return double(n) / std::pow(10.0, -scale);
        return wide ? QVariant(n) : QVariant(int(n));
    }

    static QVariant value(const XSQLVAR &v)
    {
        const int type = v.sqltype & ~1;
        // The indicator counts only for nullable columns (low type bit set), and a negative one
        // means NULL.
        if ((v.sqltype & 1) && v.sqlind && *v.sqlind < 0)
            return {};
        const char *d = v.sqldata;
        switch (type) {
        case SQL_TEXT:
            return QString::fromUtf8(d, v.sqllen);
        case SQL_VARYING: {
            short len;
            std::memcpy(&len, d, sizeof len);
            // VARYING data starts with its length as a short, and the text follows.
            return QString::fromUtf8(d + sizeof(short), len);
        }
        case SQL_SHORT: {
            short n;
            std::memcpy(&n, d, sizeof n);
            return scaled(n, v.sqlscale, false);
        }
        case SQL_LONG: {
            ISC_LONG n;
            std::memcpy(&n, d, sizeof n);
            return scaled(n, v.sqlscale, false);
        }
        case SQL_INT64: {
            ISC_INT64 n;
            std::memcpy(&n, d, sizeof n);
            return scaled(n, v.sqlscale, true);
        }
        case SQL_FLOAT: {
            float f;
            std::memcpy(&f, d, sizeof f);
            return double(f);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double f;
            std::memcpy(&f, d, sizeof f);
            return f;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, d, sizeof ts);
            // The time part is in ten-thousandths of a second and is divided by 10 back to
            // milliseconds.
            return QDateTime(kBaseDate.addDays(ts.timestamp_date),
                             QTime(0, 0).addMSecs(int(ts.timestamp_time / 10)));
        }
        case SQL_TYPE_DATE: {
            ISC_DATE dt;
            std::memcpy(&dt, d, sizeof dt);
            return kBaseDate.addDays(dt);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, d, sizeof t);
            return QTime(0, 0).addMSecs(int(t / 10));
        }
        case SQL_BOOLEAN:
            return *d != 0;
        default:
            return {}; // blobs and arrays: no staging statement reads one
        }
    }

    isc_db_handle m_db;
    isc_tr_handle *m_tr;
    QString m_sql;
    isc_stmt_handle m_stmt = 0;
    QStringList m_names;
    QHash<QString, QList<int>> m_positions;
    QStringList m_columns;
    DaPtr m_out;
    DaPtr m_in;
    int m_type = 0;
    bool m_open = false;
    std::vector<QByteArray> m_outData;
    std::vector<short> m_outInd;
    std::vector<QByteArray> m_inData;
    std::vector<short> m_inInd;
};

/// One attachment of the session with its transaction and its prepared statements.
struct RetainingSession::Lane
{
    // Unique name of the cloned QSqlDatabase, needed to close and remove it.
    QString attachment;
    // The client handle copied from the driver, whose QSqlDatabase still holds the attachment.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // Statement handles belong to this attachment and transaction, so each lane prepares its own
    // copies.
    QHash<QString, std::shared_ptr<FbStatement>> statements;
    // Set by a write and cleared by a commit; a commit with nothing uncommitted is skipped.
    bool uncommitted = false;
};

RetainingSession::RetainingSession(Connection &connection, Access access, int commitInterval)
    : m_connection(connection), m_access(access), m_commitInterval(commitInterval)
{
    // Measures commitInterval from the last commit.
    m_sinceCommit.start();
    if (connection.driverName() != QLatin1String("QIBASE"))
        return;
    try {
        // Only the first lane opens now; the second opens at the first background commit.
        openLane(m_lanes[0]);
    } catch (...) {
        release();
        throw;
    }
}

RetainingSession::~RetainingSession()
{
    try {
        // An open row is rolled back rather than committed half done, and abandonRow still commits
        // what came before it.
        if (m_inRow)
            abandonRow();
        else
            commit();
    } catch (const Error &) {
        // The transactions end below either way; what was committed stays.
    }
    release();
}

void RetainingSession::openLane(std::unique_ptr<Lane> &lane)
{
    lane = std::make_unique<Lane>();
    // The attachment is opened by the driver (path, server, character set as for every
    // connection); its statements and transaction are the session's own.
    lane->attachment =
        m_connection.name() + QStringLiteral("/run-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::cloneDatabase(m_connection.db(), lane->attachment);
    if (!db.open())
        throw DbError(sqlErrorText(db.lastError()));
    const QVariant handle = db.driver()->handle();
    // The driver's handle variant must be exactly the size of an isc_db_handle, since its bytes
    // are copied out as one.
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw DbError(QStringLiteral("Driver Firebird tidak memberi handle database"));
    lane->db = *static_cast<const isc_db_handle *>(handle.constData());
    ISC_STATUS_ARRAY st{};
    const bool readOnly = m_access == Access::ReadOnly;
    // The transaction starts through the client library on the driver's attachment, with the
    // read-only or the writing parameter block according to access.
    if (isc_start_transaction(st, &lane->tr, 1, &lane->db,
                              readOnly ? short(sizeof kReadOnlyTpb) : short(sizeof kTpb),
                              readOnly ? kReadOnlyTpb : kTpb))
        throw DbError(firebirdStatusText(st));
}

void RetainingSession::closeLane(std::unique_ptr<Lane> &lane)
{
    if (!lane)
        return;
    // Statements are freed while their attachment is still open.
    lane->statements.clear();
    ISC_STATUS_ARRAY st{};
    if (lane->tr)
        isc_commit_transaction(st, &lane->tr);
    // A failed commit leaves tr set, and the transaction is then rolled back; a successful commit
    // clears tr and this is skipped.
    if (lane->tr)
        isc_rollback_transaction(st, &lane->tr);
    if (!lane->attachment.isEmpty()) {
        {
            QSqlDatabase db = QSqlDatabase::database(lane->attachment, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(lane->attachment);
    }
    lane.reset();
}

void RetainingSession::release()
{
    // A background commit works on a lane's transaction handle, so it must finish before any lane
    // is closed.
    if (m_background.valid())
        m_background.wait();
    closeLane(m_lanes[0]);
    closeLane(m_lanes[1]);
}

FbStatement &RetainingSession::prepared(const QString &sql)
{
    Lane &lane = active();
    auto it = lane.statements.find(sql);
    if (it != lane.statements.end())
        return **it;
    auto s = std::make_shared<FbStatement>(lane.db, &lane.tr, sql);
    // Cached by exact SQL text per lane. The returned reference stays valid while the lane lives,
    // because the shared_ptr keeps the object in place when the hash grows.
    return **lane.statements.insert(sql, s);
}

void RetainingSession::immediate(const char *sql)
{
    Lane &lane = active();
    ISC_STATUS_ARRAY st{};
    // Used for the savepoint statements, which need no prepared handle.
    if (isc_dsql_execute_immediate(st, &lane.db, &lane.tr, 0, sql, SQL_DIALECT_V6, nullptr))
        throw DbError(firebirdStatusText(st), QString::fromLatin1(sql));
}

// Values matched to the placeholders by name (a name may stand more than once).
static std::vector<const QVariant *> inOrder(const FbStatement &s,
                                             const QList<QPair<QString, QVariant>> &values)
{
    // One slot per placeholder, null until a value's name matches it.
    std::vector<const QVariant *> out(size_t(s.names().size()), nullptr);
    for (const auto &p : values) {
        // Names match without a leading colon and in upper case, as positional() records them, so
        // ":kd" and "KD" are the same name.
        const QString n = (p.first.startsWith(u':') ? p.first.mid(1) : p.first).toUpper();
        // A later pair with the same name overwrites the earlier pointer. The pointers refer into
        // values, which outlives the run in every caller here.
        for (int i : s.positions(n))
            out[size_t(i)] = &p.second;
    }
    return out;
}

Rows RetainingSession::select(const Statement &st)
{
    if (!firebird())
        return m_connection.select(st);
    FbStatement &s = prepared(st.sql());
    s.run(inOrder(s, st.params()));
    return s.fetchAll();
}

void RetainingSession::wrote()
{
    active().uncommitted = true;
    // Outside a row each write commits at once; inside one, the commit waits for endRow's
    // grouping.
    if (!m_inRow)
        commit();
}

int RetainingSession::exec(const Statement &st)
{
    if (!firebird())
        return m_connection.exec(st);
    FbStatement &s = prepared(st.sql());
    s.run(inOrder(s, st.params()));
    const int n = s.rowsAffected();
    wrote();
    return n;
}

void RetainingSession::call(const QString &sql, const QList<QPair<QString, QVariant>> &values)
{
    if (!firebird()) {
        // On other drivers the call is prepared afresh on the caller's connection every time.
        QSqlQuery q(m_connection.db());
        if (!q.prepare(sql))
            throw DbError(sqlErrorText(q.lastError()), sql);
        for (const auto &p : values)
            q.bindValue(p.first, p.second);
        if (!q.exec())
            throw DbError(sqlErrorText(q.lastError()), sql);
        return;
    }
    FbStatement &s = prepared(sql);
    s.run(inOrder(s, values));
    wrote();
}

void RetainingSession::beginRow()
{
    if (!firebird())
        return;
    // The savepoint lets abandonRow undo only this row's writes.
    immediate("SAVEPOINT STAGED_ROW");
    m_inRow = true;
}

void RetainingSession::endRow()
{
    if (!firebird() || !m_inRow)
        return;
    m_inRow = false;
    // Releasing the savepoint keeps the row's writes in the transaction for the next group commit.
    immediate("RELEASE SAVEPOINT STAGED_ROW ONLY");
    // While the disk is still busy with the group before, the rows go on joining this one.
    if (m_sinceCommit.elapsed() >= m_commitInterval &&
        (!m_background.valid() ||
         m_background.wait_for(std::chrono::seconds(0)) == std::future_status::ready))
        commitInBackground();
}

void RetainingSession::abandonRow()
{
    if (!firebird() || !m_inRow)
        return;
    m_inRow = false;
    // The row's writes are undone, the savepoint is released, and what came before the row is
    // committed.
    immediate("ROLLBACK TO SAVEPOINT STAGED_ROW");
    immediate("RELEASE SAVEPOINT STAGED_ROW ONLY");
    commit();
}

void RetainingSession::awaitBackground()
{
    if (!m_background.valid())
        return;
    // get() leaves the future invalid, so each background result is checked once; an empty text
    // means that commit succeeded.
    const QString error = m_background.get();
    if (error.isEmpty())
        return;
    // The rows after the group that failed must not stay without it.
    Lane &lane = active();
    if (lane.uncommitted) {
        ISC_STATUS_ARRAY st{};
        // If rollback retaining fails, a full rollback ends the transaction instead.
        if (isc_rollback_retaining(st, &lane.tr))
            isc_rollback_transaction(st, &lane.tr);
        lane.uncommitted = false;
    }
    throw DbError(error, QStringLiteral("COMMIT RETAIN"));
}

void RetainingSession::commitInBackground()
{
    // A previous background commit must end, and its error surface, before another starts.
    awaitBackground();
    m_sinceCommit.restart();
    // When nothing was written, or the session is read-only, only the timer restarts.
    if (!active().uncommitted || m_access == Access::ReadOnly)
        return;
    Lane &lane = active();
    // m_active alternates between lanes 0 and 1.
    const int next = 1 - m_active;
    if (!m_lanes[next])
        openLane(m_lanes[next]);
    // Cleared before the commit runs, since writes from here on go to the other lane.
    lane.uncommitted = false;
    ++m_commits;
    // The thread touches only this lane's transaction. The lane stays in m_lanes and is not used
    // again until the lanes swap back, and every swap, commit and release first waits for this
    // thread.
    m_background = std::async(std::launch::async, [tr = &lane.tr] {
        ISC_STATUS_ARRAY st{};
        return isc_commit_retaining(st, tr) ? firebirdStatusText(st) : QString();
    });
    m_active = next;
}

void RetainingSession::commit()
{
    m_sinceCommit.restart();
    if (!firebird())
        return;
    // Waits for any background commit first, so the groups commit in order.
    awaitBackground();
    Lane &lane = active();
    if (!lane.uncommitted)
        return;
    ISC_STATUS_ARRAY st{};
    // Commit retaining keeps the transaction and its prepared statements open.
    if (isc_commit_retaining(st, &lane.tr))
        throw DbError(firebirdStatusText(st), QStringLiteral("COMMIT RETAIN"));
    lane.uncommitted = false;
    ++m_commits;
}

PreparedCall::PreparedCall(RetainingSession &session, const QStringList &lines)
    : m_session(session), m_sql(lines.join(QLatin1Char('\n')))
{
}

PreparedCall::~PreparedCall() = default;

void PreparedCall::bind(const QString &name, const QVariant &value)
{
    const auto it = m_slot.constFind(name);
    if (it != m_slot.constEnd()) {
        // Binding a name again replaces its value in place, keeping the order of the first
        // binding.
        m_values[*it].second = value;
        return;
    }
    m_slot.insert(name, int(m_values.size()));
    m_values.append({name, value});
}

void PreparedCall::exec()
{
    // The session prepares the SQL once per lane and maps the stored names to placeholders.
    m_session.call(m_sql, m_values);
}

} // namespace pbb
