// "NILAI BUMI" (`Penilaian_Bumi`) and "NILAI BANGUNAN" (`Penilaian_Bangunan`): the national
// valuation procedures value and store the land or building of each listed object.
#include "connection.h"
#include "ibmaster.h"
#include "importruns.h"
#include "nop.h"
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
        const Nop object = Nop::make(ctx.master.kdPropinsi(), ctx.master.kdDati2(), cell(0), cell(1), cell(2),
                                     cell(3), cell(4));
        sink.log(QStringLiteral("Proses NOP.") + object.display() + QStringLiteral(" - ") + cell(5));

        Statement st;
        const QString key = Nop::tableOrderKey(NopColumns::WithoutOffice);
        if (what == What::Land)
            st.add(QStringLiteral("SELECT * FROM PBB.DAT_OP_BUMI WHERE ") + key + QLatin1Char(' '))
                .add(QStringLiteral("ORDER BY NO_BUMI "));
        else
            st.add(QStringLiteral("SELECT * FROM PBB.DAT_OP_BANGUNAN WHERE ") + key +
                   QStringLiteral(" AND NO_BNG=:P06 "))
                .add(QStringLiteral("ORDER BY NO_BNG "));
        object.bindTableOrder(st, NopColumns::WithoutOffice);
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
