// scripts/demo-batch.sh on a small demo office: the unattended survey batch (import SPOP and
// LSPOP, transfer with valuation and bills, print to PDF, compare and export) with the built
// program, then the results read back: one PDF page per bill of the year, the first bill's QR
// code decoding to its verification link, the summary the script prints.
#include "connection.h"
#include "demooffice.h"
#include "ibmaster.h"
#include "runsink.h"
#include "settings.h"
#include "testenv.h"
#include "verifycodes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace pbb;

namespace {

using Finished = test::ToolRun;

} // namespace

class TestDemoBatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_ini = m_dir.path() + QStringLiteral("/pbb-import.ini");
        DemoOptions o;
        o.iniPath = m_ini;
        o.objects = 300;
        o.sampleObjects = 12;
        RecordingSink sink;
        const DemoSummary demo = buildDemoOffice(o, sink);
        m_year = QString::number(demo.thisYear + 1);

        m_batch = test::runCommand(
            QStringLiteral("bash"),
            {QStringLiteral(PBB_SOURCE_DIR "/scripts/demo-batch.sh"), QStringLiteral(PBB_PROGRAM), m_ini},
            900000);
        m_master = std::make_unique<IBMaster>(m_ini, m_dir.path() + QStringLiteral("/pbb-import"),
                                              [](const QString &m) { qWarning("%s", qPrintable(m)); });
    }

    void batchPrintsItsSummary()
    {
        QVERIFY2(m_batch.code == 0, qPrintable(m_batch.out + m_batch.err));
        const QString out = m_batch.out;
        QVERIFY(out.contains(QStringLiteral("Ringkasan demo ") + m_year));
        // Every sample row staged, every staged object carried over and billed.
        QVERIFY2(out.contains(QStringLiteral("Baris SPOP di-stage     : 12")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Objek diproses: 12,")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("SPPT ditulis: 12, jumlah harus dibayar: Rp ")),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Halaman PDF             : 12")), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Baris beda \\(.*\\): \\d+"))),
                 qPrintable(out));
        // Part of the survey re-surveys objects of this year: their bills match this year's.
        const QRegularExpressionMatch matched =
            QRegularExpression(QStringLiteral("SPPT tahun \\d+: 12, tahun \\d+: \\d+, cocok: (\\d+)"))
                .match(out);
        QVERIFY2(matched.hasMatch(), qPrintable(out));
        QCOMPARE(matched.captured(1).toInt(), 3);
        QVERIFY(out.contains(QStringLiteral("PDF     : ") + pdfPath()));
        QVERIFY(QFile::exists(pdfPath()));
    }

    // One page per bill of the year, in the order of the bill statement.
    void onePagePerBill()
    {
        const int bills =
            m_master->dbOra()
                .scalar(
                    Statement{QStringLiteral("SELECT COUNT(*) FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:Y")}.bind(
                        QStringLiteral("Y"), m_year))
                .toInt();
        QCOMPARE(bills, 12);
        const Finished info = test::runCommand(QStringLiteral("pdfinfo"), {pdfPath()});
        QCOMPARE(info.code, 0);
        const QRegularExpressionMatch pages =
            QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                .match(info.out);
        QVERIFY(pages.hasMatch());
        QCOMPARE(pages.captured(1).toInt(), bills);
    }

    // The QR code of page 1 is the verification link of the first bill in NOP order.
    void firstBillQrCodeIsItsVerificationLink()
    {
        const Rows first = m_master->dbOra().select(Statement{
            QStringLiteral(
                "SELECT KD_PROPINSI, KD_DATI2, KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP "
                "FROM PBB.SPPT WHERE THN_PAJAK_SPPT=:Y"),
            QStringLiteral("ORDER BY KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP")}
                                                        .bind(QStringLiteral("Y"), m_year));
        QVERIFY(!first.isEmpty());
        const Nop nop =
            Nop::make(first.text(0, "KD_PROPINSI"), first.text(0, "KD_DATI2"), first.text(0, "KD_KECAMATAN"),
                      first.text(0, "KD_KELURAHAN"), first.text(0, "KD_BLOK"), first.text(0, "NO_URUT"),
                      first.text(0, "KD_JNS_OP"));
        const Settings settings = Settings::load(m_ini, m_dir.path() + QStringLiteral("/pbb-import"));
        const QString expected = verifyLink(settings, m_year, nop);
        QVERIFY(expected.startsWith(settings.verifyLinkPrefix));

        const QString image = m_dir.path() + QStringLiteral("/page1");
        const Finished raster =
            test::runCommand(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-f"),
                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                              QStringLiteral("-singlefile"), QStringLiteral("-png"), pdfPath(), image});
        QVERIFY2(raster.code == 0, qPrintable(raster.err));
        const Finished scan = test::runCommand(QStringLiteral("zbarimg"),
                                               {QStringLiteral("-q"), image + QStringLiteral(".png")});
        QVERIFY2(scan.code == 0, qPrintable(scan.err));
        const QStringList codes = scan.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!codes.isEmpty());
        for (const QString &code : codes)
            QCOMPARE(code, QStringLiteral("QR-Code:") + expected);
    }

    // The differences of next year against this year went to the workbook the summary names.
    void differencesExported()
    {
        const QString workbook =
            m_dir.path() + QStringLiteral("/BEDA_%1_%2.xlsx").arg(m_year).arg(m_year.toInt() - 1);
        QVERIFY(m_batch.out.contains(QStringLiteral("Workbook: ") + workbook));
        const QString log = m_dir.path() + QStringLiteral("/log/compare.log");
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        if (text.contains(QStringLiteral("Diekspor ke")))
            QVERIFY(QFile::exists(workbook));
        else
            QVERIFY(text.contains(QStringLiteral("Tidak ada baris yang beda")));
    }

private:
    QString pdfPath() const
    {
        return m_dir.path() + QStringLiteral("/SPPT_") + m_year + QStringLiteral(".pdf");
    }

    QTemporaryDir m_dir;
    QString m_ini;
    QString m_year;
    Finished m_batch;
    std::unique_ptr<IBMaster> m_master;
};

QTEST_GUILESS_MAIN(TestDemoBatch)
#include "test_demobatch.moc"
