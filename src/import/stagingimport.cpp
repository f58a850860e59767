/*
 * Turns sheet cells into staged values, walks the sheet for the staging imports, and holds the
 * base those imports share. The converters (number, amount, date, wholeNumber, jpbCode) and the
 * matching problem texts are built on the same helpers, cellNumber and twoDigitJpb, so a cell
 * refused by the check before an import is the cell that throws during it. StagingImport::run
 * hands every data row found by walkStagingSheet to processRow, inside beginRow/endRow on the
 * TRANSFER session, and a throw abandons that row. The protected helpers send the staging call,
 * delete the land row, and look up staged rows by object key and year in that same session.
 */
#include "stagingimport.h"

#include "applocale.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"

#include <cmath>

namespace pbb {

// Staged numbers travel as NUMERIC(18,2): sixteen digits before the point. The client turns a
// larger value into a wrong one without an error, so such a cell is refused like a text.
constexpr double kCellNumberLimit = 1e16;

// Blank or "-" gives 0 with ok true. Any other text is parsed in the configured format and rounded
// to cents: 3.14159 becomes round(314.159) / 100 = 3.14.
double SheetRow::cellNumber(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("-")) {
        *ok = true;
        return 0.0;
    }
    const double v = AppLocale::instance().parseNumber(t, ok);
    // Three ways to be refused: the locale rejects the text, the value is infinite or NaN, or the
    // magnitude reaches the limit. The bound is inclusive, so 1e16 itself is refused.
    if (!*ok || !std::isfinite(v) || std::abs(v) >= kCellNumberLimit) {
        *ok = false;
        return 0.0;
    }
    return std::round(v * 100.0) / 100.0;
}

QString SheetRow::twoDigitJpb(const QString &text)
{
    bool ok = false;
    // QString::toInt takes no decimal point, so "5.0" fails here; "-1" and "100" fail the range
    // test below.
    const int code = text.trimmed().toInt(&ok);
    if (!ok || code < 0 || code > 99)
        return {};
    // Pads to two digits: 7 becomes "07", while 42 stays "42".
    return code < 10 ? QLatin1Char('0') + QString::number(code) : QString::number(code);
}

void SheetRow::bad(const char *column, const QString &what) const
{
    // The message shows sheetRow(), which is the grid row + 1, together with the trimmed cell
    // text. Because the function is [[noreturn]], callers need no return after calling it.
    throw InputError(QStringLiteral("Baris %1 kolom %2: \"%3\" %4")
                         .arg(sheetRow())
                         .arg(QLatin1String(column), text(column), what));
}

QString SheetRow::numberProblem(const QString &text)
{
    bool ok = false;
    cellNumber(text, &ok);
    if (ok)
        return {};
    // cellNumber failed. When the locale still reads a finite number, only the 1e16 limit can have
    // refused it, so the text says "too large". An infinite value falls through to "not a number".
    const double v = AppLocale::instance().parseNumber(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        return QStringLiteral("angka terlalu besar (paling banyak 16 angka sebelum koma)");
    return QStringLiteral("bukan angka");
}

QString SheetRow::amountProblem(const QString &text)
{
    bool ok = false;
    const double v = cellNumber(text, &ok);
    if (!ok)
        return numberProblem(text);
    // The test runs on the rounded value: -0.004 rounds to -0.0, which is not below 0, so it is
    // accepted.
    return v < 0 ? QStringLiteral("angka negatif (harus 0 atau lebih)") : QString();
}

QString SheetRow::dateProblem(const QString &text)
{
    if (AppLocale::instance().parseDate(text.trimmed()).isValid())
        return {};
    return QStringLiteral("bukan tanggal (%1)").arg(AppLocale::instance().shortDateFormat());
}

QString SheetRow::wholeNumberProblem(const QString &text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok ? QString() : QStringLiteral("bukan bilangan bulat");
}

QString SheetRow::jpbProblem(const QString &text)
{
    return twoDigitJpb(text).isEmpty() ? QStringLiteral("bukan kode JPB (bilangan bulat 0 sampai 99)")
                                       : QString();
}

double SheetRow::number(const char *column) const
{
    bool ok = false;
    const double v = cellNumber(text(column), &ok);
    // bad() throws, so the return below is reached only for a converted value.
    if (!ok)
        bad(column, numberProblem(text(column)));
    return v;
}

double SheetRow::amount(const char *column) const
{
    // The problem check parses the text once, and number() then parses it again to return the
    // value.
    if (const QString p = amountProblem(text(column)); !p.isEmpty())
        bad(column, p);
    return number(column);
}

QDate SheetRow::date(const char *column) const
{
    const QDate d = AppLocale::instance().parseDate(text(column));
    if (!d.isValid())
        bad(column, dateProblem(text(column)));
    return d;
}

int SheetRow::wholeNumber(const char *column) const
{
    bool ok = false;
    // text() is already trimmed, so " 3 " reads as 3.
    const int v = text(column).toInt(&ok);
    if (!ok)
        bad(column, wholeNumberProblem(text(column)));
    return v;
}

QString SheetRow::jpbCode(const char *column) const
{
    const QString code = twoDigitJpb(text(column));
    if (code.isEmpty())
        bad(column, jpbProblem(text(column)));
    return code;
}

Nop SheetRow::nop(const QString &kdPropinsi, const QString &kdDati2) const
{
    // Columns G to K give the district, village, block, sequence number and kind, in that order.
    return Nop::make(kdPropinsi, kdDati2, text("G"), text("H"), text("I"), text("J"), text("K"));
}

StagingImport::StagingImport(ImportContext &ctx) : m_ctx(ctx), m_transfer(ctx.master.transfer()) {}

void walkStagingSheet(ImportContext &ctx, const std::function<void(const SheetRow &)> &processRow,
                      const std::function<void()> &beforeFirstRow)
{
    RunSink &sink = ctx.sink;
    RunClock clock(sink);
    sink.clearLog();
    // The walk reaches one row past the grid. For example, a row count of 10 gives a gauge of 0 to
    // 11 and visits grid rows 1 to 11. Grid row 0 (sheet row 1) is never read.
    const int last = ctx.grid.rowCount() + 1;
    sink.gaugeRange(0, last);
    if (beforeFirstRow)
        beforeFirstRow();
    for (int r = 1; r <= last; ++r) {
        sink.gaugePosition(r);
        const SheetRow row(ctx.grid, r);
        // A row whose column A is blank still moves the gauge and the clock, but it is not
        // reported to the row list and is not processed.
        if (!row.text("A").isEmpty()) {
            if (ctx.currentRow)
                ctx.currentRow(r);
            processRow(row);
        }
        clock.tick();
    }
}

void StagingImport::run()
{
    walkStagingSheet(
        m_ctx,
        [this](const SheetRow &row) {
            // A row stands or falls whole: a failure undoes its writes and commits the rows
            // before it, and the run stops there.
            m_transfer.beginRow();
            try {
                processRow(row);
            } catch (...) {
                m_transfer.abandonRow();
                throw;
            }
            m_transfer.endRow();
        },
        [this] { prepare(); });
    // This last commit is reached only when every row succeeded; a throw skips it.
    m_transfer.commit();
}

QString StagingImport::kdPropinsi() const
{
    return m_ctx.master.kdPropinsi();
}

QString StagingImport::kdDati2() const
{
    return m_ctx.master.kdDati2();
}

void StagingImport::setBuildingFromSheet(StagingCall &call, const SheetRow &row)
{
    using P = StagingCall;
    // setConstants fills the building parameters with land-row values, so it must come first. The
    // sheet cells then overwrite them.
    call.setConstants();
    // Column N is sent twice: as text to PBNG_KE and as a whole number to PNO_BNG. A non-integer N
    // throws here.
    call.set(P::PBNG_KE, row.text("N"));
    call.set(P::PNO_BNG, row.wholeNumber("N"));
    call.set(P::PKD_JPB, row.jpbCode("O"));
    call.set(P::PLUAS_BNG, row.amount("P"));
    call.set(P::PJML_LANTAI_BNG, row.amount("Q"));
    call.set(P::PTHN_DIBANGUN_BNG, row.text("R"));
    call.set(P::PTHN_RENOVASI_BNG, row.text("S"));
    call.set(P::PLISTRIK, row.amount("T"));
    call.set(P::PKONDISI_BNG, row.text("U"));
    call.set(P::PJNS_KONSTRUKSI_BNG, row.text("V"));
    call.set(P::PJNS_ATAP_BNG, row.text("W"));
    call.set(P::PKD_DINDING, row.text("X"));
    call.set(P::PKD_LANTAI, row.text("Y"));
    call.set(P::PKD_LANGIT_LANGIT, row.text("Z"));
}

void StagingImport::logObject(const Nop &nop, const QString &name)
{
    m_ctx.sink.log(QStringLiteral("Proses NOP.") + nop.display() + QStringLiteral(" - ") + name.trimmed());
}

void StagingImport::stage(StagingCall &call)
{
    call.execute(m_transfer);
    // The window gets a chance to process events after each staged call.
    m_ctx.sink.pump();
}

// The staged rows of one object and year: district to kind as :P01 to :P05, the year as :P06.
static QString stagedKey()
{
    // The key uses the placeholders :P01 to :P05 without the office codes, so the year follows as
    // :P06.
    return Nop::tableOrderKey(NopColumns::WithoutOffice) + QStringLiteral(" AND THN_PAJAK_SPPT=:P06");
}

static void bindStagedKey(Statement &st, const Nop &nop, const QString &year)
{
    nop.bindTableOrder(st, NopColumns::WithoutOffice);
    st.bind(QStringLiteral("P06"), year);
}

void StagingImport::deleteLandRow(const Nop &nop, const QString &year)
{
    // BNG_KE=0 limits the delete to the object's land row for that year; its building rows are
    // kept.
    Statement st{QStringLiteral("DELETE FROM SPPT_LSPOP WHERE ") + stagedKey() +
                 QStringLiteral(" AND BNG_KE=0")};
    bindStagedKey(st, nop, year);
    m_transfer.exec(st);
    m_ctx.sink.pump();
}

Rows selectStagedObject(RetainingSession &transfer, const Nop &nop, const QString &year)
{
    Statement st{QStringLiteral("SELECT * FROM SPPT_LSPOP WHERE ") + stagedKey(),
                 QStringLiteral("ORDER BY NO_BNG ")};
    bindStagedKey(st, nop, year);
    return transfer.select(st);
}

} // namespace pbb
