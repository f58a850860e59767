#include "penetapan.h"

#include "applocale.h"
#include "billcopy.h"
#include "connection.h"
#include "errors.h"
#include "ibmaster.h"
#include "objectkeycolumns.h"
#include "penetapanstatements.h"
#include "runsink.h"
#include "sheetgrid.h"
#include "statement.h"
#include "taxrules.h"
#include "unitgroups.h"
#include "verifycodes.h"

#include <optional>

namespace pbb {

StagedBillRow StagedBillRow::fromRow(const Rows &rows, int r)
{
    StagedBillRow s;
    readObjectKeyColumns(s, rows, r);
    s.thnPajakSppt = rows.text(r, QStringLiteral("THN_PAJAK_SPPT"));
    s.subjekPajakId = rows.text(r, QStringLiteral("SUBJEK_PAJAK_ID"));
    s.nmWp = rows.text(r, QStringLiteral("NM_WP"));
    s.jalanWp = rows.text(r, QStringLiteral("JALAN_WP"));
    s.blokKavNoWp = rows.text(r, QStringLiteral("BLOK_KAV_NO_WP"));
    s.rwWp = rows.text(r, QStringLiteral("RW_WP"));
    s.rtWp = rows.text(r, QStringLiteral("RT_WP"));
    s.kelurahanWp = rows.text(r, QStringLiteral("KELURAHAN_WP"));
    s.kotaWp = rows.text(r, QStringLiteral("KOTA_WP"));
    s.kdPosWp = rows.text(r, QStringLiteral("KD_POS_WP"));
    s.npwpd = rows.text(r, QStringLiteral("NPWPD"));
    s.noPersil = rows.text(r, QStringLiteral("NO_PERSIL"));
    s.nipPerekamOp = rows.text(r, QStringLiteral("NIP_PEREKAM_OP"));
    s.nik = rows.text(r, QStringLiteral("NIK"));
    s.noFormulirSpop = rows.text(r, QStringLiteral("NO_FORMULIR_SPOP"));
    s.totalLuasBumi = rows.number(r, QStringLiteral("TOTAL_LUAS_BUMI"));
    return s;
}

Nop StagedBillRow::nop(const QString &kdPropinsi, const QString &kdDati2) const
{
    return Nop::make(kdPropinsi, kdDati2, kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp);
}

namespace {

/// One object as both entry points hand it to the shared procedure.
struct AssessJob
{
    Nop object; // the office's codes and the object's five parts: every statement's key
    // Subject, address, form and recorder columns of the bill.
    QString nmWp, jalanWp, blokKavNoWp, rwWp, rtWp, kelurahanWp, kotaWp, kdPosWp, npwp, noPersil;
    QString nipPencetak, nik, subjekPajakId, noFormulirSpop;

    QString logTail;    // what follows each log label: object text, " - ", name
    QString billYear;   // P08: class year limit, due date, checks, delete, read-back
    QString taxYear;    // tariff and minimum
    QString digestYear; // QR2CODE

    double landArea = 0;  // LUAS_BUMI_SPPT and the area the land value is taken over
    double landPerM2 = 0; // land NJOP per square metre (class look-up)
    double bngArea = 0;   // LUAS_BNG_SPPT and the building class condition
    double bngNjop = 0;   // the object's building NJOP (thousands)

    bool logIndividual = true;          // "LUAS BANGUNAN." line
    std::optional<double> fixedNjoptkp; // the import window's fixed allowance
    bool mayWrite = true;               // Input_SPPT: the national object has some area
    QString copyLabel;
};

/// A class look-up's outcome: the class, the year its definition starts and the value it gives.
struct ClassFound
{
    QString kelas;
    QString year;
    double value = 0;
};

void step(RunSink &sink, const QString &text)
{
    sink.status(text);
    sink.log(text);
}

// Dividing by an area of 0 gives 0: an object without area has no value per square metre.
double perSquareMetre(double value, double area)
{
    return area != 0 ? value / area : 0;
}

QDate dueDate(const QString &year)
{
    // 30 September of the tax year; a year that is no number cannot make a bill.
    bool ok = false;
    const int y = year.trimmed().toInt(&ok);
    const QDate d = ok ? QDate(y, 9, 30) : QDate();
    if (!d.isValid())
        throw InputError(QStringLiteral("'30/09/%1' bukan tanggal").arg(year.trimmed()));
    return d;
}

// The latest land class definition not later than the bill year whose band holds the value.
ClassFound landClassOf(IBMaster &master, const AssessJob &job, RunSink &sink)
{
    step(sink, QStringLiteral("KELAS TANAH.") + job.logTail);
    const Rows rows = master.dbOra().selectReference(landClassStatement(job.landPerM2, job.billYear));
    ClassFound land{QStringLiteral("XXX"), master.currentYear()};
    if (!rows.isEmpty()) {
        land.kelas = rows.text(0, QStringLiteral("KELAS"));
        land.year = rows.text(0, QStringLiteral("TAHUN"));
        land.value = job.landArea * rows.number(0, QStringLiteral("HARGA"));
    }
    step(sink, QStringLiteral("KELAS TANAH RESULT.") + land.kelas + QStringLiteral(" - ") +
                   AppLocale::instance().plainNumber(land.value));
    return land;
}

// The object's building NJOP, replaced by the sum of its individually assessed buildings.
double buildingNjopOf(IBMaster &master, const AssessJob &job, RunSink &sink)
{
    if (job.logIndividual)
        step(sink, QStringLiteral("LUAS BANGUNAN.") + job.logTail);
    const double individualSum = master.dbOra().scalar(individualValueStatement(job.object)).toDouble();
    return individualSum > 0 ? individualSum : job.bngNjop;
}

// The building class, looked up only for an object with building area.
ClassFound buildingClassOf(IBMaster &master, const AssessJob &job, double bngNjop, RunSink &sink)
{
    ClassFound bng;
    if (job.bngArea > 0) {
        step(sink, QStringLiteral("KELAS BANGUNAN.") + job.logTail);
        const Rows rows = master.dbOra().selectReference(
            buildingClassStatement(perSquareMetre(bngNjop, job.bngArea), job.billYear));
        if (!rows.isEmpty()) {
            bng.kelas = rows.text(0, QStringLiteral("KELAS"));
            bng.year = rows.text(0, QStringLiteral("TAHUN"));
            bng.value = rows.number(0, QStringLiteral("HARGA")) * job.bngArea;
            // A class without a price keeps the object's own building value.
            if (bng.value == 0)
                bng.value = bngNjop;
        } else {
            bng.kelas = QStringLiteral("XXX");
            bng.year = master.currentYear();
        }
    }
    step(sink, QStringLiteral("KELAS BANGUNAN RESULT.") + bng.kelas + QStringLiteral(" - ") +
                   AppLocale::instance().plainNumber(bng.value));
    return bng;
}

// An unpaid bill of the year is deleted, to be written again; a paid one is never touched.
// Returns whether the bill of the year is paid.
bool deleteUnpaidBill(Connection &ora, const AssessJob &job)
{
    const bool billExists = !ora.select(billOfYearStatement(job.object, job.billYear)).isEmpty();
    const bool paid = !ora.select(paymentOfYearStatement(job.object, job.billYear)).isEmpty();
    if (billExists && !paid)
        ora.exec(deleteBillOfYearStatement(job.object, job.billYear));
    return paid;
}

// The bill's row in PBB.SPPT, its codes worked out beforehand.
Statement billInsert(const AssessJob &job, const ClassFound &land, const ClassFound &bng,
                     const TaxResult &tax, const QString &knop, const QString &digest)
{
    const bool building = tax.hasBuilding;
    Statement ins = billInsertStatement(building);
    const QDateTime now = QDateTime::currentDateTime();
    job.object.bindTableOrder(ins);
    ins.bind(QStringLiteral(":P08"), job.billYear);
    ins.bind(QStringLiteral(":P08A"), 1);
    ins.bind(QStringLiteral(":P08B"), QStringLiteral("01"));
    ins.bind(QStringLiteral(":P08C"), QStringLiteral("01"));
    ins.bind(QStringLiteral(":P09"), QStringLiteral("99"));
    ins.bind(QStringLiteral(":P10"), job.nmWp);
    ins.bind(QStringLiteral(":P11"), job.jalanWp);
    ins.bind(QStringLiteral(":P11A"), job.blokKavNoWp);
    ins.bind(QStringLiteral(":P12"), job.rwWp);
    ins.bind(QStringLiteral(":P13"), job.rtWp);
    ins.bind(QStringLiteral(":P14"), job.kelurahanWp);
    ins.bind(QStringLiteral(":P15"), job.kotaWp);
    ins.bind(QStringLiteral(":P15A"), job.kdPosWp);
    ins.bind(QStringLiteral(":P15B"), job.npwp);
    ins.bind(QStringLiteral(":P16"), job.noPersil);
    ins.bind(QStringLiteral(":P17"), land.kelas);
    ins.bind(QStringLiteral(":P18"), land.year);
    ins.bind(QStringLiteral(":P21"), dueDate(job.billYear));
    ins.bind(QStringLiteral(":P22"), job.landArea);
    ins.bind(QStringLiteral(":P24"), tax.njopBumi);
    ins.bind(QStringLiteral(":P26"), tax.njop);
    if (building) {
        ins.bind(QStringLiteral(":P19"), bng.kelas);
        ins.bind(QStringLiteral(":P20"), bng.year);
        ins.bind(QStringLiteral(":P23"), job.bngArea);
        ins.bind(QStringLiteral(":P25"), tax.njopBng);
        if (job.fixedNjoptkp)
            ins.bind(QStringLiteral(":P27"), qint64(*job.fixedNjoptkp));
        else
            ins.bind(QStringLiteral(":P27"), tax.njoptkp);
    }
    ins.bind(QStringLiteral(":P28"), tax.terhutang);
    ins.bind(QStringLiteral(":P28A"), 0);
    ins.bind(QStringLiteral(":P29"), tax.payable);
    ins.bind(QStringLiteral(":P30"), QStringLiteral("0"));
    ins.bind(QStringLiteral(":P31"), QStringLiteral("0"));
    ins.bind(QStringLiteral(":P32"), QStringLiteral("0"));
    ins.bind(QStringLiteral(":P33"), now);
    ins.bind(QStringLiteral(":P34"), now);
    ins.bind(QStringLiteral(":P35"), job.nipPencetak);
    ins.bind(QStringLiteral(":P36"), job.nik.trimmed() == QLatin1String("-") ? job.subjekPajakId : job.nik);
    ins.bind(QStringLiteral(":P37"), knop);
    ins.bind(QStringLiteral(":P38"), job.noFormulirSpop);
    ins.bind(QStringLiteral(":P39"), tax.stx);
    ins.bind(QStringLiteral(":P40"), tax.stxRp);
    ins.bind(QStringLiteral(":P41"), tax.stxFinal);
    ins.bind(QStringLiteral(":P42"), tax.selisihStx);
    ins.bind(QStringLiteral(":P43"), digest);
    return ins;
}

/// Classes, checks, delete, codes, insert, assessed mark and local copy of one object.
/// Returns true when a bill was written.
bool assessObject(IBMaster &master, TaxRules &rules, const AssessJob &job, RunSink &sink)
{
    Connection &ora = master.dbOra();
    const Nop &object = job.object;
    const ClassFound land = landClassOf(master, job, sink);
    const double bngNjop = buildingNjopOf(master, job, sink);
    const ClassFound bng = buildingClassOf(master, job, bngNjop, sink);
    const bool paid = deleteUnpaidBill(ora, job);

    const QString knop = KNOP(object);
    const QString digest = objectDigest(job.digestYear, object);
    if (paid || !job.mayWrite)
        return false;

    step(sink, QStringLiteral("INSERT SPPT.") + job.logTail);
    rules.setCurrentObject(object);
    const TaxResult tax = computeTax(land.value, bng.value, job.taxYear, rules.lookups(job.fixedNjoptkp));
    ora.exec(billInsert(job, land, bng, tax, knop, digest));

    step(sink, QStringLiteral("BLOCK OBJEK PAJAK.") + job.logTail);
    ora.exec(assessedMarkStatement(object));

    step(sink, job.copyLabel + job.logTail);
    copyBillToBasdat(master, object.kecamatan, object.kelurahan, object.blok, object.urut, job.billYear,
                     sink);
    return true;
}

} // namespace

namespace {

// Every object the grid lists, in its order, each in a unit of its own.
void assessListed(IBMaster &master, TaxRules &rules, UnitGroups &units, const SheetGrid &grid,
                  const QString &Y, RunSink &sink, RunClock &clock,
                  const std::function<void(int)> &currentRow)
{
    Connection &ora = master.dbOra();
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (grid.cell(row, 0).trimmed().isEmpty()) {
            clock.tick();
            continue;
        }
        if (currentRow)
            currentRow(row);
        const Nop listed =
            Nop::make(master.kdPropinsi(), master.kdDati2(), grid.cell(row, 0), grid.cell(row, 1),
                      grid.cell(row, 2), grid.cell(row, 3), grid.cell(row, 4));
        const QString tail = listed.display() + QStringLiteral(" - ") + grid.cell(row, 5).trimmed();

        step(sink, QStringLiteral("VIEW DATA OBJEK/SUBJEK.") + tail);
        const Rows obj = ora.select(objectWithSubjectStatement(listed));
        if (!obj.isEmpty()) {
            units.boundary();
            AssessJob job;
            job.object = Nop::fromRow(master.kdPropinsi(), master.kdDati2(), obj, 0);
            job.nmWp = obj.text(0, QStringLiteral("NM_WP"));
            job.jalanWp = obj.text(0, QStringLiteral("JALAN_WP"));
            job.blokKavNoWp = obj.text(0, QStringLiteral("BLOK_KAV_NO_WP"));
            job.rwWp = obj.text(0, QStringLiteral("RW_WP"));
            job.rtWp = obj.text(0, QStringLiteral("RT_WP"));
            job.kelurahanWp = obj.text(0, QStringLiteral("KELURAHAN_WP"));
            job.kotaWp = obj.text(0, QStringLiteral("KOTA_WP"));
            job.kdPosWp = obj.text(0, QStringLiteral("KD_POS_WP"));
            job.npwp = obj.text(0, QStringLiteral("NPWP"));
            job.noPersil = obj.text(0, QStringLiteral("NO_PERSIL"));
            job.nipPencetak = obj.text(0, QStringLiteral("NIP_PEREKAM_OP"));
            job.nik = obj.text(0, QStringLiteral("NIK"));
            job.subjekPajakId = obj.text(0, QStringLiteral("SUBJEK_PAJAK_ID"));
            job.noFormulirSpop = obj.text(0, QStringLiteral("NO_FORMULIR_SPOP"));
            job.logTail = tail;
            job.billYear = Y;
            job.taxYear = Y;
            job.digestYear = Y;
            job.landArea = obj.number(0, QStringLiteral("TOTAL_LUAS_BUMI"));
            job.landPerM2 = perSquareMetre(obj.number(0, QStringLiteral("NJOP_BUMI")), job.landArea);
            job.bngArea = obj.number(0, QStringLiteral("TOTAL_LUAS_BNG"));
            job.bngNjop = obj.number(0, QStringLiteral("NJOP_BNG"));
            job.logIndividual = true;
            job.fixedNjoptkp = 10000000.0;
            job.copyLabel = QStringLiteral("INSERT SPPT-BASDAT.");
            assessObject(master, rules, job, sink);
        }
        sink.gaugePosition(row);
        clock.tick();
    }
}

} // namespace

void Penetapan(IBMaster &master, const SheetGrid &grid, int loadedRowCount, const QString &year,
               RunSink &sink, const std::function<void(int)> &currentRow)
{
    const QString Y = year.trimmed();
    // The national session must be there before anything is written.
    master.dbOra().db();
    RunClock clock(sink);
    sink.gaugeRange(0, loadedRowCount);
    TaxRules rules(master);
    // An object's bill, its mark and its local copy stand or fall together; a stop loses at
    // most the last group, which running the same grid again writes.
    UnitGroups units(master.dbOra(), master.basdat());
    try {
        assessListed(master, rules, units, grid, Y, sink, clock, currentRow);
        units.commit();
    } catch (...) {
        units.rollback();
        throw;
    }
}

bool Input_SPPT(IBMaster &master, const StagedBillRow &row, const QString &windowYear,
                const QString &currentNop, const QString &previousNop, RunSink &sink)
{
    // One bill per object: its later staged rows (one per building) are passed over.
    if (currentNop == previousNop)
        return false;
    master.dbOra().db();
    const QString tail = row.subjekPajakId.trimmed() + QStringLiteral(" - ") + row.nmWp.trimmed();

    step(sink, QStringLiteral("VIEW LUAS BUMI+BANGUNAN.") + tail);
    const Nop object = row.nop(master.kdPropinsi(), master.kdDati2());
    Statement read{QStringLiteral("SELECT TOTAL_LUAS_BUMI AS L_BUMI, NJOP_BUMI AS N_BUMI, TOTAL_LUAS_BNG AS "
                                  "L_BNG, NJOP_BNG AS N_BNG FROM PBB.DAT_OBJEK_PAJAK "),
                   QStringLiteral("WHERE ") + Nop::districtFirstKey(NopColumns::WithoutKind)};
    object.bindDistrictFirst(read, NopColumns::WithoutKind);
    const Rows obj = master.dbOra().select(read);
    double lBumi = 0, nBumi = 0, lBng = 0, nBng = 0;
    if (!obj.isEmpty()) {
        lBumi = obj.number(0, QStringLiteral("L_BUMI"));
        nBumi = obj.number(0, QStringLiteral("N_BUMI"));
        lBng = obj.number(0, QStringLiteral("L_BNG"));
        nBng = obj.number(0, QStringLiteral("N_BNG"));
    }

    AssessJob job;
    job.object = object;
    job.nmWp = row.nmWp;
    job.jalanWp = row.jalanWp;
    job.blokKavNoWp = row.blokKavNoWp;
    job.rwWp = row.rwWp;
    job.rtWp = row.rtWp;
    job.kelurahanWp = row.kelurahanWp;
    job.kotaWp = row.kotaWp;
    job.kdPosWp = row.kdPosWp;
    job.npwp = row.npwpd;
    job.noPersil = row.noPersil;
    job.nipPencetak = row.nipPerekamOp;
    job.nik = row.nik;
    job.subjekPajakId = row.subjekPajakId;
    job.noFormulirSpop = row.noFormulirSpop;
    job.logTail = tail;
    job.billYear = row.thnPajakSppt.trimmed();
    job.taxYear = windowYear.trimmed();
    job.digestYear = windowYear.trimmed();
    job.landArea = row.totalLuasBumi;
    job.landPerM2 = perSquareMetre(nBumi, lBumi);
    job.bngArea = lBng;
    job.bngNjop = nBng;
    job.logIndividual = false;
    job.mayWrite = !(lBumi == 0 && lBng == 0);
    job.copyLabel = QStringLiteral("SPPT-BASDAT.");
    TaxRules rules(master);
    return assessObject(master, rules, job, sink);
}

} // namespace pbb
