// The five default bill templates: each loads without warnings, prints a specimen print row
// with its fields where a bill has them, carries the verification link as a QR code and is
// saved back unchanged.

#include "reporttesttools.h"

#include "reportfiles.h"
#include "reportrenderer.h"
#include "reportspecimen.h"
#include "reporttemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pbb;
using namespace pbb::test;

class TestReportTemplates : public QObject
{
    Q_OBJECT

private slots:
    void defaults_data();
    void defaults();
    void builtInCopies();
    void continuousForm();
};

void TestReportTemplates::defaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bills");     // bills per print row
    QTest::addColumn<bool>("captions"); // plain paper (captions printed) or pre-printed form
    QTest::addColumn<bool>("specimen");
    QTest::addColumn<double>("widthMm");
    QTest::newRow("SPPT_1_A") << "SPPT_1_A.FR3" << 1 << true << false << 165.0;
    QTest::newRow("SPPT_1_B") << "SPPT_1_B.FR3" << 1 << false << false << 165.0;
    QTest::newRow("SPPT_2_A") << "SPPT_2_A.FR3" << 2 << true << false << 330.0;
    QTest::newRow("SPPT_2_B") << "SPPT_2_B.FR3" << 2 << false << false << 330.0;
    QTest::newRow("SPPT_DEMO") << "SPPT_DEMO.FR3" << 1 << true << true << 165.0;
}

void TestReportTemplates::defaults()
{
    QFETCH(QString, name);
    QFETCH(int, bills);
    QFETCH(bool, captions);
    QFETCH(bool, specimen);
    QFETCH(double, widthMm);
    const QString path = QStringLiteral(PBB_SOURCE_DIR "/templates/") + name;
    const ReportTemplate tpl = ReportTemplate::load(path);
    QCOMPARE(tpl.warnings(), QStringList());

    // Every field a template names is a print-row field; the second bill only in "2" templates.
    ReportRenderer renderer(tpl);
    const QVariantMap row = reportSpecimenRow(7, bills == 2);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/sppt.pdf";
    QCOMPARE(renderer.renderToPdf({row}, pdf), 1);
    QCOMPARE(renderer.warnings(), QStringList());
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    QCOMPARE(sizes.size(), 1);
    QVERIFY(qAbs(sizes.first().width() - widthMm / 25.4 * 72) < 0.6);
    QVERIFY(qAbs(sizes.first().height() - 202 / 25.4 * 72) < 0.6);

    const QList<PdfWord> words = pdfWords(pdf);
    const QString text = pdfText(pdf);
    const QStringList fields = reportPrintFieldNames(false);
    for (int b = 0; b < bills; ++b) {
        auto value = [&](const QString &f) {
            const QString key = b == 0 ? f : (f == "STX" ? QString("STX_X") : f + "X");
            return row.value(key).toString();
        };
        // Each bill sits in its own 165 mm column.
        const double left = (5 + 165 * b) / 25.4 * 72;
        const double right = left + 155 / 25.4 * 72;
        for (const QString &f :
             QStringList{"NOP",      "NAMA_WP",  "JALAN_OP",  "RT_RW",   "LURAH",   "CAMAT",     "KOTA_KAB",
                         "JALAN_WP", "CAMAT_WP", "KOTA_WP",   "LS_BUMI", "M2_BUMI", "NJOP_BUMI", "LS_BANG",
                         "KLS_BANG", "M2_BANG",  "NJOP_BANG", "NJOP",    "NJOPTKP", "NJOP_PBB",  "URAI_PBB",
                         "PBB",      "TEMPO",    "BANK",      "TANGGAL", "THN"}) {
            QVERIFY2(text.contains(value(f)), qPrintable(f + ": " + value(f)));
            const QString first = value(f).section(' ', 0, 0);
            bool inColumn = false;
            for (const PdfWord &w : findWords(words, first))
                inColumn |= w.xMin >= left - 1 && w.xMax <= right + 1;
            QVERIFY2(inColumn, qPrintable(f + " outside bill " + QString::number(b + 1)));
        }
        QVERIFY(fields.contains("QR2CODE"));
        // NOP twice: on the bill and on the tear-off stub.
        int nops = 0;
        for (const PdfWord &w : findWords(words, value("NOP")))
            nops += w.xMin >= left - 1 && w.xMax <= right + 1;
        QCOMPARE(nops, 2);
    }
    QCOMPARE(text.contains("BUMI"), captions);
    QCOMPARE(text.contains("BANGUNAN"), captions);
    QCOMPARE(text.contains("SPESIMEN"), specimen);

    // The verification link of each bill, as a QR code.
    QStringList links{row.value("QR2CODE").toString()};
    if (bills == 2)
        links << row.value("QR2CODEX").toString();
    links.sort();
    QCOMPARE(pdfQrCodes(pdf), links);

    // Saved unchanged it is the same document.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(canonicalXml(tpl.toXml()), canonicalXml(f.readAll()));
    QVERIFY(ReportTemplate::fromXml(tpl.toXml()).root().equivalent(tpl.root()));
}

void TestReportTemplates::builtInCopies()
{
    // The program carries the five templates; they match the files in templates/.
    for (const QString &name : reportDefaultTemplateNames()) {
        QFile built(reportBuiltInTemplatePath(name));
        QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(name));
        QFile source(QStringLiteral(PBB_SOURCE_DIR "/templates/") + name);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(built.readAll(), source.readAll());
    }
}

void TestReportTemplates::continuousForm()
{
    // "Set Size" on the default bill: 25 print rows on one 5000 mm page, one bill per 198 mm.
    ReportTemplate tpl = ReportTemplate::load(QStringLiteral(PBB_SOURCE_DIR "/templates/SPPT_1_A.FR3"));
    tpl.setFirstPageHeight(reportSetSizeHeight(reportDefaultRowHeightMm, 25));
    ReportRenderer renderer(tpl);
    ReportRows rows;
    for (int i = 1; i <= 25; ++i)
        rows << reportSpecimenRow(i);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/kontinu.pdf";
    QCOMPARE(renderer.renderToPdf(rows, pdf), 1);
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    QCOMPARE(sizes.size(), 1);
    QVERIFY(qAbs(sizes.first().height() - 5000 / 25.4 * 72) < 0.6);
    const QList<PdfWord> words = pdfWords(pdf);
    const QList<PdfWord> first = findWords(words, reportSpecimenRow(1).value("NOP").toString());
    const QList<PdfWord> last = findWords(words, reportSpecimenRow(25).value("NOP").toString());
    QCOMPARE(first.size(), 2);
    QCOMPARE(last.size(), 2);
    QVERIFY(qAbs(last.first().yMin - first.first().yMin - 24 * 198 / 25.4 * 72) < 0.5);
}

QTEST_MAIN(TestReportTemplates)
#include "test_report_templates.moc"
