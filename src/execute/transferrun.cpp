/*
 * Moves staged SPPT_LSPOP rows into the master database (basdat) and the national PBB schema
 * (dbOra), row by row, and can then issue bills. run() selects the rows, and transferPass() writes
 * each row's subject, object, block map, land, buildings, detail, facility, allowance and totals
 * before marking the row transferred. With "Langsung SPPT", billEarlierObjects() and billPass()
 * then call the assess functor for each billable row. m_units gets a boundary at each new object,
 * is committed after each pass and is rolled back when a pass throws. Writes go through upsert(),
 * which looks first unless a national write with a key can use the backend's native upsert.
 */
#include "transferrun.h"

#include "applocale.h"
#include "errors.h"
#include "ibmaster.h"
#include "nationaldialect.h"
#include "nop.h"
#include "penetapan.h"
#include "valuation.h"

#include <QDateTime>
#include <QSet>
#include <array>
#include <cmath>

namespace pbb {

namespace {

// Look-ups list the key columns district first and are bound with bindDistrictFirst. Writes list
// them in table order and are bound with bindTableOrder.
const QString kLookupKey = QStringLiteral("WHERE ") + Nop::districtFirstKey();
const QString kWriteKey = QStringLiteral("WHERE ") + Nop::tableOrderKey();
// Every land write in this file binds :P08 to "1", the object's single land row.
const QString kLandWriteKey = kWriteKey + QStringLiteral(" AND NO_BUMI=:P08");
// The primary key of the national object tables, and of their buildings.
const QString kObjectPk =
    QStringLiteral("KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP");
// Passed to upsert() as the conflict key of the native upsert for building rows; object rows use
// the object key alone.
const QString kBuildingPk = kObjectPk + QStringLiteral(",NO_BNG");

// Normalises a staged date cell for binding. A null or invalid value and unparsable text become a
// null date, and a date-time loses its time. Other text is read from its first ten characters as
// ISO, so "YYYY-MM-DD hh:mm:ss" keeps its date part.
QVariant dateOf(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QDate>());
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v;
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
}

// A staged integer column bound as text, as the national and master building keys want it.
QString integerText(const QVariant &v)
{
    // Rounds through a double, so a staged 2.0 and the text "2" both become "2"; text that is not
    // a number becomes "0".
    return QString::number(qRound64(v.toDouble()));
}

// Look-ups bind it district first (kLookupKey), writes in table order (kWriteKey).
Nop keysOf(IBMaster &m, const TransferRun::RowRef &row)
{
    // The province and regency codes come from the master's settings, not from the row.
    return Nop::fromRow(m.kdPropinsi(), m.kdDati2(), row.rows, row.index);
}

// The building-use detail tables and the staged columns that feed them, in column order.
struct JpbColumn
{
    // Column of the national detail table.
    const char *column;
    // Staged SPPT_LSPOP column whose value fills it.
    const char *source;
    // True binds the source as a number, false as text.
    bool number;
};
struct JpbLayout
{
    // Two-digit building-use code, compared with normalisedCode() output.
    const char *code;
    // Empty for code 50, whose detail is then insert-only with just the key columns.
    QList<JpbColumn> columns;
    // Whether writes bind NO_BNG as a number or as integer text; look-ups always bind a number.
    bool noBngAsNumber;
};

const QList<JpbLayout> &jpbLayouts()
{
    // Codes 01, 10 and 11 are absent, so layoutFor() finds no detail table for them. Codes 03 and
    // 08 share one shape with different column names.
    static const QList<JpbLayout> layouts{
        {"02", {{"KLS_JPB2", "S_JPB1", false}}, true},
        {"04", {{"KLS_JPB4", "S_JPB1", false}}, true},
        {"06", {{"KLS_JPB6", "S_JPB1", false}}, true},
        {"09", {{"KLS_JPB9", "S_JPB1", false}}, true},
        {"12", {{"TYPE_JPB12", "S_JPB1", false}}, true},
        {"14", {{"LUAS_KANOPI_JPB14", "R_JPB1", true}}, true},
        {"16", {{"KLS_JPB16", "S_JPB1", false}}, true},
        {"50", {}, true},
        {"03",
         {{"TYPE_KONSTRUKSI", "JNS_KONSTRUKSI_BNG", false},
          {"TING_KOLOM_JPB3", "R_JPB1", true},
          {"DAYA_DUKUNG_LANTAI_JPB3", "R_JPB2", true},
          {"LBR_BENT_JPB3", "R_JPB3", true},
          {"KELILING_DINDING_JPB3", "R_JPB4", true},
          {"LUAS_MEZZANINE_JPB3", "R_JPB5", true}},
         true},
        {"08",
         {{"TYPE_KONSTRUKSI", "JNS_KONSTRUKSI_BNG", false},
          {"TING_KOLOM_JPB8", "R_JPB1", true},
          {"DAYA_DUKUNG_LANTAI_JPB8", "R_JPB2", true},
          {"LBR_BENT_JPB8", "R_JPB3", true},
          {"KELILING_DINDING_JPB8", "R_JPB4", true},
          {"LUAS_MEZZANINE_JPB8", "R_JPB5", true}},
         true},
        {"05",
         {{"KLS_JPB5", "S_JPB1", false},
          {"LUAS_KMR_JPB5_DGN_AC_SENT", "R_JPB1", true},
          {"LUAS_RNG_LAIN_JPB5_DGN_AC_SENT", "R_JPB2", true}},
         false},
        {"07",
         {{"JNS_JPB7", "S_JPB1", false},
          {"BINTANG_JPB7", "S_JPB2", false},
          {"JML_KMR_JPB7", "R_JPB1", true},
          {"LUAS_KMR_JPB7_DGN_AC_SENT", "R_JPB2", true},
          {"LUAS_KMR_LAIN_JPB7_DGN_AC_SENT", "R_JPB3", true}},
         false},
        {"13",
         {{"KLS_JPB13", "S_JPB1", false},
          {"JML_JPB13", "R_JPB1", true},
          {"LUAS_JPB13_DGN_AC_SENT", "R_JPB2", true},
          {"LUAS_JPB13_LAIN_DGN_AC_SENT", "R_JPB3", true}},
         false},
        {"15", {{"KAPASITAS_TANGKI_JPB15", "R_JPB1", true}, {"LETAK_TANGKI_JPB15", "S_JPB1", false}}, false},
    };
    return layouts;
}

// Two-digit form of a code of one or two digits; empty for anything else.
QString normalisedCode(const QString &code)
{
    const QString c = code.trimmed();
    // Empty input, input longer than two characters or input with a non-digit yields empty: "5"
    // gives "05" and " 12 " gives "12", while "7a" and "123" give empty.
    if (c.isEmpty() || c.size() > 2)
        return {};
    for (QChar ch : c)
        if (!ch.isDigit())
            return {};
    return c.size() == 1 ? QLatin1Char('0') + c : c;
}

// Returns a pointer into the static list, valid for the program's life, or null for an unlisted
// code.
const JpbLayout *layoutFor(const QString &code)
{
    const QString c = normalisedCode(code);
    for (const JpbLayout &l : jpbLayouts())
        if (c == QLatin1String(l.code))
            return &l;
    return nullptr;
}

QString suffixOf(const QString &code)
{
    const QString c = code.trimmed();
    // The second character when the code sorts before "10" as text, otherwise the whole code.
    return c < QLatin1String("10") && c.size() >= 2 ? c.mid(1, 1) : c;
}

// While it lives, the run's connections keep what the reference tables (zone values, classes,
// tariffs, minimum taxes, stimulus bands) answered: the run writes none of them and asks them
// the same questions for object after object.
class KeptReferenceReads
{
public:
    // Switches keeping on for the national and master connections for the object's lifetime; the
    // staging connection is not included.
    explicit KeptReferenceReads(IBMaster &m) : m_connections{&m.dbOra(), &m.basdat()}
    {
        for (Connection *c : m_connections)
            c->keepReferenceReads(true);
    }
    ~KeptReferenceReads()
    {
        for (Connection *c : m_connections)
            c->keepReferenceReads(false);
    }
    // Not copyable, so the single switch-off in the destructor matches the single switch-on.
    KeptReferenceReads(const KeptReferenceReads &) = delete;
    KeptReferenceReads &operator=(const KeptReferenceReads &) = delete;

private:
    const std::array<Connection *, 2> m_connections;
};

} // namespace

// The default value and assessment steps re-read the grid row as the valuation or bill row type.
// Each call site skips its step when the functor is empty.
TransferRun::TransferRun(IBMaster &master, RunSink &sink)
    : m_master(master), m_sink(sink), m_units(master.dbOra(), master.basdat())
{
    landValue = [](IBMaster &m, const RowRef &row) {
        return Nilai_Bumi(m, StagedValuationRow::fromRow(row.rows, row.index));
    };
    buildingValue = [](IBMaster &m, const RowRef &row) {
        return Nilai_Bangunan(m, StagedValuationRow::fromRow(row.rows, row.index));
    };
    assess = [](IBMaster &m, const RowRef &row, const QString &year, const QString &nop, const QString &prev,
                RunSink &sink) {
        Input_SPPT(m, StagedBillRow::fromRow(row.rows, row.index), year, nop, prev, sink);
    };
}

QString TransferRun::jpbTable(const QString &code)
{
    // Empty for codes without a detail layout, e.g. "01" or "1"; "7" gives PBB.DAT_JPB7.
    if (!layoutFor(code))
        return {};
    return QStringLiteral("PBB.DAT_JPB") + suffixOf(normalisedCode(code));
}

void TransferRun::logStep(const QString &label, const RowRef &row)
{
    // Replaces the status; progress() then appends timing to this latest label.
    m_status = label + row.text("SUBJEK_PAJAK_ID") + QStringLiteral(" - ") + row.text("NM_WP");
    m_sink.status(m_status);
    m_sink.log(m_status);
}

void TransferRun::masterWrite(const Statement &st)
{
    m_master.basdat().exec(st);
    m_sink.pump();
}

void TransferRun::progress(int counter, int total)
{
    // Dereferences m_clock, which run() sets only for its own duration.
    m_lastElapsed = m_clock->text();
    // For counter 4 of 10 this appends " Time.<elapsed>/4-6": rows done, then rows left.
    m_status = m_status + QStringLiteral(" Time.") + m_lastElapsed + QLatin1Char('/') +
               QString::number(counter) + QLatin1Char('-') + QString::number(total - counter);
    m_sink.status(m_status);
    m_sink.log(m_status);
    m_sink.elapsed(m_lastElapsed);
    m_sink.gaugePosition(counter);
}

TransferRun::Result TransferRun::run(Options o)
{
    Result result;
    // Lives through the whole run, including an exit by exception, so keeping is switched off
    // again on every exit.
    const KeptReferenceReads references(m_master);
    // The block cache is per run, so each run looks every block up again.
    m_mappedBlocks.clear();
    RunClock clock(m_sink);
    m_clock = &clock;
    m_sink.clearLog();
    m_sink.elapsed(QStringLiteral("00:00:00"));
    // An empty range until a pass knows its row count.
    m_sink.gaugeRange(0, 0);

    // o is a copy, so a urutTo that buildSelection fills in stays with this run.
    const Rows rows = m_master.transfer().select(
        buildSelection(o.filter, SelectionPurpose::GridAndRun, m_master.currentYear()));
    result.rows = rows.size();
    // When rows are found, earlier objects are billed inside the try below instead.
    if (rows.isEmpty() && o.langsungSppt) {
        // Nothing left to transfer, but perhaps objects an earlier run left without a bill.
        m_master.dbOra().db();
        try {
            billEarlierObjects(o, result);
        } catch (...) {
            // Drops the uncommitted part of the failed billing and clears the clock pointer before
            // the clock goes out of scope.
            m_units.rollback();
            m_clock = nullptr;
            throw;
        }
    }
    // Nothing was transferred and nothing billed, so the user is told and the caller gets
    // nothingToDo.
    if (rows.isEmpty() && result.billedEarlier.isEmpty()) {
        const QString text = QStringLiteral("Data sudah diproses semua...!");
        m_sink.status(text);
        m_sink.log(text);
        m_sink.message(text);
        result.nothingToDo = true;
        m_clock = nullptr;
        return result;
    }
    // Nothing is written unless the national schema can be reached.
    m_master.dbOra().db();

    try {
        // Order matters here. The transfer is committed before billing, and earlier objects are
        // billed only after result.nops is filled, so this run's own objects are left to billPass.
        transferPass(rows, o, result);
        // result.rows > 0 only when rows is non-empty; the empty case was already billed above.
        if (o.langsungSppt && result.rows > 0) {
            billEarlierObjects(o, result);
            billPass(rows, o);
        }
    } catch (...) {
        m_units.rollback();
        // The transfer pass may already be committed, so transferred objects still without a bill
        // are counted for the user before the error goes on.
        reportUnbilled(o);
        m_clock = nullptr;
        throw;
    }
    // Uses the elapsed text of the last progress() call; billEarlierObjects() does not update it.
    const QString finish = QStringLiteral("FINISH ALL DATA Time. ") + m_lastElapsed + QLatin1Char('/') +
                           QString::number(rows.size()) + QStringLiteral(" Record.");
    m_sink.status(finish);
    m_sink.log(finish);
    result.elapsed = m_lastElapsed;
    result.openPrinting = o.langsungCetak;
    m_clock = nullptr;
    return result;
}

bool TransferRun::isBillable(const RowRef &row)
{
    // Land kind "4" and building use "11" are never billed; the comparison is on exact text.
    return row.text("JNS_BUMI") != QLatin1String("4") && row.text("KD_JPB") != QLatin1String("11");
}

QString TransferRun::nopOf(const RowRef &row) const
{
    // The full object number text, used to tell objects apart between rows and as the object's
    // subject id.
    return keysOf(m_master, row).full();
}

void TransferRun::transferPass(const Rows &rows, const Options &o, Result &result)
{
    m_sink.gaugeRange(0, rows.size());
    // m_runningArea sums LUAS_BNG over the current object's rows so far, and object() writes it as
    // TOTAL_LUAS_BNG. With rows of 40 and 60, the first write carries 40 and the second 100.
    m_runningArea = 0;
    // "-" makes the first row always start a new object.
    m_nopText = m_prevNopText = QStringLiteral("-");
    int counter = 1;
    for (int i = 0; i < rows.size(); ++i) {
        const RowRef row{rows, i};
        m_nopText = nopOf(row);
        logStep(QStringLiteral("Proses NOP."), row);
        if (m_nopText != m_prevNopText) {
            m_runningArea = 0;
            // One entry per run of consecutive rows of the same object.
            result.nops << m_nopText;
            // Marks the unit boundary before the new object's first write.
            m_units.boundary();
        }
        m_runningArea += row.number("LUAS_BNG");
        transferRow(rows, i, o);
        progress(counter, rows.size());
        ++counter;
        m_prevNopText = m_nopText;
    }
    // Commits once, after the last row.
    m_units.commit();
}

void TransferRun::billPass(const Rows &rows, const Options &o)
{
    int counter = 1;
    QString nop = QStringLiteral("-"), prev = QStringLiteral("-");
    // Uses the same per-object boundaries as the transfer pass; assess receives both this row's
    // and the previous row's object text.
    for (int i = 0; i < rows.size(); ++i) {
        const RowRef row{rows, i};
        nop = nopOf(row);
        if (nop != prev)
            m_units.boundary();
        logStep(QStringLiteral("Proses NOP."), row);
        // The second label replaces the first as the status before progress() appends its timing.
        logStep(QStringLiteral("PROSES SPPT."), row);
        if (isBillable(row) && assess)
            assess(m_master, row, o.year, nop, prev, m_sink);
        progress(counter, rows.size());
        ++counter;
        prev = nop;
    }
    m_units.commit();
}

namespace {

// The NOP texts of the objects that have a bill of `year` in a table of bills.
QSet<QString> billedObjects(Connection &c, const QString &table, const QString &year)
{
    // Each object's seven key columns, trimmed and joined without separators; one query per table
    // and year.
    Statement st{
        QStringLiteral(
            "SELECT KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP FROM ") +
            table,
        QStringLiteral("WHERE THN_PAJAK_SPPT=:P01")};
    st.bind(":P01", year);
    const Rows r = c.select(st);
    QSet<QString> out;
    for (int i = 0; i < r.size(); ++i) {
        QString nop;
        // Columns 0 to 6 follow the order of the SELECT list.
        for (int col = 0; col < 7; ++col)
            nop += r.value(i, col).toString().trimmed();
        out.insert(nop);
    }
    return out;
}

} // namespace

Rows TransferRun::unbilledRows(const Options &o)
{
    // The run's own scope with the transferred rows included, narrowed to those whose object
    // lacks its bill of the row's year in the national schema or its local copy.
    SelectionFilter f = o.filter;
    // "Awal" brings transferred rows into scope; the FUPD test below then keeps only those.
    f.awal = true;
    const Rows scope =
        m_master.transfer().select(buildSelection(f, SelectionPurpose::GridAndRun, m_master.currentYear()));
    // Caches per year, so each year costs one query on each schema.
    QHash<QString, QSet<QString>> national, local;
    Rows out;
    out.setColumns(scope.columns());
    QString previous;
    bool billable = false;
    for (int i = 0; i < scope.size(); ++i) {
        const RowRef row{scope, i};
        // The bill pass bills an object from its first row, and never one whose first row is of
        // land kind 4 or building use 11: those are not missing a bill.
        if (nopOf(row) != previous)
            billable = isBillable(row);
        previous = nopOf(row);
        // Only transferred rows (FUPD "1") of billable objects are candidates.
        if (!billable || row.text("FUPD") != QLatin1String("1"))
            continue;
        const QString year = row.text("THN_PAJAK_SPPT");
        if (!national.contains(year)) {
            national.insert(year, billedObjects(m_master.dbOra(), QStringLiteral("PBB.SPPT"), year));
            local.insert(year, billedObjects(m_master.basdat(), QStringLiteral("SPPT"), year));
        }
        const QString nop = nopOf(row);
        // A bill missing from either schema is enough, e.g. one present in PBB.SPPT but not in the
        // local SPPT.
        if (!national.value(year).contains(nop) || !local.value(year).contains(nop))
            out.append(scope.row(i));
    }
    return out;
}

void TransferRun::billEarlierObjects(const Options &o, Result &result)
{
    // With "Awal" the run has just transferred those rows again and bills them itself.
    if (o.filter.awal)
        return;
    const Rows rows = unbilledRows(o);
    // Objects this run transferred are skipped here; billPass bills them.
    const QSet<QString> ours(result.nops.cbegin(), result.nops.cend());
    QString nop = QStringLiteral("-"), prev = QStringLiteral("-");
    for (int i = 0; i < rows.size(); ++i) {
        const RowRef row{rows, i};
        nop = nopOf(row);
        if (ours.contains(nop))
            continue;
        if (nop != prev) {
            // One boundary and one billedEarlier entry per object, taken at its first row.
            m_units.boundary();
            result.billedEarlier << nop;
            logStep(QStringLiteral("SPPT TERTINGGAL."), row);
        }
        if (isBillable(row) && assess)
            assess(m_master, row, o.year, nop, prev, m_sink);
        prev = nop;
    }
    // Commits even when nothing was billed.
    m_units.commit();
    if (!result.billedEarlier.isEmpty()) {
        const QString text = QStringLiteral("Objek dari proses sebelumnya yang belum ber-SPPT: %1")
                                 .arg(result.billedEarlier.size());
        m_sink.status(text);
        m_sink.log(text);
    }
}

void TransferRun::reportUnbilled(const Options &o)
{
    // The connection may be what failed: then there is nothing more to say than the error.
    try {
        // Runs the same scope query as billing. An exception from it is swallowed so that run()
        // rethrows the original error.
        const Rows rows = unbilledRows(o);
        QSet<QString> objects;
        // Counts distinct objects, not rows.
        for (int i = 0; i < rows.size(); ++i)
            objects.insert(nopOf(RowRef{rows, i}));
        if (objects.isEmpty())
            return;
        const QString text =
            QStringLiteral("%1 objek sudah dipindah tanpa SPPT; jalankan lagi proses dengan "
                           "\"Langsung SPPT (Penetapan)\" (process --assess) untuk menerbitkannya.")
                .arg(objects.size());
        m_sink.status(text);
        m_sink.log(text);
    } catch (const std::exception &) {
    }
}

void TransferRun::write(Connection &c, const Statement &st)
{
    // Master writes go through masterWrite(), which pumps the sink after each one; national writes
    // run directly.
    if (&c == &m_master.basdat())
        masterWrite(st);
    else
        c.exec(st);
}

void TransferRun::upsert(Connection &c, const Statement &look, Statement insert, Statement update,
                         const std::function<void(Statement &)> &values, const QString &key)
{
    // Only national writes given a key take the native path. Master writes and insert-only steps
    // pass no key, so they always look first.
    if (!key.isEmpty() && &c == &m_master.dbOra() &&
        NationalDialect::hasUpsert(NationalDialect::backendOf(c.driverName()))) {
        // Combines insert and update on the key, so look is not run; values() binds onto the
        // combined statement.
        Statement st = NationalDialect::upsert(insert, key, update);
        values(st);
        c.exec(st);
        return;
    }
    const bool found = !c.select(look).isEmpty();
    // An empty update means the step only ever inserts.
    if (found && update.lines().isEmpty())
        return;
    // insert and update are copies, so binding here leaves the caller's statements unchanged.
    Statement &st = found ? update : insert;
    values(st);
    write(c, st);
}

void TransferRun::transferRow(const Rows &rows, int i, const Options &o)
{
    const RowRef row{rows, i};
    logStep(QStringLiteral("Subjek Pajak BASDAT."), row);
    // Subjects come first, because the object rows name m_nopText as their subject.
    masterSubject(row);
    logStep(QStringLiteral("Subjek Pajak SISMIOP."), row);
    nationalSubject(row);
    logStep(QStringLiteral("Objek Pajak BASDAT."), row);
    object(row, m_master.basdat(), QStringLiteral("DAT_OBJEK_PAJAK"));
    logStep(QStringLiteral("Objek Pajak SISMIOP."), row);
    object(row, m_master.dbOra(), QStringLiteral("PBB.DAT_OBJEK_PAJAK"));
    logStep(QStringLiteral("Peta Blok SISMIOP."), row);
    blockMap(row);
    logStep(QStringLiteral("OP Bumi BASDAT."), row);
    land(row, m_master.basdat(), QStringLiteral("DAT_OP_BUMI"), true);
    logStep(QStringLiteral("OP Bumi SISMIOP."), row);
    land(row, m_master.dbOra(), QStringLiteral("PBB.DAT_OP_BUMI"), false);
    landValueRows(row, o);
    // The building, detail, facility, allowance and building-value steps run only for rows with
    // building area. Totals and the mark run for every row.
    if (row.number("LUAS_BNG") > 0) {
        logStep(QStringLiteral("OP Bangunan BASDAT."), row);
        building(row, true);
        logStep(QStringLiteral("OP Bangunan SISMIOP."), row);
        building(row, false);
        logStep(QStringLiteral("DAT JPB SISMIOP."), row);
        jpbDetail(row);
        if (row.number("LISTRIK") > 0) {
            logStep(QStringLiteral("LISTRIK SISMIOP."), row);
            electricity(row);
        }
        logStep(QStringLiteral("VIEW TO DELETE NJOPTKP."), row);
        allowanceRemoval(row);
        logStep(QStringLiteral("NJOPTKP SISMIOP."), row);
        allowanceRegistration(row);
        buildingValueRows(row, o);
    }
    logStep(QStringLiteral("View Bangunan."), row);
    totals(row);
    logStep(QStringLiteral("Block Pelayanan BASDAT."), row);
    // Marked last, so a row whose steps throw keeps its FUPD and is selected again.
    transferredMark(row);
}

// The subject's columns from the staged row; the master takes its identity number from `NIK`,
// the national schema from `KNIK`.
static void bindSubject(Statement &st, const TransferRun::RowRef &row, const char *nikColumn)
{
    // :P01 is left to the caller, which binds it differently for each schema.
    st.bind(":P02", row.text("NM_WP"))
        .bind(":P03", row.text("JALAN_WP"))
        .bind(":P04", row.text("BLOK_KAV_NO_WP"));
    st.bind(":P05", row.text("RW_WP")).bind(":P06", row.text("RT_WP")).bind(":P07", row.text("KELURAHAN_WP"));
    st.bind(":P08", row.text("KOTA_WP"))
        .bind(":P09", row.text("KD_POS_WP"))
        .bind(":P10", row.text("TELP_WP"));
    st.bind(":P11", row.text("NPWPD")).bind(":P12", row.text("STATUS_PEKERJAAN_WP"));
    st.bind(":P13", row.text(nikColumn)).bind(":P14", row.text("KNAMA_LGKP"));
}

void TransferRun::masterSubject(const RowRef &row)
{
    // The master subject's id is the object's number text, so each object gets its own subject.
    const Statement look = Statement{QStringLiteral("SELECT * FROM DAT_SUBJEK_PAJAK"),
                                     QStringLiteral("WHERE SUBJEK_PAJAK_ID=:P01")}
                               .bind(":P01", m_nopText);
    Statement insert{
        QStringLiteral("INSERT INTO DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,RW_WP,"
                       "RT_WP,KELURAHAN_WP,KOTA_WP,KD_POS_WP,TELP_WP,NPWP,STATUS_PEKERJAAN_WP,KNIK,"
                       "KNAMA_LGKP)"),
        QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12,:P13,:P14)")};
    Statement update{
        QStringLiteral("UPDATE DAT_SUBJEK_PAJAK"),
        QStringLiteral("SET SUBJEK_PAJAK_ID=:P01X, NM_WP=:P02,JALAN_WP=:P03,BLOK_KAV_NO_WP=:P04,RW_WP=:P05,"
                       "RT_WP=:P06,"),
        QStringLiteral("KELURAHAN_WP=:P07,KOTA_WP=:P08,KD_POS_WP=:P09,TELP_WP=:P10,NPWP=:P11,"
                       "STATUS_PEKERJAAN_WP=:P12,KNIK=:P13,KNAMA_LGKP=:P14"),
        QStringLiteral("WHERE SUBJEK_PAJAK_ID=:P01")};
    // The update also rewrites the id to the same text through :P01X, which values() does not
    // bind.
    update.bind(":P01X", m_nopText);
    // basdat is passed with no key, so this always looks first.
    upsert(m_master.basdat(), look, insert, update, [&](Statement &st) {
        st.bind(":P01", m_nopText);
        bindSubject(st, row, "NIK");
    });
}

void TransferRun::nationalSubject(const RowRef &row)
{
    // Matched as a prefix (LIKE text%), so an existing id that begins with the object number
    // counts as found and is rewritten to exactly that number.
    const Statement look = Statement{QStringLiteral("SELECT * FROM PBB.DAT_SUBJEK_PAJAK"),
                                     QStringLiteral("WHERE SUBJEK_PAJAK_ID LIKE :P01")}
                               .bind(":P01", m_nopText + QLatin1Char('%'));
    Statement insert{
        QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK (SUBJEK_PAJAK_ID,NM_WP,JALAN_WP,BLOK_KAV_NO_WP,"
                       "RW_WP,RT_WP,KELURAHAN_WP,KOTA_WP,KD_POS_WP,TELP_WP,NPWP,STATUS_PEKERJAAN_WP,NIK,"
                       "NAMA_LGKP)"),
        QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12,:P13,:P14)")};
    // Bound on the insert only; the update's :P01 is the prefix pattern bound below.
    insert.bind(":P01", m_nopText);
    Statement update{
        QStringLiteral("UPDATE PBB.DAT_SUBJEK_PAJAK"),
        QStringLiteral("SET SUBJEK_PAJAK_ID=:P01X, NM_WP=:P02,JALAN_WP=:P03,BLOK_KAV_NO_WP=:P04,RW_WP=:P05,"
                       "RT_WP=:P06,"),
        QStringLiteral("KELURAHAN_WP=:P07,KOTA_WP=:P08,KD_POS_WP=:P09,TELP_WP=:P10,NPWP=:P11,"
                       "STATUS_PEKERJAAN_WP=:P12,NIK=:P13,NAMA_LGKP=:P14"),
        QStringLiteral("WHERE SUBJEK_PAJAK_ID LIKE :P01")};
    update.bind(":P01", m_nopText + QLatin1Char('%')).bind(":P01X", m_nopText);
    // No key is passed, so this never takes the native path either.
    upsert(m_master.dbOra(), look, insert, update, [&](Statement &st) { bindSubject(st, row, "KNIK"); });
}

void TransferRun::object(const RowRef &row, Connection &c, const QString &table)
{
    const Nop k = keysOf(m_master, row);
    // Reads the object back only to choose between insert and update.
    Statement look{QStringLiteral("SELECT SUBJEK_PAJAK_ID FROM ") + table, kLookupKey};
    k.bindDistrictFirst(look);
    const Statement insert{
        QStringLiteral("INSERT INTO ") + table +
            QStringLiteral(" (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
                           "SUBJEK_PAJAK_ID,"),
        QStringLiteral("NO_FORMULIR_SPOP,NO_PERSIL,JALAN_OP,BLOK_KAV_NO_OP,RW_OP,RT_OP,"),
        QStringLiteral("TOTAL_LUAS_BUMI,TOTAL_LUAS_BNG,NJOP_BUMI,NJOP_BNG,"),
        QStringLiteral("KD_STATUS_CABANG,"),
        QStringLiteral("NIP_PENDATA,NIP_PEMERIKSA_OP,NIP_PEREKAM_OP,TGL_PENDATAAN_OP,TGL_PEMERIKSAAN_OP,"
                       "TGL_PEREKAMAN_OP)"),
        QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P11X,:P12,:P13,"),
        QStringLiteral(":P14,:P15,:P16,:P17,"),
        QStringLiteral(":PCBX,"),
        QStringLiteral(":P18,:P19,:P20,:P21,:P22,:P23)")};
    const Statement update{
        QStringLiteral("UPDATE ") + table,
        QStringLiteral("SET SUBJEK_PAJAK_ID=:P08,"),
        QStringLiteral("NO_FORMULIR_SPOP=:P09,NO_PERSIL=:P10,JALAN_OP=:P11,BLOK_KAV_NO_OP=:P11X,RW_OP=:P12,"
                       "RT_OP=:P13,"),
        QStringLiteral("TOTAL_LUAS_BUMI=:P14,TOTAL_LUAS_BNG=:P15,NJOP_BUMI=:P16,NJOP_BNG=:P17,"),
        QStringLiteral("KD_STATUS_CABANG=:PCBX,"),
        QStringLiteral("NIP_PENDATA=:P18,NIP_PEMERIKSA_OP=:P19,NIP_PEREKAM_OP=:P20,TGL_PENDATAAN_OP=:P21,"
                       "TGL_PEMERIKSAAN_OP=:P22,TGL_PEREKAMAN_OP=:P23"),
        kWriteKey};
    upsert(
        c, look, insert, update,
        [&](Statement &st) {
            k.bindTableOrder(st);
            st.bind(":P08", m_nopText)
                .bind(":P09", row.text("NO_FORMULIR_SPOP"))
                .bind(":P10", row.text("NO_PERSIL"));
            st.bind(":P11", row.text("JALAN_OP")).bind(":P11X", row.text("BLOK_KAV_NO_OP"));
            st.bind(":P12", row.text("RW_OP")).bind(":P13", row.text("RT_OP"));
            // m_runningArea is the object's cumulative building area so far. totals() later
            // replaces the national TOTAL_LUAS_BNG with the sum over all of the object's
            // buildings.
            st.bind(":P14", row.number("TOTAL_LUAS_BUMI")).bind(":P15", m_runningArea);
            st.bind(":P16", row.number("NJOP_BUMI")).bind(":P17", row.number("NJOP_BNG"));
            // "0" when the row has building area, "1" otherwise.
            st.bind(":PCBX", row.number("LUAS_BNG") > 0 ? QStringLiteral("0") : QStringLiteral("1"));
            st.bind(":P18", row.text("NIP_PENDATA")).bind(":P19", row.text("NIP_PEMERIKSA_OP"));
            st.bind(":P20", row.text("NIP_PEREKAM_OP"));
            // Bound as dates or typed nulls through dateOf(), never as text.
            st.bind(":P21", dateOf(row.rows.value(row.index, "TGL_PENDATAAN_OP")));
            st.bind(":P22", dateOf(row.rows.value(row.index, "TGL_PEMERIKSAAN_OP")));
            st.bind(":P23", dateOf(row.rows.value(row.index, "TGL_PEREKAMAN_OP")));
        },
        kObjectPk);
}

void TransferRun::blockMap(const RowRef &row)
{
    const Nop k = keysOf(m_master, row);
    // A block this run has found or given its entry keeps it: one look-up per block and run.
    const QString block = k.propinsi + k.dati2 + k.kecamatan + k.kelurahan + k.blok;
    // The cache key joins the five codes with no separator.
    if (m_mappedBlocks.contains(block))
        return;
    Statement look{
        QStringLiteral("SELECT * FROM PBB.DAT_PETA_BLOK"),
        QStringLiteral(
            "WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND KD_PROPINSI=:P05 AND "
            "KD_DATI2=:P06")};
    // The look numbers its placeholders differently from the insert, so each statement is bound
    // separately.
    look.bind(":P01", k.kecamatan)
        .bind(":P02", k.kelurahan)
        .bind(":P03", k.blok)
        .bind(":P05", k.propinsi)
        .bind(":P06", k.dati2);
    const Statement insert{
        QStringLiteral("INSERT INTO PBB.DAT_PETA_BLOK (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                       "KD_BLOK,STATUS_PETA_BLOK) VALUES (:P01,:P02,:P03,:P04,:P05,:P06)")};
    // An existing block map entry is left as it is.
    upsert(m_master.dbOra(), look, insert, Statement{}, [&](Statement &st) {
        st.bind(":P01", k.propinsi)
            .bind(":P02", k.dati2)
            .bind(":P03", k.kecamatan)
            .bind(":P04", k.kelurahan)
            .bind(":P05", k.blok);
        // A new block map entry starts with status 0.
        st.bind(":P06", 0);
    });
    // Recorded only after the upsert, so a failed write is tried again on the block's next row.
    m_mappedBlocks.insert(block);
}

void TransferRun::land(const RowRef &row, Connection &c, const QString &table, bool withSubject)
{
    const Nop k = keysOf(m_master, row);
    Statement look{QStringLiteral("SELECT * FROM ") + table, kLookupKey};
    k.bindDistrictFirst(look);
    const Statement insert{
        QStringLiteral("INSERT INTO ") + table +
            QStringLiteral(
                " (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BUMI,"),
        withSubject ? QStringLiteral("KD_ZNT,LUAS_BUMI,JNS_BUMI,NILAI_SISTEM_BUMI,SUBJEK_PAJAK_ID)")
                    : QStringLiteral("KD_ZNT,LUAS_BUMI,JNS_BUMI,NILAI_SISTEM_BUMI)"),
        withSubject
            ? QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12,:P13)")
            : QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10,:P11,:P12)")};
    const Statement update{
        QStringLiteral("UPDATE ") + table,
        withSubject ? QStringLiteral("SET KD_ZNT=:P09,LUAS_BUMI=:P10,JNS_BUMI=:P11,NILAI_SISTEM_BUMI=:P12,"
                                     "SUBJEK_PAJAK_ID=:P13")
                    : QStringLiteral("SET KD_ZNT=:P09,LUAS_BUMI=:P10,JNS_BUMI=:P11,NILAI_SISTEM_BUMI=:P12"),
        kLandWriteKey};
    upsert(c, look, insert, update, [&](Statement &st) {
        k.bindTableOrder(st);
        // NILAI_SISTEM_BUMI starts as the staged NJOP_BUMI; landValueRows() then overwrites it in
        // both schemas.
        st.bind(":P08", QStringLiteral("1"))
            .bind(":P09", row.text("ZNT"))
            .bind(":P10", row.number("TOTAL_LUAS_BUMI"));
        st.bind(":P11", row.text("JNS_BUMI")).bind(":P12", row.number("NJOP_BUMI"));
        // Only the master land row carries the subject id.
        if (withSubject)
            st.bind(":P13", m_nopText);
    });
}

void TransferRun::landValueRows(const RowRef &row, const Options &o)
{
    // The value is 0 unless "Nilai" is on and a landValue functor is set. The three updates below
    // run either way, so without the option the land value written is 0.
    m_landValue = 0;
    if (o.nilai) {
        logStep(QStringLiteral("NILAI BUMI."), row);
        if (landValue)
            m_landValue = landValue(m_master, row);
    }
    const Nop k = keysOf(m_master, row);
    // The value goes into both land rows and into every staged row of the object for the year.
    {
        Statement st{QStringLiteral("UPDATE DAT_OP_BUMI"), QStringLiteral("SET NILAI_SISTEM_BUMI=:P12"),
                     kLandWriteKey};
        k.bindTableOrder(st);
        st.bind(":P08", QStringLiteral("1")).bind(":P12", m_landValue);
        masterWrite(st);
    }
    {
        // Reaches every staged row of the object for the year, not only this row;
        // buildingValueRows() later reads NJOP_BUMI back from them.
        Statement st{QStringLiteral("UPDATE SPPT_LSPOP"), QStringLiteral("SET NJOP_BUMI=:P12"),
                     kWriteKey + QStringLiteral(" AND THN_PAJAK_SPPT=:P09")};
        k.bindTableOrder(st);
        st.bind(":P09", row.text("THN_PAJAK_SPPT")).bind(":P12", m_landValue);
        masterWrite(st);
    }
    {
        Statement st{QStringLiteral("UPDATE PBB.DAT_OP_BUMI"), QStringLiteral("SET NILAI_SISTEM_BUMI=:P12"),
                     kLandWriteKey};
        k.bindTableOrder(st);
        st.bind(":P08", QStringLiteral("1")).bind(":P12", m_landValue);
        m_master.dbOra().exec(st);
    }
}

namespace {

// Shared by both schemas: the insert appends these after its own key columns, and the update sets
// the same fields.
const QStringList kBuildingColumnLines{
    QStringLiteral(
        "KD_JPB,NO_FORMULIR_LSPOP,THN_DIBANGUN_BNG,THN_RENOVASI_BNG,LUAS_BNG,JML_LANTAI_BNG,KONDISI_BNG,"
        "JNS_KONSTRUKSI_BNG,JNS_ATAP_BNG,"),
    QStringLiteral(
        "KD_DINDING,KD_LANTAI,KD_LANGIT_LANGIT,NILAI_SISTEM_BNG,JNS_TRANSAKSI_BNG,TGL_PENDATAAN_BNG,"
        "NIP_PENDATA_BNG,"),
    QStringLiteral("TGL_PEMERIKSAAN_BNG,NIP_PEMERIKSA_BNG,TGL_PEREKAMAN_BNG,NIP_PEREKAM_BNG)")};
const QStringList kBuildingValueLines{QStringLiteral(":P10,:P11,:P12,:P13,:P14,:P15,:P16,:P17,:P18,"),
                                      QStringLiteral(":P19,:P20,:P21,:P22,:P23,:P24,:P25,"),
                                      QStringLiteral(":P26,:P27,:P28,:P29)")};
const QStringList kBuildingSetLines{
    QStringLiteral(
        "SET KD_JPB=:P10,NO_FORMULIR_LSPOP=:P11,THN_DIBANGUN_BNG=:P12,THN_RENOVASI_BNG=:P13,LUAS_BNG=:P14,"),
    QStringLiteral("JML_LANTAI_BNG=:P15,KONDISI_BNG=:P16,JNS_KONSTRUKSI_BNG=:P17,JNS_ATAP_BNG=:P18,"),
    QStringLiteral("KD_DINDING=:P19,KD_LANTAI=:P20,KD_LANGIT_LANGIT=:P21,NILAI_SISTEM_BNG=:P22,"),
    QStringLiteral("JNS_TRANSAKSI_BNG=:P23,TGL_PENDATAAN_BNG=:P24,NIP_PENDATA_BNG=:P25,"),
    QStringLiteral(
        "TGL_PEMERIKSAAN_BNG=:P26,NIP_PEMERIKSA_BNG=:P27,TGL_PEREKAMAN_BNG=:P28,NIP_PEREKAM_BNG=:P29")};
const QString kBuildingLookup = kLookupKey + QStringLiteral(" AND NO_BNG=:P07");
// The master also keys a building on its subject id and BNG_KE, which the national key lacks.
const QString kMasterBuildingKey =
    kWriteKey + QStringLiteral(" AND SUBJEK_PAJAK_ID=:P08 AND BNG_KE=:P09X AND NO_BNG=:P09");
const QString kNationalBuildingKey = kWriteKey + QStringLiteral(" AND NO_BNG=:P09");

} // namespace

void TransferRun::building(const RowRef &row, bool inMaster)
{
    const Nop k = keysOf(m_master, row);
    // Rounded to integer text, so a staged 1.0 gives "1".
    const QString noBng = integerText(row.rows.value(row.index, "NO_BNG"));
    const QString table =
        inMaster ? QStringLiteral("DAT_OP_BANGUNAN") : QStringLiteral("PBB.DAT_OP_BANGUNAN");
    Statement look{QStringLiteral("SELECT * FROM ") + table, kBuildingLookup};
    k.bindDistrictFirst(look);
    look.bind(":P07", noBng);
    Statement insert{
        inMaster
            ? QStringLiteral("INSERT INTO DAT_OP_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,"
                             "KD_BLOK,NO_URUT,KD_JNS_OP,SUBJEK_PAJAK_ID,BNG_KE,NO_BNG,")
            : QStringLiteral("INSERT INTO PBB.DAT_OP_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
                             "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,")};
    for (const QString &l : kBuildingColumnLines)
        insert.add(l);
    // The master inserts :P09X as BNG_KE, and values() binds it to the same NO_BNG text, so BNG_KE
    // equals NO_BNG there.
    insert.add(inMaster ? QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09X,:P09,")
                        : QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P09,"));
    for (const QString &l : kBuildingValueLines)
        insert.add(l);
    Statement update{QStringLiteral("UPDATE ") + table};
    for (const QString &l : kBuildingSetLines)
        update.add(l);
    update.add(inMaster ? kMasterBuildingKey : kNationalBuildingKey);

    // The national building takes a renovation year of "-" or nothing as one blank; the master
    // keeps the staged text.
    QString renovation = row.text("THN_RENOVASI_BNG");
    if (!inMaster && (renovation.isEmpty() || renovation == QLatin1String("-")))
        renovation = QStringLiteral(" ");
    Connection &c = inMaster ? m_master.basdat() : m_master.dbOra();
    upsert(
        c, look, insert, update,
        [&](Statement &st) {
            k.bindTableOrder(st);
            st.bind(":P09", noBng);
            st.bind(":P10", row.text("KD_JPB")).bind(":P11", row.text("NO_FORMULIR_SPOP"));
            // The renovation text goes in through bindRaw, unlike the other fields.
            st.bind(":P12", row.text("THN_DIBANGUN_BNG")).bindRaw(":P13", renovation);
            st.bind(":P14", row.number("LUAS_BNG")).bind(":P15", row.number("JML_LANTAI_BNG"));
            st.bind(":P16", row.text("KONDISI_BNG")).bind(":P17", row.text("JNS_KONSTRUKSI_BNG"));
            st.bind(":P18", row.text("JNS_ATAP_BNG"))
                .bind(":P19", row.text("KD_DINDING"))
                .bind(":P20", row.text("KD_LANTAI"));
            // NILAI_SISTEM_BNG starts as the staged value; buildingValueRows() overwrites it.
            st.bind(":P21", row.text("KD_LANGIT_LANGIT")).bind(":P22", row.number("NILAI_SISTEM_BNG"));
            st.bind(":P23", row.text("JNS_TRANSAKSI_BNG"));
            // The building's dates and NIPs come from the object's recording columns.
            st.bind(":P24", dateOf(row.rows.value(row.index, "TGL_PENDATAAN_OP")))
                .bind(":P25", row.text("NIP_PENDATA"));
            st.bind(":P26", dateOf(row.rows.value(row.index, "TGL_PEMERIKSAAN_OP")))
                .bind(":P27", row.text("NIP_PEMERIKSA_OP"));
            st.bind(":P28", dateOf(row.rows.value(row.index, "TGL_PEREKAMAN_OP")))
                .bind(":P29", row.text("NIP_PEREKAM_OP"));
            if (inMaster)
                st.bind(":P08", m_nopText).bind(":P09X", noBng);
        },
        kBuildingPk);
}

void TransferRun::electricity(const RowRef &row)
{
    const Nop k = keysOf(m_master, row);
    const QString noBng = integerText(row.rows.value(row.index, "NO_BNG"));
    // Facility code "44" holds the row's LISTRIK amount in JML_SATUAN.
    Statement look{QStringLiteral("SELECT NO_URUT FROM PBB.DAT_FASILITAS_BANGUNAN"),
                   kBuildingLookup + QStringLiteral(" AND KD_FASILITAS=:P08")};
    k.bindDistrictFirst(look);
    // The look binds :P08 as the facility code, while the writes use :P08 for NO_BNG and :P09 for
    // the code.
    look.bind(":P07", noBng).bind(":P08", QStringLiteral("44"));
    const Statement insert{
        QStringLiteral("INSERT INTO PBB.DAT_FASILITAS_BANGUNAN (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
                       "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,KD_FASILITAS,JML_SATUAN)"),
        QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08,:P09,:P10)")};
    const Statement update{QStringLiteral("UPDATE PBB.DAT_FASILITAS_BANGUNAN"),
                           QStringLiteral("SET JML_SATUAN=:P10"),
                           kWriteKey + QStringLiteral(" AND NO_BNG=:P08 AND KD_FASILITAS=:P09")};
    // The native key adds KD_FASILITAS, so each facility of a building is its own row.
    upsert(
        m_master.dbOra(), look, insert, update,
        [&](Statement &st) {
            k.bindTableOrder(st);
            st.bind(":P08", noBng).bind(":P09", QStringLiteral("44")).bind(":P10", row.number("LISTRIK"));
        },
        kBuildingPk + QStringLiteral(",KD_FASILITAS"));
}

void TransferRun::allowanceRemoval(const RowRef &row)
{
    Connection &national = m_master.dbOra();
    const Nop k = keysOf(m_master, row);
    // Counts by the key without the office columns. Nothing is deleted when the count is zero or
    // no row comes back.
    Statement look{QStringLiteral("SELECT COUNT(KD_KECAMATAN) AS JUMLAH FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP"),
                   QStringLiteral("WHERE ") + Nop::districtFirstKey(NopColumns::WithoutOffice)};
    k.bindDistrictFirst(look, NopColumns::WithoutOffice);
    const Rows r = national.select(look);
    if (r.isEmpty() || r.value(0, "JUMLAH").toInt() < 1)
        return;
    // Kind before serial in this one.
    Statement del{QStringLiteral("DELETE FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP"),
                  QStringLiteral(
                      "WHERE KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND KD_BLOK=:P05 AND KD_JNS_OP=:P06 AND "
                      "NO_URUT=:P07")};
    // Deletes every entry of the object, whatever its year.
    del.bind(":P03", k.kecamatan)
        .bind(":P04", k.kelurahan)
        .bind(":P05", k.blok)
        .bind(":P06", k.jenis)
        .bind(":P07", k.urut);
    national.exec(del);
}

void TransferRun::allowanceRegistration(const RowRef &row)
{
    const Nop k = keysOf(m_master, row);
    // Matched by subject id prefix, as for the national subject.
    const Statement look =
        Statement{QStringLiteral("SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_SUBJEK_PAJAK_NJOPTKP"),
                  QStringLiteral("WHERE SUBJEK_PAJAK_ID LIKE :P00")}
            .bind(":P00", m_nopText + QLatin1Char('%'));
    const Statement insert{
        QStringLiteral("INSERT INTO PBB.DAT_SUBJEK_PAJAK_NJOPTKP (SUBJEK_PAJAK_ID,KD_PROPINSI,KD_DATI2,"
                       "KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,KD_JNS_OP,NO_URUT,THN_NJOPTKP)"),
        QStringLiteral("VALUES (:P00,:P01,:P02,:P03,:P04,:P05,:P06,:P07,:P08)")};
    // Insert-only: an existing entry for the subject is left as it is.
    upsert(m_master.dbOra(), look, insert, Statement{}, [&](Statement &st) {
        st.bind(":P00", m_nopText)
            .bind(":P01", k.propinsi)
            .bind(":P02", k.dati2)
            .bind(":P03", k.kecamatan)
            .bind(":P04", k.kelurahan);
        // THN_NJOPTKP takes the row's tax year.
        st.bind(":P05", k.blok)
            .bind(":P06", k.jenis)
            .bind(":P07", k.urut)
            .bind(":P08", row.text("THN_PAJAK_SPPT"));
    });
}

void TransferRun::buildingValueRows(const RowRef &row, const Options &o)
{
    // The value is 0 unless "Nilai" is on and buildingValue is set; the updates run either way.
    m_buildingValue = 0;
    if (o.nilai) {
        logStep(QStringLiteral("NILAI BANGUNAN."), row);
        if (buildingValue)
            m_buildingValue = buildingValue(m_master, row);
    }
    const Nop k = keysOf(m_master, row);
    const QString noBng = integerText(row.rows.value(row.index, "NO_BNG"));
    {
        Statement st{QStringLiteral("UPDATE DAT_OP_BANGUNAN"), QStringLiteral("SET NILAI_SISTEM_BNG=:P22"),
                     kMasterBuildingKey};
        k.bindTableOrder(st);
        // Addresses the master building by the object's subject id, with NO_BNG also as BNG_KE,
        // matching what building() wrote.
        st.bind(":P08", m_nopText).bind(":P09X", noBng).bind(":P09", noBng).bind(":P22", m_buildingValue);
        masterWrite(st);
    }
    // The staged row's building value, addressed by the row's own subject identifier so that it
    // reaches the row it came from.
    {
        // NJOP becomes the staged NJOP_BUMI, just set by landValueRows(), plus the building value:
        // 50000000 and 30000000 give 80000000.
        Statement st{QStringLiteral("UPDATE SPPT_LSPOP"),
                     QStringLiteral("SET NJOP_BNG=:P22, NJOP=NJOP_BUMI+:P23"),
                     kMasterBuildingKey + QStringLiteral(" AND THN_PAJAK_SPPT=:P10")};
        k.bindTableOrder(st);
        st.bind(":P08", row.text("SUBJEK_PAJAK_ID")).bind(":P09X", row.text("BNG_KE")).bind(":P09", noBng);
        st.bind(":P10", row.text("THN_PAJAK_SPPT"))
            .bind(":P22", m_buildingValue)
            .bind(":P23", m_buildingValue);
        masterWrite(st);
    }
    {
        Statement st{QStringLiteral("UPDATE PBB.DAT_OP_BANGUNAN"),
                     QStringLiteral("SET NILAI_SISTEM_BNG=:P22"), kNationalBuildingKey};
        k.bindTableOrder(st);
        st.bind(":P09", noBng).bind(":P22", m_buildingValue);
        m_master.dbOra().exec(st);
    }
}

void TransferRun::totals(const RowRef &row)
{
    const Nop k = keysOf(m_master, row);
    // Replaces the "View Bangunan." label as the status for this step.
    logStep(QStringLiteral("Penetapan."), row);
    // Every building of the object in the national schema counts, not only the staged ones;
    // the sums are taken by the update itself (no building: 0).
    const QString buildings = QStringLiteral("FROM PBB.DAT_OP_BANGUNAN ") + kWriteKey + QLatin1Char(')');
    Statement st{
        QStringLiteral("UPDATE PBB.DAT_OBJEK_PAJAK"),
        QStringLiteral("SET TOTAL_LUAS_BUMI=:PX1,TOTAL_LUAS_BNG=(SELECT COALESCE(SUM(LUAS_BNG),0) ") +
            buildings + QStringLiteral(","),
        QStringLiteral("NJOP_BUMI=:PX3,NJOP_BNG=(SELECT COALESCE(SUM(NILAI_SISTEM_BNG),0) ") + buildings};
    // Land of kind 4, or an object with neither land nor building area, is marked.
    if (row.text("JNS_BUMI") == QLatin1String("4")) {
        st.add(QStringLiteral(",FTWR=:PVER"));
        st.bind(":PVER", QStringLiteral("3"));
    } else if (row.number("TOTAL_LUAS_BUMI") == 0) {
        st.add(QStringLiteral(",FTWR=CASE WHEN (SELECT COALESCE(SUM(LUAS_BNG),0) ") + buildings +
               QStringLiteral("=0 THEN :PVER ELSE FTWR END"));
        st.bind(":PVER", QStringLiteral("3"));
    }
    st.add(kWriteKey);
    k.bindTableOrder(st);
    // NJOP_BUMI takes the computed land value, 0 without "Nilai", not the staged one.
    st.bind(":PX1", row.number("TOTAL_LUAS_BUMI")).bind(":PX3", m_landValue);
    // Runs for every row, so the object's last row leaves the final totals.
    m_master.dbOra().exec(st);
}

void TransferRun::transferredMark(const RowRef &row)
{
    // The staged row's own key (service year, bundle serial, subject id, building index) marks
    // exactly this row. FUPD=1 drops it from the default selection and lets unbilledRows()
    // consider it.
    Statement st{
        QStringLiteral("UPDATE SPPT_LSPOP SET FUPD=1"),
        QStringLiteral(
            "WHERE THN_PELAYANAN=:P01 AND BUNDEL_URUT=:P02 AND SUBJEK_PAJAK_ID=:P03 AND BNG_KE=:P04")};
    st.bind(":P01", row.text("THN_PELAYANAN")).bind(":P02", row.text("BUNDEL_URUT"));
    st.bind(":P03", row.text("SUBJEK_PAJAK_ID")).bind(":P04", row.text("BNG_KE"));
    masterWrite(st);
}

void TransferRun::jpbDetail(const RowRef &row)
{
    const QString code = row.text("KD_JPB");
    const QString normal = normalisedCode(code);
    // Codes 01, 10 and 11 have no detail table.
    if (normal == QLatin1String("01") || normal == QLatin1String("10") || normal == QLatin1String("11"))
        return;
    // A code without a detail table in the national schema would make every statement fail;
    // such a building simply has no detail.
    const JpbLayout *layout = layoutFor(code);
    if (!layout)
        return;
    const Nop k = keysOf(m_master, row);
    const QString table = QStringLiteral("PBB.DAT_JPB") + suffixOf(normal);
    // NO_BNG is rounded and kept both as a number and as text, for the two binding forms the
    // layouts use.
    const double noBngNumber = double(qRound64(row.number("NO_BNG")));
    const QString noBngText = integerText(row.rows.value(row.index, "NO_BNG"));

    Statement look{QStringLiteral("SELECT NO_URUT FROM ") + table, kBuildingLookup};
    k.bindDistrictFirst(look);
    look.bind(":P07", noBngNumber);
    // Layouts of at most one column use the single placeholder :PXX. The others number theirs
    // :PX1, :PX2 and so on, so code 05 uses :PX1 to :PX3.
    const bool single = layout->columns.size() <= 1 && layout->code != QLatin1String("03");
    auto placeholder = [&](int c) {
        return single ? QStringLiteral(":PXX") : QStringLiteral(":PX%1").arg(c + 1);
    };
    Statement insert{QStringLiteral("INSERT INTO ") + table,
                     QStringLiteral("(KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,")};
    QString columns, values;
    QStringList pairs;
    for (int c = 0; c < layout->columns.size(); ++c) {
        columns += QLatin1String(layout->columns.at(c).column) + QLatin1Char(',');
        values += placeholder(c) + QLatin1Char(',');
        pairs << QLatin1String(layout->columns.at(c).column) + QLatin1Char('=') + placeholder(c);
    }
    // The detail columns go between KD_BLOK and NO_URUT in the insert, in the same order as their
    // values.
    if (!columns.isEmpty())
        insert.add(columns);
    insert.add(QStringLiteral("NO_URUT,KD_JNS_OP,NO_BNG)"));
    insert.add(QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,"));
    if (!values.isEmpty())
        insert.add(values);
    insert.add(QStringLiteral(":P06,:P07,:P08)"));
    // Code 50 names no detail column: an existing detail has nothing to update.
    Statement update;
    if (!layout->columns.isEmpty()) {
        update = Statement{QStringLiteral("UPDATE ") + table};
        update.add(QStringLiteral(" SET ") + pairs.join(QLatin1Char(',')));
        update.add(kWriteKey + QStringLiteral(" AND NO_BNG=:P08"));
    }
    upsert(
        m_master.dbOra(), look, insert, update,
        [&](Statement &st) {
            k.bindTableOrder(st);
            // Some detail tables take NO_BNG as a number, others as text, according to
            // noBngAsNumber.
            if (layout->noBngAsNumber)
                st.bind(":P08", noBngNumber);
            else
                st.bind(":P08", noBngText);
            for (int c = 0; c < layout->columns.size(); ++c) {
                const JpbColumn &col = layout->columns.at(c);
                // Each value is read from its staged source column as a number or as text.
                st.bind(placeholder(c),
                        col.number ? QVariant(row.number(col.source)) : QVariant(row.text(col.source)));
            }
        },
        kBuildingPk);
}

} // namespace pbb
