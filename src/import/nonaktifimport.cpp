// "NON AKTIF" (`Input_Block`) and "MSK INDIVIDU" (`Input_Individu`): marks and individual
// building values of existing objects, written to the national schema only.
#include "nonaktifimport.h"

#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "importruns.h"
#include "nop.h"
#include "penetapan.h"
#include "stagingimport.h"

#include <functional>

namespace pbb {

namespace {

// Columns A to E of these sheets: the NOP without the office codes; F the name (or, for
// individual values, the building number, which the row list shows as the name).
Nop sheetNop(const IBMaster &master, const SheetRow &row)
{
    return Nop::make(master.kdPropinsi(), master.kdDati2(), row.text("A"), row.text("B"), row.text("C"),
                     row.text("D"), row.text("E"));
}

void setFtwr(Connection &ora, const Nop &nop, const QString &ftwr)
{
    Statement st{QStringLiteral("UPDATE PBB.DAT_OBJEK_PAJAK "), QStringLiteral("SET FTWR=:P17 "),
                 QStringLiteral("WHERE ") + Nop::tableOrderKey() + QLatin1Char(' ')};
    nop.bindTableOrder(st);
    st.bind(QStringLiteral("P17"), ftwr);
    ora.exec(st);
}

void logObject(RunSink &sink, const Nop &nop, const SheetRow &row)
{
    sink.log(QStringLiteral("Proses NOP.") + nop.display() + QStringLiteral(" - ") + row.text("F"));
}

// The WHERE line shared by the look-up, the update and (through its parameters) the insert.
QString individuWhere()
{
    return QStringLiteral("WHERE ") + Nop::tableOrderKey() + QStringLiteral(" AND NO_BNG=:PX1 ");
}

// The walk both runs share: the gauge over the loaded rows, each data row (column A not blank)
// handed to `handle` and the gauge moved after it, the clock after every grid row.
void forEachDataRow(ImportContext &ctx, const std::function<void(const SheetRow &)> &handle)
{
    RunSink &sink = ctx.sink;
    RunClock clock(sink);
    sink.clearLog();
    sink.gaugeRange(0, ctx.loadedRowCount);
    for (int r = 1; r < ctx.grid.rowCount(); ++r) {
        const SheetRow row(ctx.grid, r);
        if (!row.text("A").isEmpty()) {
            if (ctx.currentRow)
                ctx.currentRow(r);
            handle(row);
            sink.gaugePosition(r);
        }
        clock.tick();
    }
}

} // namespace

QStringList nonAktifKinds()
{
    return {QStringLiteral("STANDARD"), QStringLiteral("TOWER"), QStringLiteral("INDIVIDU"),
            QStringLiteral("HAPUS")};
}

QString ftwrOfKind(const QString &kind)
{
    const int i = nonAktifKinds().indexOf(kind.trimmed().toUpper());
    if (i < 0)
        throw InputError(
            QStringLiteral("JENIS NON AKTIF \"%1\" tidak dikenal (STANDARD, TOWER, INDIVIDU, HAPUS)")
                .arg(kind.trimmed()));
    return QString::number(i);
}

void runNonAktifImport(ImportContext &ctx)
{
    const QString ftwr = ftwrOfKind(ctx.jenis);
    Connection &ora = ctx.master.dbOra();
    ora.db(); // stops here, before any write, when the national session cannot be opened

    forEachDataRow(ctx, [&](const SheetRow &row) {
        const Nop nop = sheetNop(ctx.master, row);
        logObject(ctx.sink, nop, row);
        setFtwr(ora, nop, ftwr);
    });
}

void runMskIndividuImport(ImportContext &ctx)
{
    Connection &ora = ctx.master.dbOra();
    ora.db();

    forEachDataRow(ctx, [&](const SheetRow &row) {
        const Nop nop = sheetNop(ctx.master, row);
        // Every cell is converted before the first statement, so a bad cell leaves the
        // row untouched. The dates are read in the configured format rather than left to
        // the server's own; an empty date stays empty.
        const int noBng = row.wholeNumber("F");
        const double nilai = row.amount("H");
        const QVariant tanggal =
            row.text("I").isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(row.date("I"));
        const QString nip = row.text("J");
        logObject(ctx.sink, nop, row);

        Statement find{
            QStringLiteral("SELECT NILAI_INDIVIDU FROM PBB.DAT_NILAI_INDIVIDU "), individuWhere(),
            QStringLiteral("ORDER BY KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, "
                           "KD_JNS_OP")};
        nop.bindTableOrder(find);
        find.bind(QStringLiteral("PX1"), noBng);
        const bool exists = !ora.select(find).isEmpty();

        Statement write;
        if (!exists) {
            write
                .add(QStringLiteral("INSERT INTO PBB.DAT_NILAI_INDIVIDU (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,"
                                    "KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG, "))
                .add(QStringLiteral(
                    "NO_FORMULIR_INDIVIDU,NILAI_INDIVIDU,TGL_PENILAIAN_INDIVIDU,NIP_PENILAI_INDIVIDU,"
                    "TGL_PEMERIKSAAN_INDIVIDU,NIP_PEMERIKSA_INDIVIDU,TGL_REKAM_NILAI_INDIVIDU,"
                    "NIP_PEREKAM_INDIVIDU) "))
                .add(QStringLiteral("VALUES (:P01,:P02,:P03,:P04,:P05,:P06,:P07,:PX1, "))
                .add(QStringLiteral(":PX2, :PX3, :PX4, :PX5, :PX6, :PX7,:PX8, :PX9 )"));
        } else {
            write.add(QStringLiteral("UPDATE PBB.DAT_NILAI_INDIVIDU "))
                .add(QStringLiteral(
                    "SET NO_FORMULIR_INDIVIDU=:PX2, NILAI_INDIVIDU=:PX3, TGL_PENILAIAN_INDIVIDU=:PX4, "
                    "NIP_PENILAI_INDIVIDU=:PX5, TGL_PEMERIKSAAN_INDIVIDU=:PX6, "
                    "NIP_PEMERIKSA_INDIVIDU=:PX7 "))
                .add(QStringLiteral(",TGL_REKAM_NILAI_INDIVIDU=:PX8, NIP_PEREKAM_INDIVIDU=:PX9 "))
                .add(individuWhere());
        }
        nop.bindTableOrder(write);
        write.bind(QStringLiteral("PX1"), noBng)
            .bind(QStringLiteral("PX2"), row.text("G"))
            .bind(QStringLiteral("PX3"), nilai)
            .bind(QStringLiteral("PX4"), tanggal)
            .bind(QStringLiteral("PX5"), nip)
            .bind(QStringLiteral("PX6"), tanggal)
            .bind(QStringLiteral("PX7"), nip)
            .bind(QStringLiteral("PX8"), tanggal)
            .bind(QStringLiteral("PX9"), nip);
        ora.exec(write);

        // Whatever `cb_Twr` shows, these objects are individually valued.
        setFtwr(ora, nop, QStringLiteral("2"));
    });

    if (ctx.assess)
        Penetapan(ctx.master, ctx.grid, ctx.loadedRowCount, ctx.year, ctx.sink, ctx.currentRow);
}

} // namespace pbb
