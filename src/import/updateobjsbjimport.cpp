// "UPDATE OBJ/SBJ" (`Update_aja`): corrections of existing objects and their subjects from a
// sheet in the SPOP layout, into the staging journal, the master database and the national
// schema. Nothing is created: a subject, object or land row that does not exist stays absent.
#include "connection.h"
#include "ibmaster.h"
#include "importruns.h"
#include "nop.h"
#include "stagingimport.h"

namespace pbb {

namespace {

// Look-ups name the object district first, the updates in table order.
const QString kLookupWhere = QStringLiteral("WHERE ") + Nop::districtFirstKey() + QLatin1Char(' ');
// Both keys end in a space so that more conditions can follow; the land update appends its NO_BUMI
// condition to this one.
const QString kWriteWhere = QStringLiteral("WHERE ") + Nop::tableOrderKey() + QLatin1Char(' ');

// One object per run holds references to the context's sink and three connections: the staging
// connection for the journal, the master database and the national schema. run() hands each sheet
// row to processRow, which writes every table in a fixed order.
class UpdateAja
{
public:
    explicit UpdateAja(ImportContext &ctx)
        : m_ctx(ctx), m_sink(ctx.sink), m_transfer(ctx.master.transfer()), m_basdat(ctx.master.basdat()),
          m_ora(ctx.master.dbOra())
    {
    }

    // The national session is opened first, then every row is processed, then the final status
    // line is written.
    void run()
    {
        m_ora.db(); // stops here, before any write, when the national session cannot be opened
        walkStagingSheet(m_ctx, [this](const SheetRow &row) { processRow(row); });
        step(QStringLiteral("PROSES FINIS..."));
    }

private:
    // Status bar and log.
    void step(const QString &line)
    {
        m_sink.status(line);
        m_sink.log(line);
    }
    void step(const QString &label, const Nop &nop, const QString &name)
    {
        step(label + nop.compact() + QStringLiteral(" - ") + name);
    }
    // Called after each write to the master database and to the staging journal; the national
    // writes are not followed by it.
    void committed() { m_sink.pump(); }

    void processRow(const SheetRow &row)
    {
        // Numbers first: a cell that is not a number stops the row before its first write.
        const double luasBumi = row.amount("X"); // column 23
        const double jmlBng = row.amount("Z");   // column 25
        // The province and regency come from the office settings and not from the sheet; only
        // columns G to K give the district, village, block, serial and kind.
        const Nop nop = Nop::make(m_ctx.master.kdPropinsi(), m_ctx.master.kdDati2(), row.text("G"),
                                  row.text("H"), row.text("I"), row.text("J"), row.text("K"));
        const QString name = row.text("O");
        m_sink.log(QStringLiteral("Proses NOP.") + nop.display() + QStringLiteral(" - ") + name);

        // The subject is the object's own in the national schema; an object unknown there is
        // addressed by its NOP, as the transfer run names new subjects.
        Statement findSubject{QStringLiteral("SELECT SUBJEK_PAJAK_ID FROM PBB.DAT_OBJEK_PAJAK "),
                              kLookupWhere};
        nop.bindDistrictFirst(findSubject);
        // Only the first row found is read; when the lookup finds nothing, the identifier starts
        // empty and the NOP is used instead.
        const Rows subject = m_ora.select(findSubject);
        QString subjekId = subject.isEmpty() ? QString() : subject.text(0, QStringLiteral("SUBJEK_PAJAK_ID"));
        // An empty identifier would turn the national subject update's pattern into "%",
        // which matches every subject; the NOP keeps it to this object's subject.
        if (subjekId.isEmpty())
            subjekId = nop.full();

        // The journal call runs before any update and is bound to the compact NOP as its subject,
        // not to the identifier found above.
        stage(row, nop, luasBumi, jmlBng);

        step(QStringLiteral("Subjek Pajak BASDAT."), nop, name);
        // The SET list also writes SUBJEK_PAJAK_ID from P01X; binding it to the same value as P01
        // keeps the identifier unchanged.
        Statement localSubject = subjectUpdate(QStringLiteral("UPDATE DAT_SUBJEK_PAJAK "),
                                               QStringLiteral("WHERE SUBJEK_PAJAK_ID=:P01 "), row);
        localSubject.bind(QStringLiteral("P01"), subjekId).bind(QStringLiteral("P01X"), subjekId);
        m_basdat.exec(localSubject);
        committed();

        step(QStringLiteral("Subjek Pajak SISMIOP."), nop, name);
        // LIKE with a trailing "%" updates every subject whose identifier begins with subjekId,
        // e.g. "123" also reaches "1234".
        Statement oraSubject = subjectUpdate(QStringLiteral("UPDATE PBB.DAT_SUBJEK_PAJAK "),
                                             QStringLiteral("WHERE SUBJEK_PAJAK_ID LIKE :P01 "), row);
        oraSubject.bind(QStringLiteral("P01"), subjekId + QLatin1Char('%'))
            .bind(QStringLiteral("P01X"), subjekId);
        m_ora.exec(oraSubject);

        Statement findObject{
            QStringLiteral("SELECT NIP_PENDATA,NIP_PEMERIKSA_OP,NIP_PEREKAM_OP FROM PBB.DAT_OBJEK_PAJAK "),
            kLookupWhere};
        nop.bindDistrictFirst(findObject);
        const Rows object = m_ora.select(findObject);
        // With no national object row, neither database gets the object update, even where the
        // master database has that object.
        if (!object.isEmpty()) {
            // The NIP columns are bound from the national row, so the master database receives the
            // national values and the national row has its own values written back.
            const QString set = QStringLiteral("SET "
                                               "SUBJEK_PAJAK_ID=:P08,NO_FORMULIR_SPOP=:P09,JALAN_OP=:P11,RW_"
                                               "OP=:P12,RT_OP=:P13,TOTAL_LUAS_BUMI=:P14,"
                                               "NIP_PENDATA=:P18,NIP_PEMERIKSA_OP=:P19,NIP_PEREKAM_OP=:P20");
            // One binder serves both statements, so the master and national rows receive identical
            // values.
            auto bindObject = [&](Statement &st) {
                nop.bindTableOrder(st);
                st.bind(QStringLiteral("P08"), subjekId)
                    .bind(QStringLiteral("P09"), row.text("L"))
                    .bind(QStringLiteral("P11"), row.text("U"))
                    .bind(QStringLiteral("P12"), row.text("V"))
                    .bind(QStringLiteral("P13"), row.text("W"))
                    .bind(QStringLiteral("P14"), luasBumi)
                    .bind(QStringLiteral("P18"), object.text(0, QStringLiteral("NIP_PENDATA")))
                    .bind(QStringLiteral("P19"), object.text(0, QStringLiteral("NIP_PEMERIKSA_OP")))
                    .bind(QStringLiteral("P20"), object.text(0, QStringLiteral("NIP_PEREKAM_OP")));
            };

            step(QStringLiteral("Objek Pajak BASDAT."), nop, name);
            Statement localObject{QStringLiteral("UPDATE DAT_OBJEK_PAJAK "), set + QLatin1Char(' '),
                                  kWriteWhere};
            bindObject(localObject);
            m_basdat.exec(localObject);
            committed();

            // The corrected object must be assessed again: its bill mark goes back to 0.
            step(QStringLiteral("Objek Pajak SISMIOP."), nop, name);
            Statement oraObject{QStringLiteral("UPDATE PBB.DAT_OBJEK_PAJAK "),
                                set + QStringLiteral(", FTTP=0  "), kWriteWhere};
            bindObject(oraObject);
            m_ora.exec(oraObject);
        }

        Statement findLand{QStringLiteral("SELECT KD_ZNT FROM PBB.DAT_OP_BUMI "), kLookupWhere};
        nop.bindDistrictFirst(findLand);
        const Rows land = m_ora.select(findLand);
        // With no national land row, neither database's land is updated.
        if (!land.isEmpty()) {
            // The zone stays the national one; only the area and the land kind come from the sheet.
            auto bindLand = [&](Statement &st) {
                nop.bindTableOrder(st);
                // NO_BUMI is fixed at 1, so only the object's first land number is corrected.
                st.bind(QStringLiteral("P08"), QStringLiteral("1"))
                    .bind(QStringLiteral("P09"), land.text(0, QStringLiteral("KD_ZNT")))
                    .bind(QStringLiteral("P10"), luasBumi)
                    .bind(QStringLiteral("P11"), row.text("Y"));
            };
            const QString set = QStringLiteral("SET KD_ZNT=:P09,LUAS_BUMI=:P10,JNS_BUMI=:P11 ");
            const QString where = kWriteWhere + QStringLiteral("AND NO_BUMI=:P08 ");

            step(QStringLiteral("OP Bumi BASDAT."), nop, name);
            Statement localLand{QStringLiteral("UPDATE DAT_OP_BUMI "), set, where};
            bindLand(localLand);
            m_basdat.exec(localLand);
            committed();

            step(QStringLiteral("OP Bumi SISMIOP."), nop, name);
            Statement oraLand{QStringLiteral("UPDATE PBB.DAT_OP_BUMI "), set, where};
            bindLand(oraLand);
            m_ora.exec(oraLand);
        }
    }

    // Builds the subject SET shared by both databases, with values from columns N to T; the caller
    // binds P01 for the WHERE clause and P01X for the new identifier.
    static Statement subjectUpdate(const QString &first, const QString &where, const SheetRow &row)
    {
        Statement st{
            first,
            QStringLiteral("SET SUBJEK_PAJAK_ID=:P01X, NM_WP=:P02,JALAN_WP=:P03,RW_WP=:P04,RT_WP=:P05, "),
            QStringLiteral("KELURAHAN_WP=:P06,KOTA_WP=:P07,STATUS_PEKERJAAN_WP=:P08 "), where};
        st.bind(QStringLiteral("P02"), row.text("O"))
            .bind(QStringLiteral("P03"), row.text("P"))
            .bind(QStringLiteral("P04"), row.text("Q"))
            .bind(QStringLiteral("P05"), row.text("R"))
            .bind(QStringLiteral("P06"), row.text("S"))
            .bind(QStringLiteral("P07"), row.text("T"))
            .bind(QStringLiteral("P08"), row.text("N"));
        return st;
    }

    // The staging journal of the correction (ADD_SPPT_LSPOP_2_UPDATE), committed at once.
    void stage(const SheetRow &row, const Nop &nop, double luasBumi, double jmlBng)
    {
        Statement st{
            QStringLiteral(
                "EXECUTE PROCEDURE ADD_SPPT_LSPOP_2_UPDATE (:PBUNDEL_URUT, :PTHN_PAJAK_SPPT,  :PKD_PROPINSI, "
                " "
                ":PKD_DATI2,  :PKD_KECAMATAN,  :PKD_KELURAHAN,  :PKD_BLOK,  :PNO_URUT,  :PKD_JNS_OP,"),
            QStringLiteral(
                ":PSUBJEK_PAJAK_ID,  :PNO_FORMULIR_SPOP, :PTH_FORMULIR_SPOP,:PBD_FORMULIR_SPOP,"
                ":PUR_FORMULIR_SPOP, :PST_WP,  :PSTATUS_PEKERJAAN_WP, :PNM_WP,  :PJALAN_WP,  :PRW_WP,  "
                ":PRT_WP, :PKELURAHAN_WP, :PKOTA_WP,"),
            QStringLiteral(
                ":PJALAN_OP,  :PRW_OP,  :PRT_OP,  :PTOTAL_LUAS_BUMI, :PJNS_TNH, :PJML_BNG, :PNIP_INPUT, "
                ":PIDUSER)")};
        // The bundle number is columns C and D joined as text, e.g. "01" and "005" give "01005".
        st.bind(QStringLiteral("PBUNDEL_URUT"), row.text("C") + row.text("D"))
            .bind(QStringLiteral("PTHN_PAJAK_SPPT"), row.text("A"))
            .bind(QStringLiteral("PKD_PROPINSI"), nop.propinsi)
            .bind(QStringLiteral("PKD_DATI2"), nop.dati2)
            .bind(QStringLiteral("PKD_KECAMATAN"), nop.kecamatan)
            .bind(QStringLiteral("PKD_KELURAHAN"), nop.kelurahan)
            .bind(QStringLiteral("PKD_BLOK"), nop.blok)
            .bind(QStringLiteral("PNO_URUT"), nop.urut)
            .bind(QStringLiteral("PKD_JNS_OP"), nop.jenis)
            .bind(QStringLiteral("PSUBJEK_PAJAK_ID"), nop.compact())
            .bind(QStringLiteral("PNO_FORMULIR_SPOP"), row.text("L"))
            .bind(QStringLiteral("PTH_FORMULIR_SPOP"), row.text("B"))
            .bind(QStringLiteral("PBD_FORMULIR_SPOP"), row.text("C"))
            .bind(QStringLiteral("PUR_FORMULIR_SPOP"), row.text("D"))
            .bind(QStringLiteral("PST_WP"), row.text("M"))
            .bind(QStringLiteral("PSTATUS_PEKERJAAN_WP"), row.text("N"))
            .bind(QStringLiteral("PNM_WP"), row.text("O"))
            .bind(QStringLiteral("PJALAN_WP"), row.text("P"))
            .bind(QStringLiteral("PRW_WP"), row.text("Q"))
            .bind(QStringLiteral("PRT_WP"), row.text("R"))
            .bind(QStringLiteral("PKELURAHAN_WP"), row.text("S"))
            .bind(QStringLiteral("PKOTA_WP"), row.text("T"))
            .bind(QStringLiteral("PJALAN_OP"), row.text("U"))
            .bind(QStringLiteral("PRW_OP"), row.text("V"))
            .bind(QStringLiteral("PRT_OP"), row.text("W"))
            .bind(QStringLiteral("PTOTAL_LUAS_BUMI"), luasBumi)
            .bind(QStringLiteral("PJNS_TNH"), row.text("Y"))
            .bind(QStringLiteral("PJML_BNG"), jmlBng)
            .bind(QStringLiteral("PNIP_INPUT"), QStringLiteral("-"))
            .bind(QStringLiteral("PIDUSER"), QStringLiteral("-"));
        // The journal goes through the staging connection and is pumped at once, before the
        // subject updates start.
        m_transfer.exec(st);
        committed();
    }

    ImportContext &m_ctx;
    RunSink &m_sink;
    Connection &m_transfer;
    Connection &m_basdat;
    Connection &m_ora;
};

} // namespace

void runUpdateObjSbjImport(ImportContext &ctx)
{
    // A new object per call, so no state is carried from one run to the next.
    UpdateAja(ctx).run();
}

} // namespace pbb
