// "NILAI BUMI" (`Penilaian_Bumi`) and "NILAI BANGUNAN" (`Penilaian_Bangunan`): the national
// valuation procedures value and store the land or building of each listed object.
#include "connection.h"
#include "ibmaster.h"
#include "importruns.h"
#include "valuation.h"

namespace pbb {

namespace {

enum class What { Land, Building };

// The loaded list: columns A to E are the NOP parts without the office codes, F the name
// (for buildings, the building number).
void runValuation(ImportContext &ctx, What what)
{
    Connection &ora = ctx.master.dbOra();
    ora.db(); // stops here, before any write, when the national session cannot be opened

    RunSink &sink = ctx.sink;
    sink.gaugeRange(0, ctx.loadedRowCount);
    sink.clearLog();
    const SheetGrid &grid = ctx.grid;
    int listed = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        auto cell = [&](int c) { return grid.cell(r, c).trimmed(); };
        if (cell(0).isEmpty())
            continue;
        ++listed;
        if (ctx.currentRow)
            ctx.currentRow(r);
        sink.log(QStringLiteral("Proses NOP.") + cell(0) + QLatin1Char('.') + cell(1) + QLatin1Char('.') +
                 cell(2) + QLatin1Char('.') + cell(3) + QLatin1Char('.') + cell(4) + QStringLiteral(" - ") +
                 cell(5));

        Statement st;
        if (what == What::Land)
            st.add(QStringLiteral(
                       "SELECT * FROM PBB.DAT_OP_BUMI WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND "
                       "KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05 "))
                .add(QStringLiteral("ORDER BY NO_BUMI "));
        else
            st.add(QStringLiteral(
                       "SELECT * FROM PBB.DAT_OP_BANGUNAN WHERE KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 "
                       "AND KD_BLOK=:P03 AND NO_URUT=:P04 AND KD_JNS_OP=:P05 AND NO_BNG=:P06 "))
                .add(QStringLiteral("ORDER BY NO_BNG "));
        st.bind(QStringLiteral("P01"), cell(0))
            .bind(QStringLiteral("P02"), cell(1))
            .bind(QStringLiteral("P03"), cell(2))
            .bind(QStringLiteral("P04"), cell(3))
            .bind(QStringLiteral("P05"), cell(4));
        if (what == What::Building)
            st.bind(QStringLiteral("P06"), cell(5));
        const Rows rows = ora.select(st);
        // An object without land (or without the named building) is passed over quietly.
        if (!rows.isEmpty()) {
            if (what == What::Land)
                Nilai_Bumi(ctx.master, LandValuationRow::fromRow(rows, 0), ctx.year);
            else
                Nilai_Bangunan(ctx.master, BuildingValuationRow::fromRow(rows, 0), ctx.year);
        }
        sink.gaugePosition(listed);
    }
}

} // namespace

void runNilaiBumiImport(ImportContext &ctx)
{
    runValuation(ctx, What::Land);
}

void runNilaiBangunanImport(ImportContext &ctx)
{
    runValuation(ctx, What::Building);
}

} // namespace pbb
