/*
 * Sets up a demo office beside a given INI file. It writes the INI when it is absent, prepares the
 * local and national databases through Setup, and opens one connection per database. It fills them
 * from an in-memory demo::DemoOffice, but only when every database is empty. It then copies print
 * templates and writes next year's sample survey workbooks. Last, it counts rows back from the
 * databases into a DemoSummary, which demoSummaryLines turns into text.
 */
#include "demooffice.h"

#include "connection.h"
#include "demomodel.h"
#include "demowriter.h"
#include "errors.h"
#include "ibmaster.h"
#include "inifile.h"
#include "nop.h"
#include "runsink.h"
#include "samplebooks.h"
#include "samplebooks_other.h"
#include "settings.h"
#include "setup.h"
#include "statement.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <memory>

namespace pbb {

namespace {

// Print templates copied from the program's resources into the print folder; any that already
// exist there are kept as they are.
const char *const kTemplates[] = {"SPPT_1_A.FR3", "SPPT_1_B.FR3", "SPPT_2_A.FR3", "SPPT_2_B.FR3",
                                  "SPPT_DEMO.FR3"};

// An empty where gives a count over the whole table. The where text is pasted into the SQL as it
// stands, not bound, and the single value comes back through scalar() as an int.
int countRows(Connection &c, const QString &table, const QString &where = {})
{
    // The table names are this file's own constants.
    Statement st{QStringLiteral("SELECT COUNT(*) FROM ") + table +
                 (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)};
    return c.scalar(st).toInt();
}

// Counts the rows of one tax year. The year is bound as :Y, while the table name is pasted into
// the SQL text.
int countYear(Connection &c, const QString &table, const QString &year)
{
    Statement st{QStringLiteral("SELECT COUNT(*) FROM ") + table +
                 QStringLiteral(" WHERE THN_PAJAK_SPPT=:Y")};
    st.bind(QStringLiteral(":Y"), year);
    return c.scalar(st).toInt();
}

// Each connection gets its own name of the form demo-<what>-<uuid>, so two connections opened for
// the same role never share a name.
QString uniqueName(const QString &what)
{
    return QStringLiteral("demo-%1-%2").arg(what, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Loads the INI so other sections already in the file survive, then points BASDAT, TRANSFER and
// DEREVIV at one database file in the demo folder.
void writeDemoIni(const QString &iniPath, const QString &folder)
{
    IniFile ini(iniPath);
    ini.load();
    const QString db = folder + QStringLiteral("/PBB-IMPORT.GDB");
    ini.setValue(QStringLiteral("Database"), QStringLiteral("BASDAT"), db);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("TRANSFER"), db);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("DEREVIV"), db);
    ini.setValue(QStringLiteral("Database"), QStringLiteral("Cetak"),
                 folder + QStringLiteral("/CETAK PELAYANAN"));
    // The national store is set to use the QSQLITE driver with a database file in the same folder.
    ini.setValue(QStringLiteral("Data"), QStringLiteral("ORACLE"), QStringLiteral("ON"));
    ini.setValue(QStringLiteral("Data"), QStringLiteral("NATIONAL DRIVER"), QStringLiteral("QSQLITE"));
    ini.setValue(QStringLiteral("Data"), QStringLiteral("NATIONAL DATABASE"),
                 folder + QStringLiteral("/PBB-NASIONAL.DB"));
    // Fixed office codes; buildDemoOffice reads the office codes back through Settings, whose
    // kdPropinsi and kdDati2 it uses when filling the databases and writing the samples.
    ini.setValue(QStringLiteral("Office"), QStringLiteral("KD_PROPINSI"), QStringLiteral("35"));
    ini.setValue(QStringLiteral("Office"), QStringLiteral("KD_DATI2"), QStringLiteral("19"));
    QString error;
    // A failed save throws with the INI path and the error text, which stops the demo before any
    // database is touched.
    if (!ini.save(&error))
        throw Error(QStringLiteral("INI %1 tidak dapat ditulis: %2").arg(iniPath, error));
}

// For each template, the copy is skipped when the target already exists, skipped with a log line
// when the program has no such resource, and throws when copying fails. Only files copied in this
// run are added to the summary.
void copyTemplates(const QString &printFolder, RunSink &sink, DemoSummary &summary)
{
    for (const char *name : kTemplates) {
        const QString file = QString::fromLatin1(name);
        const QString target = printFolder + QLatin1Char('/') + file;
        if (QFileInfo::exists(target))
            continue;
        const QString source = QStringLiteral(":/templates/") + file;
        if (!QFileInfo::exists(source)) {
            sink.log(QStringLiteral("Template %1 tidak ada di program, dilewati").arg(file));
            continue;
        }
        if (!QFile::copy(source, target))
            throw Error(QStringLiteral("Template %1 tidak dapat disalin ke %2").arg(file, printFolder));
        // Copies of built-in files are read-only; the office edits its templates in the designer.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        summary.filesWritten << target;
    }
}

/// Where next year's sample survey puts its new objects: the last block of every village (the
/// edge of the village, where new houses go up), numbered after the block's last object, in the
/// zones of the block's land. Read from the national store, so it fits whatever objects the
/// databases hold.
QList<SurveyBlock> sampleBlocks(Connection &national, const QString &prop, const QString &dati2)
{
    // Groups the objects by village and block, with blocks in descending order inside each
    // village. The first row of each village is therefore its highest block code. For example,
    // blocks 001, 002 and 003 come back as 003, 002, 001.
    Statement st{QStringLiteral("SELECT A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK, MAX(A.NO_URUT) AS "
                                "LAST_URUT, MAX(K.NM_KELURAHAN) AS NAMA"),
                 QStringLiteral("FROM PBB.DAT_OBJEK_PAJAK A LEFT JOIN PBB.REF_KELURAHAN K ON "
                                "K.KD_PROPINSI=A.KD_PROPINSI AND K.KD_DATI2=A.KD_DATI2"),
                 QStringLiteral("AND K.KD_KECAMATAN=A.KD_KECAMATAN AND K.KD_KELURAHAN=A.KD_KELURAHAN"),
                 QStringLiteral("WHERE A.KD_PROPINSI=:P01 AND A.KD_DATI2=:P02"),
                 QStringLiteral("GROUP BY A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK"),
                 QStringLiteral("ORDER BY A.KD_KECAMATAN, A.KD_KELURAHAN, A.KD_BLOK DESC")};
    st.bind(QStringLiteral(":P01"), prop);
    st.bind(QStringLiteral(":P02"), dati2);
    const Rows rows = national.select(st);
    QList<SurveyBlock> out;
    QString lastVillage;
    // Keeps only the first row of each village; this depends on the query's ORDER BY putting a
    // village's rows next to each other.
    for (int r = 0; r < rows.size(); ++r) {
        const QString kec = rows.text(r, QStringLiteral("KD_KECAMATAN"));
        const QString kel = rows.text(r, QStringLiteral("KD_KELURAHAN"));
        if (kec + kel == lastVillage)
            continue;
        lastVillage = kec + kel;
        SurveyBlock b;
        b.kdKecamatan = kec;
        b.kdKelurahan = kel;
        b.kdBlok = rows.text(r, QStringLiteral("KD_BLOK"));
        b.nmKelurahan = rows.text(r, QStringLiteral("NAMA"));
        // The highest serial plus one. For example, LAST_URUT "0042" gives a first serial of 43,
        // and a block whose last serial is 9999 gives 10000, which the check below drops.
        b.firstUrut = rows.text(r, QStringLiteral("LAST_URUT")).toInt() + 1;
        Statement zones{QStringLiteral("SELECT DISTINCT KD_ZNT FROM PBB.DAT_OP_BUMI"),
                        QStringLiteral("WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND "
                                       "KD_KELURAHAN=:P04 AND KD_BLOK=:P05"),
                        QStringLiteral("ORDER BY KD_ZNT")};
        zones.bind(QStringLiteral(":P01"), prop);
        zones.bind(QStringLiteral(":P02"), dati2);
        zones.bind(QStringLiteral(":P03"), kec);
        zones.bind(QStringLiteral(":P04"), kel);
        zones.bind(QStringLiteral(":P05"), b.kdBlok);
        // Distinct zone codes of the block's land, in order, with empty codes left out.
        const Rows z = national.select(zones);
        for (int i = 0; i < z.size(); ++i)
            if (!z.text(i, QStringLiteral("KD_ZNT")).isEmpty())
                b.zones << z.text(i, QStringLiteral("KD_ZNT"));
        // A block that is full up to serial 9999 takes no new objects.
        if (b.firstUrut <= 9999)
            out << b;
    }
    return out;
}

/// Existing objects spread evenly over the office, as many as `count`, with what their survey
/// forms held: they are surveyed again next year, so next year's bills of them compare with
/// this year's.
QList<ResurveyObject> resurveyObjects(Connection &national, const QString &prop, const QString &dati2,
                                      int count)
{
    QList<ResurveyObject> out;
    // A count of zero or less returns an empty list without querying.
    if (count <= 0)
        return out;
    // Joins each object to its subject and to its first land row (NO_BUMI=1). Only objects with
    // land area above zero are taken, in NOP order.
    Statement st{
        QStringLiteral(
            "SELECT O.KD_KECAMATAN, O.KD_KELURAHAN, O.KD_BLOK, O.NO_URUT, O.KD_JNS_OP, O.JALAN_OP, O.RW_OP,"),
        QStringLiteral("O.RT_OP, O.TOTAL_LUAS_BUMI, S.SUBJEK_PAJAK_ID, S.NM_WP, S.JALAN_WP, S.RW_WP, "
                       "S.RT_WP, S.KELURAHAN_WP,"),
        QStringLiteral("S.NIK, B.KD_ZNT FROM PBB.DAT_OBJEK_PAJAK O"),
        QStringLiteral("JOIN PBB.DAT_SUBJEK_PAJAK S ON S.SUBJEK_PAJAK_ID=O.SUBJEK_PAJAK_ID"),
        QStringLiteral("JOIN PBB.DAT_OP_BUMI B ON B.KD_PROPINSI=O.KD_PROPINSI AND B.KD_DATI2=O.KD_DATI2"),
        QStringLiteral(
            "AND B.KD_KECAMATAN=O.KD_KECAMATAN AND B.KD_KELURAHAN=O.KD_KELURAHAN AND B.KD_BLOK=O.KD_BLOK"),
        QStringLiteral("AND B.NO_URUT=O.NO_URUT AND B.KD_JNS_OP=O.KD_JNS_OP AND B.NO_BUMI=1"),
        QStringLiteral("WHERE O.KD_PROPINSI=:P01 AND O.KD_DATI2=:P02 AND O.TOTAL_LUAS_BUMI>0"),
        QStringLiteral("ORDER BY O.KD_KECAMATAN, O.KD_KELURAHAN, O.KD_BLOK, O.NO_URUT, O.KD_JNS_OP")};
    st.bind(QStringLiteral(":P01"), prop);
    st.bind(QStringLiteral(":P02"), dati2);
    const Rows rows = national.select(st);
    if (rows.isEmpty())
        return out;
    // Picks every stride-th row, starting half a stride in, to spread the picks evenly. For
    // example, 100 rows and count 8 give stride 12 and rows 6, 18, …, 90, which is 8 objects. With
    // fewer rows than count, the stride is 1 and every row is taken.
    const int stride = std::max(1, int(rows.size()) / count);
    for (int r = stride / 2; r < rows.size() && out.size() < count; r += stride) {
        ResurveyObject o;
        o.kdKecamatan = rows.text(r, QStringLiteral("KD_KECAMATAN"));
        o.kdKelurahan = rows.text(r, QStringLiteral("KD_KELURAHAN"));
        o.kdBlok = rows.text(r, QStringLiteral("KD_BLOK"));
        o.noUrut = rows.text(r, QStringLiteral("NO_URUT"));
        o.kdJnsOp = rows.text(r, QStringLiteral("KD_JNS_OP"));
        o.streetOp = rows.text(r, QStringLiteral("JALAN_OP"));
        o.rwOp = rows.text(r, QStringLiteral("RW_OP"));
        o.rtOp = rows.text(r, QStringLiteral("RT_OP"));
        o.landArea = rows.number(r, QStringLiteral("TOTAL_LUAS_BUMI"));
        o.name = rows.text(r, QStringLiteral("NM_WP"));
        o.street = rows.text(r, QStringLiteral("JALAN_WP"));
        o.rw = rows.text(r, QStringLiteral("RW_WP"));
        o.rt = rows.text(r, QStringLiteral("RT_WP"));
        o.village = rows.text(r, QStringLiteral("KELURAHAN_WP"));
        o.nik = rows.text(r, QStringLiteral("NIK"));
        // Objects whose subject has no NIK use the subject ID instead.
        if (o.nik.isEmpty())
            o.nik = rows.text(r, QStringLiteral("SUBJEK_PAJAK_ID"));
        o.zone = rows.text(r, QStringLiteral("KD_ZNT"));
        // Reads the buildings of the same object, keyed by the NOP that Nop builds from this row,
        // in building-number order.
        Statement bs{
            QStringLiteral("SELECT NO_BNG, KD_JPB, LUAS_BNG, JML_LANTAI_BNG, THN_DIBANGUN_BNG, "
                           "THN_RENOVASI_BNG, KONDISI_BNG,"),
            QStringLiteral("JNS_KONSTRUKSI_BNG, JNS_ATAP_BNG, KD_DINDING, KD_LANTAI, KD_LANGIT_LANGIT FROM "
                           "PBB.DAT_OP_BANGUNAN"),
            QStringLiteral("WHERE ") + Nop::tableOrderKey(), QStringLiteral("ORDER BY NO_BNG")};
        Nop::fromRow(prop, dati2, rows, r).bindTableOrder(bs);
        const Rows b = national.select(bs);
        for (int i = 0; i < b.size(); ++i) {
            SurveyedBuilding sb;
            sb.noBng = int(b.number(i, QStringLiteral("NO_BNG")));
            // A building type that is not a number becomes 0 through QString::toInt.
            sb.jpb = b.text(i, QStringLiteral("KD_JPB")).toInt();
            sb.area = b.number(i, QStringLiteral("LUAS_BNG"));
            // A floor count of zero or below is raised to 1.
            sb.floors = std::max(1, int(b.number(i, QStringLiteral("JML_LANTAI_BNG"))));
            sb.built = b.text(i, QStringLiteral("THN_DIBANGUN_BNG"));
            sb.renovated = b.text(i, QStringLiteral("THN_RENOVASI_BNG"));
            sb.kondisi = b.text(i, QStringLiteral("KONDISI_BNG"));
            sb.konstruksi = b.text(i, QStringLiteral("JNS_KONSTRUKSI_BNG"));
            sb.atap = b.text(i, QStringLiteral("JNS_ATAP_BNG"));
            sb.dinding = b.text(i, QStringLiteral("KD_DINDING"));
            sb.lantai = b.text(i, QStringLiteral("KD_LANTAI"));
            sb.langit = b.text(i, QStringLiteral("KD_LANGIT_LANGIT"));
            o.buildings << sb;
        }
        out << o;
    }
    return out;
}

/// Writes next year's sample SPOP and LSPOP workbooks into the folder unless they are there.
void writeSamples(Connection &national, Connection &dereviv, const Settings &s, const QString &folder,
                  int thisYear, const DemoOptions &options, RunSink &sink, DemoSummary &summary)
{
    // With no sample objects asked for, nothing is written, including the other-category workbooks
    // further down.
    if (options.sampleObjects <= 0)
        return;
    const QString year = QString::number(thisYear + 1);
    const QString spop = folder + QStringLiteral("/SPOP_") + year + QStringLiteral(".xlsx");
    const QString lspop = folder + QStringLiteral("/LSPOP_") + year + QStringLiteral(".xlsx");
    // If either workbook exists, neither is rewritten. A log line appears only when just one of
    // the two exists; when both exist, the step is skipped silently.
    if (QFileInfo::exists(spop) || QFileInfo::exists(lspop)) {
        if (!(QFileInfo::exists(spop) && QFileInfo::exists(lspop)))
            sink.log(
                QStringLiteral("Contoh SPOP/LSPOP %1 sebagian sudah ada, tidak ditulis ulang").arg(year));
    } else {
        SurveySampleOptions so;
        so.folder = folder;
        so.year = year;
        so.kdPropinsi = s.kdPropinsi;
        so.kdDati2 = s.kdDati2;
        so.objects = options.sampleObjects;
        so.seed = options.seed;
        so.blocks = sampleBlocks(national, s.kdPropinsi, s.kdDati2);
        // One row in four re-surveys an existing object (see writeSurveySampleBooks).
        so.resurvey = resurveyObjects(national, s.kdPropinsi, s.kdDati2, options.sampleObjects / 4);
        // Surveyor NIPs come from the users table in the DEREVIV database, which may be the same
        // connection as BASDAT.
        const Rows staff = dereviv.select(Statement{QStringLiteral("SELECT FNIP FROM ASPASS ORDER BY FNIP")});
        for (int r = 0; r < staff.size(); ++r)
            so.staffNips << staff.text(r, QStringLiteral("FNIP"));
        // Without any block to place new objects in, the workbooks are not written.
        if (so.blocks.isEmpty()) {
            sink.log(QStringLiteral("Contoh SPOP/LSPOP %1 tidak dibuat: belum ada blok objek").arg(year));
        } else {
            const SurveySampleBooks books = writeSurveySampleBooks(so);
            summary.filesWritten << books.spopPath << books.lspopPath;
            // New objects are the total minus the re-surveyed ones; for example, 40 objects with
            // 10 re-surveyed are logged as 30 new.
            sink.log(
                QStringLiteral("Contoh SPOP %1: %2 objek baru, %3 objek disurvei ulang, LSPOP: %4 bangunan")
                    .arg(year)
                    .arg(books.objects - books.resurveyed)
                    .arg(books.resurveyed)
                    .arg(books.buildings));
        }
    }

    // The other categories work on existing objects: objects with a first building, so that
    // MSK INDIVIDU and NILAI BANGUNAN find one.
    const QString marker = folder + QStringLiteral("/NON_AKTIF_") + year + QStringLiteral(".xlsx");
    // Only the NON_AKTIF file is checked. When it exists, all six other-category workbooks are
    // skipped.
    if (QFileInfo::exists(marker))
        return;
    // Takes at most the first 40 objects that have building number 1, in NOP order.
    Statement pick{
        QStringLiteral(
            "SELECT KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP"),
        QStringLiteral("FROM PBB.DAT_OP_BANGUNAN WHERE NO_BNG=1"),
        QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP LIMIT 40")};
    const Rows existing = national.select(pick);
    QList<Nop> nops;
    for (int r = 0; r < existing.size(); ++r)
        nops << Nop::make(
            existing.text(r, QStringLiteral("KD_PROPINSI")), existing.text(r, QStringLiteral("KD_DATI2")),
            existing.text(r, QStringLiteral("KD_KECAMATAN")),
            existing.text(r, QStringLiteral("KD_KELURAHAN")), existing.text(r, QStringLiteral("KD_BLOK")),
            existing.text(r, QStringLiteral("NO_URUT")), existing.text(r, QStringLiteral("KD_JNS_OP")));
    if (nops.isEmpty()) {
        sink.log(QStringLiteral("Contoh kategori lain tidak dibuat: belum ada objek dengan bangunan"));
        return;
    }
    // All six workbook paths are recorded in the summary.
    const OtherSampleBooks other = writeOtherSampleBooks(folder, nops, year);
    summary.filesWritten << other.nonAktif << other.mskIndividu << other.nilaiBumi << other.nilaiBangunan
                         << other.updateObjSbj << other.penetapan;
    sink.log(QStringLiteral(
                 "Contoh NON AKTIF, MSK INDIVIDU, NILAI BUMI, NILAI BANGUNAN, UPDATE OBJ/SBJ, PENETAPAN %1")
                 .arg(year));
}

} // namespace

// Runs the steps in this order: INI, Settings, Setup, connections, fill or keep, templates,
// samples, then the row counts. Any step that fails throws Error.
DemoSummary buildDemoOffice(const DemoOptions &options, RunSink &sink)
{
    // A blank INI path is rejected before anything is created.
    if (options.iniPath.trimmed().isEmpty())
        throw Error(QStringLiteral("Demo: file INI belum disebut (--config FILE)"));
    DemoSummary summary;
    const QFileInfo iniInfo(options.iniPath);
    // The demo folder is the INI's own directory, created when it is missing.
    const QString folder = iniInfo.absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Folder %1 tidak dapat dibuat").arg(folder));
    const QString iniPath = iniInfo.absoluteFilePath();
    // The base name passed to Settings comes from the executable's file name, or pbb-import when
    // no path is given.
    const QString baseName = options.executablePath.isEmpty()
                                 ? QStringLiteral("pbb-import")
                                 : QFileInfo(options.executablePath).completeBaseName();

    // An INI that exists is the office's own: it is used as it stands.
    if (!QFileInfo::exists(iniPath)) {
        writeDemoIni(iniPath, folder);
        summary.filesWritten << iniPath;
    }
    // Databases and the print folder an existing INI leaves unnamed go into the demo's folder,
    // not beside the executable (for an installed program, /usr/bin).
    const Settings s = Settings::loadWithDefaultsIn(iniPath, folder, baseName);
    Setup setup(s);
    for (const QString &line : setup.prepareLocal())
        sink.log(line);
    for (const QString &line : setup.prepareNational())
        sink.log(line);
    if (!QDir().mkpath(s.cetak))
        throw Error(QStringLiteral("Folder cetak %1 tidak dapat dibuat").arg(s.cetak));

    // A positive thisYear in the options overrides the current calendar year.
    const int thisYear = options.thisYear > 0 ? options.thisYear : QDate::currentDate().year();
    summary.thisYear = thisYear;

    Connection national(uniqueName(QStringLiteral("national")), IBMaster::nationalParams(s));
    Connection basdat(uniqueName(QStringLiteral("basdat")), IBMaster::localParams(s, s.basdat));
    std::unique_ptr<Connection> derevivOwn;
    // A separate DEREVIV connection is opened only when its path differs from BASDAT. Otherwise
    // the dereviv reference below is the basdat connection itself, and derevivOwn stays null.
    if (s.dereviv != s.basdat)
        derevivOwn = std::make_unique<Connection>(uniqueName(QStringLiteral("dereviv")),
                                                  IBMaster::localParams(s, s.dereviv));
    Connection &dereviv = derevivOwn ? *derevivOwn : basdat;

    // A database counts as filled when it has either objects or districts.
    const bool nationalFilled = countRows(national, QStringLiteral("PBB.DAT_OBJEK_PAJAK")) > 0 ||
                                countRows(national, QStringLiteral("PBB.REF_KECAMATAN")) > 0;
    const bool localFilled = countRows(basdat, QStringLiteral("DAT_OBJEK_PAJAK")) > 0 ||
                             countRows(basdat, QStringLiteral("REF_KECAMATAN")) > 0;
    const bool usersFilled = countRows(dereviv, QStringLiteral("ASPASS")) > 0;

    // Both stores filled means an existing office, which is left untouched. Any other mix that
    // holds data, including users only, throws. Only fully empty databases are filled.
    if (nationalFilled && localFilled) {
        summary.dataExisted = true;
        sink.log(QStringLiteral("Data kantor sudah ada, database tidak diubah"));
    } else if (nationalFilled || localFilled || usersFilled) {
        throw Error(
            QStringLiteral(
                "Database di %1 sudah berisi sebagian data; data demo tidak diisi supaya data itu tetap "
                "utuh. Pakai folder kosong untuk demo.")
                .arg(folder));
    } else {
        // The whole demo office is built in memory from the options' seed before any transaction
        // starts.
        const demo::DemoOffice d(options, thisYear);
        sink.log(QStringLiteral("Mengisi kantor demo %1.%2 tahun %3: %4 objek")
                     .arg(s.kdPropinsi, s.kdDati2)
                     .arg(thisYear)
                     .arg(d.objects().size()));
        // One transaction per database: a failure leaves each of them as it was.
        national.begin();
        // When DEREVIV shares BASDAT's connection, writeLocalThird runs inside basdat's
        // transaction.
        basdat.begin();
        if (derevivOwn)
            derevivOwn->begin();
        try {
            demo::writeNational(national, d, s.kdPropinsi, s.kdDati2);
            sink.log(QStringLiteral("PBB: baris nasional siap"));
            demo::writeLocalMaster(basdat, d, s.kdPropinsi, s.kdDati2);
            demo::writeLocalThird(dereviv, d);
            sink.log(QStringLiteral("BASDAT: baris lokal siap"));
            national.commit();
            basdat.commit();
            if (derevivOwn)
                derevivOwn->commit();
        } catch (...) {
            // Rolls back each connection still in a transaction. The null check skips derevivOwn
            // when DEREVIV shares BASDAT, and the original exception is rethrown.
            for (Connection *c : {&national, &basdat, derevivOwn.get()})
                if (c && c->inTransaction())
                    c->rollback();
            throw;
        }
    }

    // Templates and samples run in both remaining cases, so an existing office also gets missing
    // templates and sample workbooks.
    copyTemplates(s.cetak, sink, summary);
    writeSamples(national, dereviv, s, folder, thisYear, options, sink, summary);

    // The summary is read back from the databases, so it describes whatever they hold, including
    // an existing office's own data.
    const QString last = QString::number(thisYear - 1), now = QString::number(thisYear);
    summary.districts = countRows(national, QStringLiteral("PBB.REF_KECAMATAN"));
    summary.villages = countRows(national, QStringLiteral("PBB.REF_KELURAHAN"));
    summary.blocks = countRows(national, QStringLiteral("PBB.DAT_PETA_BLOK"));
    // Only zone values of this year are counted.
    Statement zones{QStringLiteral("SELECT COUNT(*) FROM PBB.DAT_NIR WHERE THN_NIR_ZNT=:Y")};
    zones.bind(QStringLiteral(":Y"), now);
    summary.zones = national.scalar(zones).toInt();
    summary.subjects = countRows(national, QStringLiteral("PBB.DAT_SUBJEK_PAJAK"));
    summary.objects = countRows(national, QStringLiteral("PBB.DAT_OBJEK_PAJAK"));
    summary.buildings = countRows(national, QStringLiteral("PBB.DAT_OP_BANGUNAN"));
    summary.billsLastYear = countYear(national, QStringLiteral("PBB.SPPT"), last);
    summary.billsThisYear = countYear(national, QStringLiteral("PBB.SPPT"), now);
    summary.payments = countRows(national, QStringLiteral("PBB.PEMBAYARAN_SPPT"));
    summary.users = countRows(dereviv, QStringLiteral("ASPASS"));
    return summary;
}

// Builds three fixed lines of counts, then one line per file written, or a single line saying no
// new file was written.
QStringList demoSummaryLines(const DemoSummary &s)
{
    QStringList out;
    out << QStringLiteral("Kantor demo: %1 kecamatan, %2 kelurahan, %3 blok, %4 zona (tahun %5)")
               .arg(s.districts)
               .arg(s.villages)
               .arg(s.blocks)
               .arg(s.zones)
               .arg(s.thisYear);
    out << QStringLiteral("Objek: %1, subjek: %2, bangunan: %3")
               .arg(s.objects)
               .arg(s.subjects)
               .arg(s.buildings);
    // Last year is shown as thisYear − 1, matching the year countYear was given for billsLastYear.
    out << QStringLiteral("SPPT %1: %2, SPPT %3: %4, pembayaran: %5, pengguna: %6")
               .arg(s.thisYear - 1)
               .arg(s.billsLastYear)
               .arg(s.thisYear)
               .arg(s.billsThisYear)
               .arg(s.payments)
               .arg(s.users);
    if (s.filesWritten.isEmpty())
        out << QStringLiteral("File baru: tidak ada");
    for (const QString &f : s.filesWritten)
        out << QStringLiteral("File: %1").arg(f);
    return out;
}

} // namespace pbb
