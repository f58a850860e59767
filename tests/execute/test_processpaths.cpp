// The two ways to run the executed process, side by side: the window and `pbb-import process`.
// Two demo offices made from the same seed stage the same survey batch; one is run through the
// window, the other through the command line. Every bill and every local bill copy they write
// must be the same, column by column (the issue and print times aside).
#include "cli.h"
#include "demooffice.h"
#include "ibmaster.h"
#include "runsink.h"
#include "tfrmekse_tetap.h"
#include "windowsink.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace pbb;

namespace {

constexpr int kThisYear = 2025;
const QString kNextYear = QString::number(kThisYear + 1);

struct Office
{
    QTemporaryDir dir;
    QString ini() const { return dir.path() + QStringLiteral("/pbb-import.ini"); }
    QString exe() const { return dir.path() + QStringLiteral("/pbb-import"); }

    bool make()
    {
        DemoOptions o;
        o.iniPath = ini();
        o.thisYear = kThisYear;
        o.objects = 200;
        o.sampleObjects = 16;
        RecordingSink sink;
        buildDemoOffice(o, sink);
        for (const char *category : {"SPOP", "LSPOP"}) {
            const QString book = dir.path() + QLatin1Char('/') + QLatin1String(category) + QLatin1Char('_') +
                                 kNextYear + QStringLiteral(".xlsx");
            if (cli({QStringLiteral("import"), QLatin1String(category), book}) != 0)
                return false;
        }
        return true;
    }
    int cli(const QStringList &args) const
    {
        return runCli(QStringList{QStringLiteral("--config"), ini()} + args, exe());
    }
};

const QStringList kTimes{QStringLiteral("TGL_TERBIT_SPPT"), QStringLiteral("TGL_CETAK_SPPT")};

/// Rows of a table for the next year in NOP order, every column but the times, one text a row.
QStringList billRows(Connection &c, const QString &table)
{
    const Rows r = c.select(
        Statement{QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE THN_PAJAK_SPPT=:Y"),
                  QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP")}
            .bind(QStringLiteral(":Y"), kNextYear));
    QStringList out;
    for (int i = 0; i < r.size(); ++i) {
        QStringList cells;
        for (int col = 0; col < r.columnCount(); ++col)
            if (!kTimes.contains(r.columns().at(col), Qt::CaseInsensitive))
                cells << r.columns().at(col) + QLatin1Char('=') + r.value(i, col).toString().trimmed();
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

std::unique_ptr<IBMaster> masterOf(const Office &o)
{
    return std::make_unique<IBMaster>(o.ini(), o.exe(),
                                      [](const QString &m) { qWarning("%s", qPrintable(m)); });
}

} // namespace

class TestProcessPaths : public QObject
{
    Q_OBJECT

private slots:
    void windowAndCommandLineWriteTheSameBills()
    {
        Office viaWindow, viaCli;
        QVERIFY(viaWindow.make());
        QVERIFY(viaCli.make());

        {
            auto m = masterOf(viaWindow);
            TFrmEkse_TETAP w(*m);
            QStringList messages;
            w.sink().setMessageHandler([&](const QString &t, RunSink::MessageKind) { messages << t; });
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
            w.Edit6->setText(kNextYear);
            QTest::mouseClick(w.BtCari, Qt::LeftButton);
            w.cbNilai->setChecked(true);
            w.CheckBox2->setChecked(true);
            QTest::mouseClick(w.BtOke, Qt::LeftButton);
            QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));
        }
        QCOMPARE(viaCli.cli({"process", "--year", kNextYear, "--value", "--assess"}), 0);

        auto a = masterOf(viaWindow);
        auto b = masterOf(viaCli);
        const QStringList windowBills = billRows(a->dbOra(), QStringLiteral("PBB.SPPT"));
        const QStringList cliBills = billRows(b->dbOra(), QStringLiteral("PBB.SPPT"));
        QCOMPARE(windowBills.size(), 16);
        QCOMPARE(cliBills, windowBills);
        QCOMPARE(billRows(b->basdat(), QStringLiteral("SPPT")),
                 billRows(a->basdat(), QStringLiteral("SPPT")));

        // The allowance reached the bills of registered objects with a building: a batch in which
        // nothing was subtracted would compare equal on both paths and still be wrong.
        const int allowed =
            b->dbOra()
                .scalar(Statement{QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:Y "
                                                 "AND NJOPTKP_SPPT>0")}
                            .bind(QStringLiteral(":Y"), kNextYear))
                .toInt();
        QVERIFY2(allowed > 0, qPrintable(cliBills.join('\n')));

        // Run again over the same rows with one of the bills paid meanwhile: the paid bill is
        // left as it is, and the summary counts only the bills this run wrote.
        Statement pay{
            QStringLiteral(
                "INSERT INTO PBB.PEMBAYARAN_SPPT (KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,"
                "NO_URUT,KD_JNS_OP,THN_PAJAK_SPPT,PEMBAYARAN_SPPT_KE,KD_KANWIL,KD_KANTOR,KD_TP,DENDA_SPPT,"
                "JML_SPPT_YG_DIBAYAR,TGL_PEMBAYARAN_SPPT,TGL_REKAM_BYR_SPPT,NIP_REKAM_BYR_SPPT)"),
            QStringLiteral(
                "SELECT KD_PROPINSI,KD_DATI2,KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,"
                "THN_PAJAK_SPPT,1,KD_KANWIL,KD_KANTOR,KD_TP,0,PBB_YG_HARUS_DIBAYAR_SPPT,:D,:D,'-'"),
            QStringLiteral("FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:Y AND KD_KECAMATAN=:C AND KD_KELURAHAN=:L "
                           "AND KD_BLOK=:B "
                           "AND NO_URUT=:U")};
        const Rows first = b->dbOra().select(Statement{
            QStringLiteral(
                "SELECT KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:Y "
                "ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT")}
                                                 .bind(QStringLiteral(":Y"), kNextYear));
        pay.bind(QStringLiteral(":D"), QDate(kThisYear + 1, 3, 1)).bind(QStringLiteral(":Y"), kNextYear);
        pay.bind(QStringLiteral(":U"), first.text(0, "NO_URUT"))
            .bind(QStringLiteral(":B"), first.text(0, "KD_BLOK"));
        pay.bind(QStringLiteral(":C"), first.text(0, "KD_KECAMATAN"))
            .bind(QStringLiteral(":L"), first.text(0, "KD_KELURAHAN"));
        b->dbOra().exec(pay);
        QCOMPARE(b->dbOra()
                     .scalar(Statement{
                         QStringLiteral("SELECT COUNT(*) FROM PBB.PEMBAYARAN_SPPT WHERE THN_PAJAK_SPPT=:Y")}
                                 .bind(QStringLiteral(":Y"), kNextYear))
                     .toInt(),
                 1);
        a.reset();
        b.reset();
        QProcess again;
        again.start(QStringLiteral(PBB_PROGRAM),
                    {QStringLiteral("--config"), viaCli.ini(), QStringLiteral("process"),
                     QStringLiteral("--year"), kNextYear, QStringLiteral("--value"),
                     QStringLiteral("--assess"), QStringLiteral("--all")});
        QVERIFY(again.waitForFinished(600000));
        const QString out = QString::fromUtf8(again.readAllStandardOutput());
        QVERIFY2(again.exitCode() == 0, qPrintable(out + again.readAllStandardError()));
        const QStringList summary = out.split(QLatin1Char('\n')).filter(QStringLiteral("SPPT ditulis: "));
        QCOMPARE(summary.size(), 1);
        QVERIFY2(summary.first().startsWith(QStringLiteral("SPPT ditulis: 15, jumlah harus dibayar: Rp ")),
                 qPrintable(summary.first()));
    }
};

QTEST_MAIN(TestProcessPaths)
#include "test_processpaths.moc"
