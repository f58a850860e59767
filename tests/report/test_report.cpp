// The report engine: template reading and writing, layout, and painting to PDF read back
// with pdftotext, pdfinfo, pdfimages and zbarimg.

#include "reporttesttools.h"

#include "reportbarcode.h"
#include "reportfiles.h"
#include "reportnode.h"
#include "reportpicture.h"
#include "reportqr.h"
#include "reportrenderer.h"
#include "reporttemplate.h"
#include "reporttext.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pbb;
using namespace pbb::test;

namespace {

// Joins the name onto the report folder under the test-data directory that the build passes in as
// PBB_TEST_DATA; the name is appended unchanged, so it must carry its own extension.
QString fixture(const QString &name)
{
    return QStringLiteral(PBB_TEST_DATA "/report/") + name;
}

// Builds one data row keyed by field name, with each value tied to i so rows can be told apart in
// the PDF. For i = 1, "000%1" gives NOP "35.19.010.001.001.0001.0" and PBB "125.001"; for i = 25
// it gives "...00025.0", which setSize looks for. Row 1 alone has a distinct NAMA_WP.
QVariantMap row(int i)
{
    QVariantMap r;
    r[QStringLiteral("NOP")] = QStringLiteral("35.19.010.001.001.000%1.0").arg(i);
    r[QStringLiteral("NAMA_WP")] =
        i == 1 ? QStringLiteral("BUDI SANTOSO") : QStringLiteral("WAJIB PAJAK %1").arg(i);
    r[QStringLiteral("PBB")] = QStringLiteral("125.00%1").arg(i);
    // Stored as a double, not as text, so it goes through numeric display formats; row 1 gives
    // 1234567.891, shown as "1.234.567,89" under "%2.2n".
    r[QStringLiteral("AMOUNT")] = 1234567.891 * i;
    // The same long text in every row, so each row's wrapped memo runs from "SERATUS" on its first
    // line to "PANJANG" several lines lower.
    r[QStringLiteral("BIL_PBB")] =
        QStringLiteral("SERATUS DUA PULUH LIMA RIBU RUPIAH DAN SETERUSNYA SAMPAI PANJANG");
    r[QStringLiteral("QR2CODE")] = QStringLiteral("http://pbb.torvankab.go.id/x?yz=2401000100100%1").arg(i);
    // Row 3 gives "01000100100013", the value renderAllElements expects in the summary's barcode
    // because that band shows the last row.
    r[QStringLiteral("BARCODE")] = QStringLiteral("0100010010001%1").arg(i);
    return r;
}

// Rows are numbered from 1, so the first row is always row(1); an n of zero or less gives an empty
// list.
ReportRows rows(int n)
{
    ReportRows out;
    for (int i = 1; i <= n; ++i)
        out << row(i);
    return out;
}

// For example, a 100 px offset in the template is 75 pt in the PDF that pdftotext reports.
constexpr double pt = 72.0 / 96.0; // template pixels to PDF points

// Maps the fixture's band names to the short codes used in layout_data's expected strings. An
// unknown name comes back unchanged, so an unexpected band shows up by its full name in the
// failing comparison.
QString bandCode(const QString &name)
{
    static const QHash<QString, QString> codes = {{QStringLiteral("ReportTitle1"), QStringLiteral("T")},
                                                  {QStringLiteral("PageHeader1"), QStringLiteral("PH")},
                                                  {QStringLiteral("Child1"), QStringLiteral("C")},
                                                  {QStringLiteral("Header1"), QStringLiteral("H")},
                                                  {QStringLiteral("MasterData1"), QStringLiteral("D")},
                                                  {QStringLiteral("Footer1"), QStringLiteral("F")},
                                                  {QStringLiteral("ReportSummary1"), QStringLiteral("S")},
                                                  {QStringLiteral("PageFooter1"), QStringLiteral("PF")}};
    return codes.value(name, name);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the table of rows for
// the slot of the same name, which reads them with QFETCH.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void colors_data();
    void colors();
    void expressions_data();
    void expressions();
    void displayFormats_data();
    void displayFormats();
    void templateNames_data();
    void templateNames();
    void loadErrors_data();
    void loadErrors();
    void definitions();
    void pictures();
    void linkedPictures_data();
    void linkedPictures();
    void qrSymbol();
    void barcodes_data();
    void barcodes();
    void layout_data();
    void layout();
    void renderAllElements();
    void setSize();
    void printer();
    void roundTrip_data();
    void roundTrip();
    void editedTemplateSavesOnlyTheChange();
    void unknownElementsStillRender();
    void nodeEditing();
};

// --- values -----------------------------------------------------------------------------------

void TestReport::numbers_data()
{
    // Both the comma and the point are accepted as the decimal sign, including before an exponent;
    // surrounding blanks are ignored, and empty or non-numeric text must report failure with value
    // 0.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("comma") << "86,97248" << true << 86.97248;
    QTest::newRow("point") << "86.97248" << true << 86.97248;
    QTest::newRow("comma exponent") << "-2,685E-5" << true << -2.685e-5;
    QTest::newRow("integer") << "718" << true << 718.0;
    QTest::newRow("blanks") << " 18,9 " << true << 18.9;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("word") << "abc" << false << 0.0;
}

void TestReport::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Starts as the opposite of the expected flag, so the test proves the parser writes the flag
    // whether it succeeds or fails.
    bool good = !ok;
    QCOMPARE(reportParseNumber(text, &good), value);
    QCOMPARE(good, ok);
    // The same text stored as a node attribute must give the parsed value, or the default of -1
    // when parsing fails.
    ReportNode n(QStringLiteral("X"));
    n.setAttribute(QStringLiteral("A"), text);
    QCOMPARE(n.number(QStringLiteral("A"), -1), ok ? value : -1.0);
}

// Integer colours keep red in the lowest byte: 255 is red and 16711680 (0xFF0000) is blue, while
// 12632256 (0xC0C0C0) gives 192 in every channel. "$" marks hex in the same byte order, so
// "$0000FF00" is green.
void TestReport::colors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << "0" << QColor(0, 0, 0);
    QTest::newRow("red is low byte") << "255" << QColor(255, 0, 0);
    QTest::newRow("blue is high byte") << "16711680" << QColor(0, 0, 255);
    QTest::newRow("silver") << "12632256" << QColor(192, 192, 192);
    QTest::newRow("hex") << "$0000FF00" << QColor(0, 255, 0);
    // The negative values must map to the fixed colours given in these rows.
    QTest::newRow("window text") << "-16777208" << QColor(0, 0, 0);
    QTest::newRow("window") << "-16777211" << QColor(255, 255, 255);
    // Every colour meaning "none", and unreadable text as well, gives an invalid QColor, so the
    // result alone cannot tell junk from no colour.
    QTest::newRow("none") << "536870911" << QColor();
    QTest::newRow("clNone") << "clNone" << QColor();
    QTest::newRow("clRed") << "clRed" << QColor(255, 0, 0);
    QTest::newRow("junk") << "merah" << QColor();
}

void TestReport::colors()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QCOMPARE(reportColor(text), color);
}

void TestReport::expressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("unsupported");
    const QStringList none;
    QTest::newRow("field") << "[frxDBDataset1.\"NOP\"]"
                           << "35.19.010.001.001.0001.0" << none;
    QTest::newRow("angle field") << "[<frxDBDataset1.\"NAMA_WP\">]"
                                 << "BUDI SANTOSO" << none;
    QTest::newRow("mixed") << "NOP [frxDBDataset1.\"NOP\"] a.n. [<frxDBDataset1.\"NAMA_WP\">]!"
                           << "NOP 35.19.010.001.001.0001.0 a.n. BUDI SANTOSO!" << none;
    // Data set and field names are matched without regard to case.
    QTest::newRow("field name case") << "[frxDBDataset1.\"nama_wp\"]"
                                     << "BUDI SANTOSO" << none;
    QTest::newRow("data set case") << "[FRXDBDATASET1.\"PBB\"]"
                                   << "125.001" << none;
    // The angle brackets around it show that a missing field evaluates to empty text, not to the
    // expression.
    QTest::newRow("missing field") << "<[frxDBDataset1.\"TIDAK_ADA\"]>"
                                   << "<>" << none;
    QTest::newRow("pages") << "Hal [Page#]/[TotalPages#] [<Page#>]"
                           << "Hal 2/5 2" << none;
    QTest::newRow("line") << "[Line#]."
                          << "3." << none;
    QTest::newRow("date") << "[Date]"
                          << "17/08/2024" << none;
    QTest::newRow("time") << "[Time]"
                          << "09:05:07" << none;
    // A numeric field with no display format is printed with a comma decimal sign and without
    // grouping.
    QTest::newRow("number field") << "[frxDBDataset1.\"AMOUNT\"]"
                                  << "1234567,891" << none;
    // Functions are not evaluated: the whole bracket stays in the output and is listed once as
    // unsupported.
    QTest::newRow("iif") << "x[IIF(<frxDBDataset1.\"PBB\">='0','NOL','ADA')]y"
                         << "x[IIF(<frxDBDataset1.\"PBB\">='0','NOL','ADA')]y"
                         << QStringList{"[IIF(<frxDBDataset1.\"PBB\">='0','NOL','ADA')]"};
    // Only fields of frxDBDataset1 are resolved; a field of any other data set counts as
    // unsupported.
    QTest::newRow("other data set") << "[frxDBDataset2.\"NOP\"]"
                                    << "[frxDBDataset2.\"NOP\"]" << QStringList{"[frxDBDataset2.\"NOP\"]"};
    QTest::newRow("arithmetic") << "[1+2]"
                                << "[1+2]" << QStringList{"[1+2]"};
    // The inner brackets do not end the expression; the whole outer bracket is reported as one
    // expression.
    QTest::newRow("nested brackets") << "[Copy('[a]',1,1)] ok"
                                     << "[Copy('[a]',1,1)] ok" << QStringList{"[Copy('[a]',1,1)]"};
    // A "[" with no closing bracket is plain text and is not reported.
    QTest::newRow("unclosed") << "harga [frxDBDataset1.\"PBB\""
                              << "harga [frxDBDataset1.\"PBB\"" << none;
    QTest::newRow("plain") << "TANPA EKSPRESI"
                           << "TANPA EKSPRESI" << none;
    QTest::newRow("line breaks kept") << "A\r\nB"
                                      << "A\r\nB" << none;
}

void TestReport::expressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QStringList, unsupported);
    const QVariantMap r = row(1);
    ReportTextContext ctx;
    ctx.row = &r;
    ctx.page = 2;
    ctx.totalPages = 5;
    ctx.line = 3;
    ctx.now = QDateTime(QDate(2024, 8, 17), QTime(9, 5, 7));
    const ReportText t = ReportText::parse(text);
    QCOMPARE(t.evaluate(ctx), expected);
    QCOMPARE(t.unsupported(), unsupported);
    // With the fourth argument false, the parsed text must evaluate to the input unchanged, even
    // though the same text holds fields.
    QCOMPARE(ReportText::parse(text, "[", "]", false).evaluate(ctx), text);
    ctx.showSource = true; // the designer's view
    // The same parsed text, with showSource set, must give back its source rather than the row's
    // values.
    QCOMPARE(t.evaluate(ctx), text);
    // A field built in code must show in the same source form as one read from a template: the
    // first data set and the quoted name.
    QCOMPARE(ReportText::field("NOP").evaluate(ctx), QString("[frxDBDataset1.\"NOP\"]"));
}

void TestReport::displayFormats_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // Numeric output groups thousands with points and uses a comma for decimals; "%2.2n" rounds
    // 1234567.891 to "1.234.567,89".
    QTest::newRow("n 2 decimals") << "fkNumeric"
                                  << "%2.2n" << QVariant(1234567.891) << "1.234.567,89";
    QTest::newRow("n negative") << "fkNumeric"
                                << "%2.2n" << QVariant(-1500.5) << "-1.500,50";
    // "%.0n" rounds half up here: 1234567.5 becomes 1.234.568.
    QTest::newRow("n no decimals") << "fkNumeric"
                                   << "%.0n" << QVariant(1234567.5) << "1.234.568";
    QTest::newRow("f") << "fkNumeric"
                       << "%.3f" << QVariant(2.5) << "2,500";
    QTest::newRow("d with text") << "fkNumeric"
                                 << "No. %d" << QVariant(42) << "No. 42";
    QTest::newRow("d width") << "fkNumeric"
                             << "%5d" << QVariant(42) << "   42";
    QTest::newRow("g") << "fkNumeric"
                       << "%g" << QVariant(0.25) << "0,25";
    QTest::newRow("picture grouped") << "fkNumeric"
                                     << "#,##0.00" << QVariant(1234.5) << "1.234,50";
    QTest::newRow("picture optional decimals") << "fkNumeric"
                                               << "0.##" << QVariant(3.1) << "3,1";
    // The quoted literal is copied as is, and the minus sign comes before it: -25000 gives "-Rp
    // 25.000".
    QTest::newRow("picture literal") << "fkNumeric"
                                     << "'Rp '#,##0" << QVariant(-25000) << "-Rp 25.000";
    // A second section after ";" is used for negative values, and no minus sign is added to it.
    QTest::newRow("picture negative section") << "fkNumeric"
                                              << "#,##0;(#,##0)" << QVariant(-25000) << "(25.000)";
    // Text values are formatted as numbers when they parse as numbers; "1.234.567" does not, so it
    // is shown unchanged, like the word "-".
    QTest::newRow("text number") << "fkNumeric"
                                 << "%2.2n" << QVariant(QStringLiteral("1500")) << "1.500,00";
    QTest::newRow("text decimal") << "fkNumeric"
                                  << "%2.2n" << QVariant(QStringLiteral("1500,5")) << "1.500,50";
    QTest::newRow("grouped text unchanged")
        << "fkNumeric"
        << "%2.2n" << QVariant(QStringLiteral("1.234.567")) << "1.234.567";
    QTest::newRow("word unchanged") << "fkNumeric"
                                    << "%2.2n" << QVariant(QStringLiteral("-")) << "-";
    // Month names come out in Indonesian, not in the system locale.
    QTest::newRow("date") << "fkDateTime"
                          << "dd mmmm yyyy" << QVariant(QDate(2025, 8, 31)) << "31 Agustus 2025";
    QTest::newRow("date text") << "fkDateTime"
                               << "d/m/yy" << QVariant(QStringLiteral("05/03/2021")) << "5/3/21";
    QTest::newRow("time minutes") << "fkDateTime"
                                  << "hh:mm" << QVariant(QDateTime(QDate(2025, 1, 2), QTime(7, 4)))
                                  << "07:04";
    // The false text comes first and the true text second, so true gives "Ya".
    QTest::newRow("boolean") << "fkBoolean"
                             << "Tidak,Ya" << QVariant(true) << "Ya";
    // The text kind ignores the format string, but a double still prints with a comma.
    QTest::newRow("text kind") << "fkText"
                               << "%2.2n" << QVariant(1.5) << "1,5";
}

void TestReport::displayFormats()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    ReportDisplayFormat f;
    // Any kind string that is not one of the first three, fkText included, maps to Text.
    f.kind = kind == "fkNumeric"    ? ReportDisplayFormat::Kind::Numeric
             : kind == "fkDateTime" ? ReportDisplayFormat::Kind::DateTime
             : kind == "fkBoolean"  ? ReportDisplayFormat::Kind::Boolean
                                    : ReportDisplayFormat::Kind::Text;
    f.formatStr = format;
    QCOMPARE(f.apply(value), expected);
}

// Option and model select the template file. DEMO ignores the model, and an unknown option gives
// an empty name.
void TestReport::templateNames_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("name");
    QTest::newRow("tunggal 1") << "TUNGGAL"
                               << "Model 1"
                               << "SPPT_1_A.FR3";
    QTest::newRow("tunggal 2") << "TUNGGAL"
                               << "Model 2"
                               << "SPPT_1_B.FR3";
    QTest::newRow("ganda 1") << "GANDA"
                             << "Model 1"
                             << "SPPT_2_A.FR3";
    QTest::newRow("ganda 2") << "GANDA"
                             << "Model 2"
                             << "SPPT_2_B.FR3";
    QTest::newRow("demo 1") << "DEMO"
                            << "Model 1"
                            << "SPPT_DEMO.FR3";
    QTest::newRow("demo 2") << "DEMO"
                            << "Model 2"
                            << "SPPT_DEMO.FR3";
    QTest::newRow("unknown option") << "LAIN"
                                    << "Model 1"
                                    << "";
}

void TestReport::templateNames()
{
    QFETCH(QString, option);
    QFETCH(QString, model);
    QFETCH(QString, name);
    QCOMPARE(reportTemplateFileName(option, model), name);
    // The folder is given with its trailing slash and joined as is. An empty name must give a null
    // path, not the bare folder.
    QCOMPARE(reportTemplatePath("/x/CETAK PELAYANAN/", option, model),
             name.isEmpty() ? QString() : "/x/CETAK PELAYANAN/" + name);
    // Every name the option table can produce must also be in the default list.
    QVERIFY(name.isEmpty() || reportDefaultTemplateNames().contains(name));
}

// An empty content means no file is written at all. The missing-file message is compared exactly,
// "\r" included; the others only need to appear in the error text, and broken XML must name its
// line.
void TestReport::loadErrors_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("missing");
    QTest::newRow("no file") << QByteArray() << "File tidak ditemukan...\rMohon cek parameter..." << true;
    QTest::newRow("not xml") << QByteArray("bukan xml <") << "Template tidak dapat dibaca" << false;
    QTest::newRow("broken xml") << QByteArray("<TfrxReport><TfrxReportPage></TfrxReport>") << "baris 1"
                                << false;
    QTest::newRow("other document") << QByteArray("<html/>") << "Bukan template laporan" << false;
}

// The file is named like a real template inside a fresh temporary folder, so only its content
// decides the outcome.
void TestReport::loadErrors()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(bool, missing);
    QTemporaryDir dir;
    const QString path = dir.path() + "/SPPT_1_A.FR3";
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    try {
        // A missing file must raise ReportTemplateMissing with the exact message; every other
        // failure must raise an Error whose message contains the expected text.
        ReportTemplate::load(path);
        // Reached only if load returned normally.
        QFAIL("no error");
    } catch (const ReportTemplateMissing &e) {
        QVERIFY(missing);
        QCOMPARE(e.message(), message);
    } catch (const Error &e) {
        QVERIFY(!missing);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// --- definitions ------------------------------------------------------------------------------

void TestReport::definitions()
{
    // Reads the fixture that holds one of each supported object, plus some unsupported ones, on a
    // single A4 page.
    const ReportTemplate tpl = ReportTemplate::load(fixture("all_elements.FR3"));
    QStringList warnings;
    const QList<ReportPageDef> pages = tpl.pages(&warnings);
    QCOMPARE(pages.size(), 1);
    const ReportPageDef &page = pages.first();
    QCOMPARE(page.paperMm, QSizeF(210, 297));
    QCOMPARE(page.marginsMm, QMarginsF(10, 10, 10, 10));
    // The band width is the paper less both side margins, in template pixels: 190 mm × 96/25.4 ≈
    // 718.1102 px.
    QVERIFY(qAbs(page.bandWidthPx() - 718.1102) < 0.01);
    QCOMPARE(page.bands.size(), 8);

    // Searches every band for an object by name. qFatal stops the whole run when the name is
    // absent, so no reference to a missing object is ever returned.
    auto object = [&page](const QString &name) -> const ReportObjectDef & {
        for (const ReportBandDef &b : page.bands)
            for (const ReportObjectDef &o : b.objects)
                if (o.name == name)
                    return o;
        qFatal("no object %s", qPrintable(name));
    };
    const ReportObjectDef &nop = object("mNop");
    QCOMPARE(nop.kind, ReportObjectKind::Memo);
    QCOMPARE(nop.font.name, QString("Courier New"));
    // Checks the font's size once converted to the Qt font used for painting.
    QCOMPARE(nop.qfont.pixelSize(), 13);
    QCOMPARE(nop.rect, QRectF(10, 10, 300, 20));
    // Omitted defaults.
    QCOMPARE(nop.hAlign, Qt::AlignLeft);
    QCOMPARE(nop.vAlign, Qt::AlignTop);
    QVERIFY(nop.wordWrap);
    QCOMPARE(nop.gapX, 2.0);
    QCOMPARE(nop.gapY, 1.0);
    QCOMPARE(nop.lineSpacing, 2.0);
    // With a frame type of 0 and an invalid fill, the memo paints no frame lines and no
    // background.
    QCOMPARE(nop.frame.typ, 0);
    QVERIFY(!nop.fill.isValid());
    // ParentFont by default: the page's font.
    const ReportObjectDef &nama = object("mNama");
    QCOMPARE(nama.font.name, QString("Arial"));
    QCOMPARE(nama.font.height, -13);
    QCOMPARE(nama.hAlign, Qt::AlignRight);
    const ReportObjectDef &multi = object("mMulti");
    QCOMPARE(multi.font.height, -11);
    QCOMPARE(multi.font.style, 2);
    QCOMPARE(multi.font.color, QColor(0, 0, 255));
    QVERIFY(multi.qfont.italic());
    const ReportObjectDef &center = object("mCenter");
    QCOMPARE(center.frame.typ, 15);
    QCOMPARE(center.frame.width, 2.0);
    QCOMPARE(center.frame.color, QColor(255, 0, 0));
    QCOMPARE(center.fill, QColor(240, 240, 240));
    QCOMPARE(center.vAlign, Qt::AlignVCenter);
    QCOMPARE(center.gapX, 4.0);
    QVERIFY(!object("mNoWrap").wordWrap);
    QCOMPARE(object("mFmt").displayFormat.kind, ReportDisplayFormat::Kind::Numeric);
    // The memo is read as a raw field, so its only field is PBB.
    QCOMPARE(object("mRaw").text.fields(), QStringList{"PBB"});
    QCOMPARE(object("Shape1").fill, QColor(255, 255, 0));
    QCOMPARE(object("Shape2").shape, ReportShape::Ellipse);
    QVERIFY(object("LineD").diagonal);
    QCOMPARE(object("LineV").frame.width, 2.0);
    // The embedded picture data must decode to the fixture's 8×8 image.
    QCOMPARE(object("Picture1").image.size(), QSize(8, 8));
    QCOMPARE(object("Qr1").codeContent.fields(), QStringList{"QR2CODE"});
    QCOMPARE(object("Qr1").quietZone, 0);
    QCOMPARE(object("Qr2").qrLevel, ReportQrCode::Level::H);
    // Objects that cannot be rendered are still kept, as Unsupported, and are not dropped.
    QCOMPARE(object("Rich1").kind, ReportObjectKind::Unsupported);
    QCOMPARE(object("Bar1").kind, ReportObjectKind::Barcode);
    QCOMPARE(object("Bar1").barcodeType, ReportBarcode::Type::Code128);
    QVERIFY(object("Bar1").showText);
    QCOMPARE(object("Bar1").codeContent.fields(), QStringList{"BARCODE"});

    // Band heights written with a comma or a point.
    QCOMPARE(page.bands.at(page.bandIndex("PageHeader1")).child, QString("Child1"));
    // The master data band is bound to frxDBDataset1, so layout can check its row numbers.
    QCOMPARE(page.bands.at(page.bandIndex("MasterData1")).dataSet, QString("frxDBDataset1"));

    // Each warning is a plain text line that names the object and its class.
    QVERIFY2(warnings.contains("Objek tidak didukung: Rich1 (TfrxRichView)"),
             qPrintable(warnings.join('\n')));
    QVERIFY(
        warnings.contains("Ekspresi tidak didukung di mIif: [IIF(<frxDBDataset1.\"PBB\">='0','NOL','ADA')]"));
    QCOMPARE(warnings.size(), 2); // the empty begin/end script is not worth a warning
}

void TestReport::pictures()
{
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(QColor(0, 128, 255));
    QString cls;
    // Encoding and then decoding must give back the image and report the PNG class name.
    const QImage back = reportDecodePicture(reportEncodePicture(img), &cls);
    QCOMPARE(cls, QString("TPNGObject"));
    QCOMPARE(back.size(), img.size());
    QCOMPARE(back.pixelColor(2, 1), QColor(0, 128, 255));
    // A bitmap class puts the byte count before the file.
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
    }
    // One byte holding 7, the length of "TBitmap", then the class name.
    QByteArray payload = QByteArray(1, 7) + "TBitmap";
    const quint32 n = quint32(bmp.size());
    // The bitmap's byte count follows as four bytes copied in the machine's own byte order, then
    // the BMP file itself.
    payload += QByteArray::fromRawData(reinterpret_cast<const char *>(&n), 4) + bmp;
    const quint32 len = quint32(payload.size());
    // A prefix naming the Data property, then the payload's length, then the payload; the whole
    // thing is passed as hex text like a template's property data.
    const QByteArray prop = QByteArray("\x04"
                                       "Data\x0A",
                                       6) +
                            QByteArray::fromRawData(reinterpret_cast<const char *>(&len), 4) + payload;
    QCOMPARE(reportDecodePicture(QString::fromLatin1(prop.toHex()), &cls).size(), QSize(5, 3));
    QCOMPARE(cls, QString("TBitmap"));
    // Valid hex that holds no picture, and text that is not hex at all, must both give a null
    // image.
    QVERIFY(reportDecodePicture("00FF00FF").isNull());
    QVERIFY(reportDecodePicture("zz").isNull());
}

void TestReport::linkedPictures_data()
{
    QTest::addColumn<QString>("kind");
    // An empty problem means the picture must load with no warning; otherwise the warning must end
    // with this reason.
    QTest::addColumn<QString>("problem"); // empty: the picture is read
    QTest::newRow("picture file") << "png"
                                  << "";
    QTest::newRow("named pipe") << "fifo"
                                << "bukan file biasa";
    QTest::newRow("device") << "device"
                            << "bukan file biasa";
    QTest::newRow("folder") << "folder"
                            << "bukan file biasa";
    QTest::newRow("too large") << "large"
                               << "file lebih dari 8 MB";
}

void TestReport::linkedPictures()
{
    // A picture linked by file name is read only from a regular file of bounded size: a named
    // pipe would hang the print, a device or a huge file would pour into the PDF.
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QString path = dir.path() + "/gambar.png";
    // Every kind leaves something at path: a real 6×4 image, a named pipe, a device, a folder
    // given a picture's name, or an oversized file.
    if (kind == "png") {
        QImage img(6, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path));
    } else if (kind == "fifo") {
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == "device") {
        // The path is replaced by a device rather than a file created in the folder.
        path = "/dev/zero";
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile f(path);
        // Grows the file to one byte past the limit without writing any content.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(reportMaxPictureFileBytes + 1));
    }
    QFile source(fixture("all_elements.FR3"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QString xml = QString::fromUtf8(source.readAll());
    // The fixture's embedded picture data is swapped for a FileLink to the path under test,
    // escaped so it stays valid XML.
    const QRegularExpression prop(R"(Picture\.PropData="[0-9A-F]*")");
    QVERIFY(xml.contains(prop));
    xml.replace(prop, "FileLink=\"" + path.toHtmlEscaped() + "\"");
    const ReportTemplate tpl = ReportTemplate::fromXml(xml.toUtf8(), "gambar.FR3");
    QStringList warnings;
    const QList<ReportPageDef> pages = tpl.pages(&warnings);
    const ReportObjectDef *picture = nullptr;
    for (const ReportBandDef &b : pages.first().bands)
        for (const ReportObjectDef &o : b.objects)
            if (o.name == "Picture1")
                picture = &o;
    QVERIFY(picture);
    // Only warnings about Picture1 are compared, so the fixture's other warnings do not interfere.
    const QStringList about = warnings.filter("Picture1");
    if (problem.isEmpty()) {
        QCOMPARE(picture->image.size(), QSize(6, 4));
        QCOMPARE(about, QStringList());
    } else {
        QVERIFY(picture->image.isNull());
        QCOMPARE(
            about,
            QStringList{QStringLiteral("Gambar tidak dapat dibaca: Picture1: %1: %2").arg(path, problem)});
    }
}

void TestReport::qrSymbol()
{
    // At level M this text needs version 3, and version v has 17 + 4v modules per side: 29.
    const QString link = "http://pbb.torvankab.go.id/x?yz=2"; // 33 characters
    const ReportQrCode code = ReportQrCode::encode(link, ReportQrCode::Level::M);
    QCOMPARE(code.size(), 29);                                       // version 3
    // The top-left finder square spans modules 0 to 6, so its corners are dark, while (7,7) lies
    // in the light separator next to it.
    QVERIFY(code.dark(0, 0) && code.dark(6, 6) && !code.dark(7, 7)); // finder pattern corner
    // Empty text must give a null symbol.
    QVERIFY(ReportQrCode::encode(QString()).isNull());
    // Level names are read without regard to case; an unknown name falls back to M.
    QCOMPARE(ReportQrCode::levelFromName("ecH"), ReportQrCode::Level::H);
    QCOMPARE(ReportQrCode::levelFromName("apa"), ReportQrCode::Level::M);

    // Painted as one path with a four-module quiet zone, it reads back.
    const QRectF target(0, 0, 330, 330);
    const QPainterPath path = code.path(target, 4);
    // The 330 px square holds 29 modules plus four quiet modules on each side: 330/37 ≈ 8.92 px
    // per module, so the symbol starts ≈ 35.7 px in.
    const double module = 330.0 / (29 + 8);
    QVERIFY(qAbs(path.boundingRect().left() - 4 * module) < 1e-6);
    QVERIFY(qAbs(path.boundingRect().width() - 29 * module) < 1e-6);
    // Rasterised black on white and saved as PNG, so zbarimg can decode it; with -q it prints only
    // the type and the data.
    QImage img(330, 330, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.fillPath(path, Qt::black);
    }
    QTemporaryDir dir;
    const QString png = dir.path() + "/qr.png";
    QVERIFY(img.save(png));
    QCOMPARE(QString::fromUtf8(runTool("zbarimg", {"-q", png})).trimmed(), "QR-Code:" + link);
}

void TestReport::barcodes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    // Decoded values are written as the reader reports them, type prefix included.
    QTest::addColumn<QString>("decoded"); // empty: cannot be encoded
    QTest::newRow("auto digits") << "bcCode128"
                                 << "01000100100010"
                                 << "CODE-128:01000100100010";
    QTest::newRow("auto odd digits") << "bcCode128"
                                     << "1234567"
                                     << "CODE-128:1234567";
    QTest::newRow("auto mixed") << "bcCode128"
                                << "NOP 35.19.0001-x"
                                << "CODE-128:NOP 35.19.0001-x";
    QTest::newRow("auto letters") << "bcCode128"
                                  << "Torvan {ABC} ~"
                                  << "CODE-128:Torvan {ABC} ~";
    QTest::newRow("set A") << "bcCode128A"
                           << "HELLO 123"
                           << "CODE-128:HELLO 123";
    QTest::newRow("set B") << "bcCode128B"
                           << "abc 09"
                           << "CODE-128:abc 09";
    QTest::newRow("set C") << "bcCode128C"
                           << "123456"
                           << "CODE-128:123456";
    QTest::newRow("interleaved") << "bcCode_2_5_interleaved"
                                 << "01000100100010"
                                 << "I2/5:01000100100010";
    QTest::newRow("interleaved odd") << "bcCode_2_5_interleaved"
                                     << "12345"
                                     << "I2/5:012345";
    // Set C takes only an even number of digits, set A has no lower case letters, interleaved
    // takes only digits, and no set takes non-ASCII text.
    QTest::newRow("set C letters") << "bcCode128C"
                                   << "12A4"
                                   << "";
    QTest::newRow("set C odd") << "bcCode128C"
                               << "123"
                               << "";
    QTest::newRow("set A lower case") << "bcCode128A"
                                      << "abc"
                                      << "";
    QTest::newRow("interleaved letters") << "bcCode_2_5_interleaved"
                                         << "12AB"
                                         << "";
    QTest::newRow("not ASCII") << "bcCode128" << QString::fromUtf8("caf\xC3\xA9") << "";
}

void TestReport::barcodes()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, decoded);
    ReportBarcode::Type t;
    // Every type name in the table must be known, including those whose text cannot be encoded.
    QVERIFY(ReportBarcode::typeFromName(type, &t));
    const ReportBarcode code = ReportBarcode::encode(text, t);
    QCOMPARE(code.isNull(), decoded.isEmpty());
    if (code.isNull())
        return;
    int sum = 0;
    for (int w : code.widths())
        sum += w;
    // The widths are bar and space runs in modules, and together they must cover the whole symbol.
    QCOMPARE(sum, code.moduleCount());
    QCOMPARE(code.widths().size() % 2, 1); // starts and ends with a bar
    const int module = 3;
    // 3 px per module, with 20 quiet modules on each side; a 100-module code gives an image 420 px
    // wide and 80 px tall.
    QImage img(code.moduleCount() * module + 40 * module, 80, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        // The bars run from y = 10 to 70, starting after the left quiet zone.
        p.fillPath(code.path(QRectF(20 * module, 10, code.moduleCount() * module, 60)), Qt::black);
    }
    QTemporaryDir dir;
    QVERIFY(img.save(dir.path() + "/bar.png"));
    // Exactly one code must be read back from the image.
    QCOMPARE(imageCodes(dir.path() + "/bar.png"), QStringList{decoded});
}

// --- layout -----------------------------------------------------------------------------------

void TestReport::layout_data()
{
    QTest::addColumn<QString>("edits"); // Object.Attribute=Value;...
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("expected");
    // With no rows the header, data and footer bands are all left out. With three rows the page is
    // full after the data, so the footer moves to a new page that starts with the page header and
    // its child.
    QTest::newRow("no rows") << "" << 0 << "T PH C S PF";
    QTest::newRow("one row") << "" << 1 << "T PH C H D F S PF";
    QTest::newRow("footer moves") << "" << 3 << "T PH C H D D D PF | PH C F S PF";
    // These rows show that three data bands fit on a page of this fixture.
    QTest::newRow("seven rows") << "" << 7 << "T PH C H D D D PF | PH C D D D PF | PH C D F S PF";
    QTest::newRow("header reprinted")
        << "Header1.ReprintOnNewPage=True" << 7 << "T PH C H D D D PF | PH C H D D D PF | PH C H D F S PF";
    QTest::newRow("new page per row")
        << "MasterData1.StartNewPage=True" << 2 << "T PH C H D PF | PH C D F S PF";
    // The child band follows its page header, so both are missing from the first page.
    QTest::newRow("no header on first page")
        << "PageHeader1.PrintOnFirstPage=False" << 4 << "T H D D D PF | PH C D F S PF";
    QTest::newRow("no footer on last page")
        << "PageFooter1.PrintOnLastPage=False" << 3 << "T PH C H D D D PF | PH C F S";
    QTest::newRow("header before title") << "Page1.TitleBeforeHeader=False" << 1 << "PH C T H D F S PF";
    QTest::newRow("endless page") << "Page1.EndlessHeight=True" << 7 << "T PH C H D D D D D D D F S PF";
    QTest::newRow("hidden band") << "Child1.Visible=False" << 1 << "T PH H D F S PF";
    // A master band with no data set prints RowCount times, whatever the row count; bound to
    // another data set it prints no rows at all.
    QTest::newRow("rows without data set")
        << "MasterData1.DataSet=;MasterData1.DataSetName=;MasterData1.RowCount=2" << 0
        << "T PH C H D D F S PF";
    QTest::newRow("other data set") << "MasterData1.DataSet=lain;MasterData1.DataSetName=lain" << 3
                                    << "T PH C S PF";
    // Taller paper takes all 25 rows on one page.
    QTest::newRow("tall first page") << "Page1.PaperHeight=5000" << 25
                                     << "T PH C H D D D D D D D D D D D D D D D D D D D D D D D D D F S PF";
}

void TestReport::layout()
{
    QFETCH(QString, edits);
    QFETCH(int, rowCount);
    QFETCH(QString, expected);
    ReportTemplate tpl = ReportTemplate::load(fixture("all_elements.FR3"));
    // Each edit is "Object.Attribute=Value". The attribute name lies between the first dot and
    // "=", and the value is everything after the first "=", so it may be empty, as in "DataSet=".
    for (const QString &edit : edits.split(';', Qt::SkipEmptyParts)) {
        const QString target = edit.section('.', 0, 0);
        const QString attr = edit.section('.', 1).section('=', 0, 0);
        ReportNode *node = tpl.root().findObject(target);
        QVERIFY2(node, qPrintable(target));
        node->setAttribute(attr, edit.section('=', 1));
    }
    // Built only after the edits, so it lays out the edited node tree.
    const ReportRenderer renderer(tpl);
    const QList<ReportLaidPage> pages = renderer.layout(rowCount);
    QStringList got;
    for (const ReportLaidPage &p : pages) {
        QStringList codes;
        double previousBottom = 0;
        // Checks every placed band. None may start above the end of the one before, none may end
        // below the fixture's 10 mm bottom margin, and the page footer must sit right on that
        // margin.
        for (const ReportPlacedBand &b : p.bands) {
            const ReportBandDef &band = renderer.pageDefs().at(p.pageDef).bands.at(b.band);
            codes << bandCode(band.name);
            QVERIFY2(b.top >= previousBottom - 0.001, "bands overlap");
            previousBottom = b.top + band.height;
            QVERIFY2(previousBottom <= p.sizeMm.height() * reportPixelsPerMm - 10 * reportPixelsPerMm + 0.01,
                     "band below the bottom margin");
            // For a bound master band, line counts from 1 and row from 0.
            if (band.kind == ReportBandKind::MasterData && !band.dataSet.isEmpty())
                QCOMPARE(b.row, b.line - 1);
            if (band.kind == ReportBandKind::PageFooter) // at the foot of the page
                QVERIFY(qAbs(b.top + band.height - (p.sizeMm.height() - 10) * reportPixelsPerMm) < 0.01);
        }
        got << codes.join(' ');
    }
    QCOMPARE(got.join(" | "), expected);
    // The page count must agree with the layout without painting anything.
    QCOMPARE(renderer.pageCount(rowCount), pages.size());
}

// --- painting ---------------------------------------------------------------------------------

void TestReport::renderAllElements()
{
    QTemporaryDir dir;
    // Setting KEEP_PDF writes the PDF to that path instead, so it can be inspected after the run.
    const QString pdf =
        qEnvironmentVariableIsSet("KEEP_PDF") ? qEnvironmentVariable("KEEP_PDF") : dir.path() + "/semua.pdf";
    ReportRenderer renderer(ReportTemplate::load(fixture("all_elements.FR3")));
    // Fixes the clock so the title's [Date] reads 17/08/2024.
    renderer.setNow(QDateTime(QDate(2024, 8, 17), QTime(10, 0)));
    QCOMPARE(renderer.renderToPdf(rows(3), pdf), 2);
    QCOMPARE(pdfPageSizes(pdf).size(), 2);
    // The PDF writer keeps page sizes in whole points.
    QVERIFY(qAbs(pdfPageSizes(pdf).first().width() - 210 / 25.4 * 72) < 0.6);

    const QList<PdfWord> words = pdfWords(pdf);
    // The first occurrence (row 1 is painted first).
    auto one = [&words](const QString &text, int page) {
        const QList<PdfWord> hits = findWords(words, text, page);
        if (hits.isEmpty())
            qWarning("%s not on page %d", qPrintable(text), page);
        return hits.value(0);
    };
    // The fixture's 10 mm margin in template pixels, about 37.8 px.
    const double margin = 10 * reportPixelsPerMm;
    // The top of the first data band: 37.8 + 106 ≈ 143.8 px, or about 107.8 pt.
    const double bandTop = margin + 40 + 24 + 20 + 22; // title, page header, child, header

    // Left-aligned field after literal text: NOP of row 1 at its memo's place (plus the gaps).
    QCOMPARE(findWords(words, "NOP:", 1).size(), 3);
    const PdfWord nop = findWords(words, "NOP:", 1).first();
    // Memo left 10 px plus gap 2 px after the margin: about 49.8 px, or 37.3 pt. The y check
    // allows more because the word box starts at the font's top.
    QVERIFY2(qAbs(nop.xMin - (margin + 10 + 2) * pt) < 1.5, qPrintable(QString::number(nop.xMin)));
    QVERIFY2(qAbs(nop.yMin - (bandTop + 10 + 1) * pt) < 2.5, qPrintable(QString::number(nop.yMin)));
    QVERIFY(qAbs(one("35.19.010.001.001.0001.0", 1).yMin - nop.yMin) < 0.5);
    // Row 2 one band lower.
    const PdfWord nop2 = one("35.19.010.001.001.0002.0", 1);
    // The data band is 300 px high, so each row is 225 pt lower than the last.
    QVERIFY(qAbs(nop2.yMin - nop.yMin - 300 * pt) < 0.5);
    // Right-aligned text ends at the memo's right edge less the gap.
    const PdfWord santoso = one("SANTOSO", 1);
    // The memo starts at 320 px and is 350 px wide; the text must end 2 px before its right edge.
    QVERIFY2(qAbs(santoso.xMax - (margin + 320 + 350 - 2) * pt) < 1.5,
             qPrintable(QString::number(santoso.xMax)));
    // DataField value raw, not the memo's Text.
    QVERIFY(!one("125.001", 1).text.isEmpty());
    // The memo's Text property holds this word, and it must not be painted anywhere.
    QVERIFY(findWords(words, "dipakai").isEmpty());
    // Display format, right-aligned.
    const PdfWord amount = one("1.234.567,89", 1);
    QVERIFY(qAbs(amount.xMax - (margin + 420 - 2) * pt) < 1.5);
    // Centred both ways.
    const PdfWord centre = one("TENGAH", 1);
    // The midpoint of the word must match the memo's centre, at x 540 px and y 65 px into the
    // band.
    QVERIFY(qAbs((centre.xMin + centre.xMax) / 2 - (margin + 540) * pt) < 1.5);
    QVERIFY(qAbs((centre.yMin + centre.yMax) / 2 - (bandTop + 65) * pt) < 2.5);
    // Word wrap inside 200 px: the words of BIL_PBB run over several lines.
    const QList<PdfWord> wrapped = findWords(words, "SERATUS", 1);
    const PdfWord panjang = findWords(words, "PANJANG", 1).value(0);
    QVERIFY(wrapped.size() == 3 && panjang.yMin > wrapped.first().yMin + 20 * pt);
    QVERIFY(panjang.xMax < (margin + 10 + 200) * pt);
    // No wrap: one line, clipped at the memo.
    QVERIFY(findWords(words, "TIDAKDILIPAT", 1).size() == 3);
    // Two lines from CR LF.
    const PdfWord satu = one("SATU", 1);
    // Any "DUA" counts if it starts at the same x as "SATU" and lies one line lower, between 10
    // and 20 pt down.
    bool below = false;
    for (const PdfWord &dua : findWords(words, "DUA", 1))
        below |= qAbs(dua.xMin - satu.xMin) < 0.5 && dua.yMin > satu.yMin + 10 * pt &&
                 dua.yMin < satu.yMin + 20 * pt;
    QVERIFY(below);
    // Unsupported expression painted as written.
    QVERIFY(pdfText(pdf, 1).contains("[IIF(<frxDBDataset1.\"PBB\">='0','NOL','ADA')]"));
    // System expressions, title, header, child, footers, summary.
    QVERIFY(pdfText(pdf, 1).contains("LAPORAN UJI 17/08/2024"));
    // The total page count is known on page 1, before page 2 is laid out.
    QVERIFY(pdfText(pdf, 1).contains("Halaman 1 dari 2"));
    QVERIFY(pdfText(pdf, 2).contains("Halaman 2 dari 2"));
    // The line number on page 1 comes from the third and last row there.
    QVERIFY(pdfText(pdf, 1).contains("Baris 3"));
    QVERIFY(!one("KEPALA", 2).text.isEmpty());
    QVERIFY(!one("AKHIR", 2).text.isEmpty());
    QVERIFY(!one("RINGKASAN", 2).text.isEmpty());
    // The summary follows the footer band, which is 22 px (16.5 pt) high.
    QVERIFY(qAbs(one("RINGKASAN", 2).yMin - one("AKHIR", 2).yMin - 22 * pt) < 0.5);
    // The title appears only on the first page.
    QVERIFY(findWords(words, "LAPORAN", 2).isEmpty());
    const PdfWord foot = one("KAKI", 2);
    // The page footer band starts 24 px above the bottom margin, and its text sits 2 px and 1 px
    // further down.
    QVERIFY(qAbs(foot.yMin - ((297 - 10) * reportPixelsPerMm - 24 + 2 + 1) * pt) < 2.5);

    // The QR codes: the data field of every row, and the text one with its expression.
    QStringList codes{row(1)["QR2CODE"].toString(),     row(2)["QR2CODE"].toString(),
                      row(3)["QR2CODE"].toString(),     "TETAP-35.19.010.001.001.0001.0",
                      "TETAP-35.19.010.001.001.0002.0", "TETAP-35.19.010.001.001.0003.0"};
    // Sorted before the comparison, so pdfQrCodes must list page 1's six symbols in the same
    // sorted order.
    codes.sort();
    QCOMPARE(pdfQrCodes(pdf, 1), codes);
    QVERIFY(pdfQrCodes(pdf, 2).isEmpty());
    // The summary's barcode shows the last row, with its text under the bars.
    QCOMPARE(pdfCodes(pdf, 2), QStringList{"CODE-128:01000100100013"});
    // The code's text is also painted under the bars, so pdftotext finds it.
    QVERIFY(!one("01000100100013", 2).text.isEmpty());
    // The picture is in the file once per row.
    const QString images = QString::fromUtf8(runTool("pdfimages", {"-list", "-f", "1", "-l", "1", pdf}));
    QVERIFY2(images.count(" 8     8 ") == 3, qPrintable(images));

    // Warnings from the last render; every row there had every field, so no missing-field warning
    // may appear.
    QStringList warnings = renderer.warnings();
    QVERIFY(warnings.contains("Objek tidak didukung: Rich1 (TfrxRichView)"));
    QVERIFY(!warnings.join('\n').contains("Field tidak ada"));
    // A row with only NOP lacks QR2CODE, and this render must warn about it. The page count is not
    // checked here.
    renderer.renderToPdf({QVariantMap{{"NOP", "1"}}}, pdf);
    QVERIFY(renderer.warnings().contains("Field tidak ada di data: QR2CODE"));
}

void TestReport::setSize()
{
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/panjang.pdf";
    ReportTemplate tpl = ReportTemplate::load(fixture("all_elements.FR3"));
    // For 25 rows the default row height must give 5000 mm.
    QCOMPARE(reportSetSizeHeight(reportDefaultRowHeightMm, 25), 5000.0);
    tpl.setFirstPageHeight(reportSetSizeHeight(reportDefaultRowHeightMm, 25));
    QCOMPARE(tpl.firstPageHeight(), 5000.0);
    // Setting the first page's height also sets its PaperSize attribute to "256".
    QCOMPARE(tpl.pageNodes().first()->attribute("PaperSize"), QString("256"));
    ReportRenderer renderer(tpl);
    QCOMPARE(renderer.renderToPdf(rows(25), pdf), 1);
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    QCOMPARE(sizes.size(), 1);
    // 5000 mm, in the whole points the PDF writer keeps.
    QVERIFY2(qAbs(sizes.first().height() - 5000 / 25.4 * 72) < 0.6,
             qPrintable(QString::number(sizes.first().height())));
    QVERIFY(qAbs(sizes.first().width() - 210 / 25.4 * 72) < 0.6);
    // The last row still lands on the single page.
    QVERIFY(pdfText(pdf).contains("35.19.010.001.001.00025.0"));
    QVERIFY(pdfText(pdf).contains("Halaman 1 dari 1"));

    // Without "Set Size" the template's own height stays.
    ReportRenderer plain(ReportTemplate::load(fixture("all_elements.FR3")));
    QCOMPARE(plain.renderToPdf(rows(1), pdf), 1);
    QVERIFY(qAbs(pdfPageSizes(pdf).first().height() - 297 / 25.4 * 72) < 0.6);

    ReportTemplate empty;
    // A template with no page cannot take a page height, so the call must throw.
    QVERIFY_THROWS_EXCEPTION(Error, empty.setFirstPageHeight(5000));
}

void TestReport::printer()
{
    // The printer path (full page, the template's paper) through a printer writing PDF.
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/printer.pdf";
    // This fixture has two pages on different paper, 165×202 mm and 210×140 mm, and the printer
    // must give each PDF page its page's own size.
    ReportTemplate tpl = ReportTemplate::load(fixture("unknown_elements.FR3"));
    ReportRenderer renderer(tpl);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QCOMPARE(renderer.print(rows(2), printer), 2);
    const QList<QSizeF> sizes = pdfPageSizes(pdf);
    QCOMPARE(sizes.size(), 2);
    QVERIFY(qAbs(sizes.at(0).width() - 165 / 25.4 * 72) < 0.6 &&
            qAbs(sizes.at(0).height() - 202 / 25.4 * 72) < 0.6);
    QVERIFY(qAbs(sizes.at(1).width() - 210 / 25.4 * 72) < 0.6 &&
            qAbs(sizes.at(1).height() - 140 / 25.4 * 72) < 0.6);
    // Same places as on the PDF writer: the origin is the paper's corner, not the printable area.
    const PdfWord nop = findWords(pdfWords(pdf), "NOP", 1).value(0);
    // This page's margin is 5 mm; the memo offset and gaps are the same 10 + 2 px and 10 + 1 px as
    // in renderAllElements.
    QVERIFY(qAbs(nop.xMin - (5 * reportPixelsPerMm + 10 + 2) * pt) < 1.5);
    QVERIFY(qAbs(nop.yMin - (5 * reportPixelsPerMm + 10 + 1) * pt) < 2.5);

    const QString missing = "Printer Yang Tidak Ada";
    // Checked first, so the error case cannot be spoiled by a printer that really has this name.
    QVERIFY(!QPrinterInfo::availablePrinterNames().contains(missing));
    try {
        renderer.printTo(rows(1), missing);
        QFAIL("no error");
    } catch (const Error &e) {
        QCOMPARE(e.message(), "Printer tidak ditemukan: " + missing);
    }
}

void TestReport::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("all elements") << fixture("all_elements.FR3");
    QTest::newRow("unknown elements") << fixture("unknown_elements.FR3");
}

// Loads a fixture, saves it and compares the saved file with the original by canonicalXml.
void TestReport::roundTrip()
{
    QFETCH(QString, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    const ReportTemplate tpl = ReportTemplate::load(path);
    QTemporaryDir dir;
    const QString saved = dir.path() + "/saved.FR3";
    tpl.save(saved);
    QFile g(saved);
    QVERIFY(g.open(QIODevice::ReadOnly));
    const QByteArray written = g.readAll();
    QCOMPARE(canonicalXml(written), canonicalXml(original));
    // Reading the saved file must give a node tree equivalent to the one that was saved.
    QVERIFY(ReportTemplate::load(saved).root().equivalent(tpl.root()));
    // Saving again gives the same bytes.
    QCOMPARE(ReportTemplate::load(saved).toXml(), written);
}

void TestReport::editedTemplateSavesOnlyTheChange()
{
    ReportTemplate tpl = ReportTemplate::load(fixture("all_elements.FR3"));
    tpl.setFirstPageHeight(5000);
    // The unedited fixture is read afresh, so the comparison does not depend on tpl.
    const QStringList before = canonicalXml(ReportTemplate::load(fixture("all_elements.FR3")).toXml());
    const QStringList after = canonicalXml(tpl.toXml());
    // Equal counts mean no entry was added or removed, so the entries can be compared pairwise by
    // index.
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    for (int i = 0; i < before.size(); ++i)
        if (before.at(i) != after.at(i))
            changed << after.at(i);
    // Only one entry may differ, and it must carry both the new height and the PaperSize it
    // brings.
    QCOMPARE(changed.size(), 1);
    QVERIFY(changed.first().contains("|PaperHeight=5000|"));
    QVERIFY(changed.first().contains("|PaperSize=256|"));
    // The file writes numbers with commas: the new value follows it.
    QCOMPARE(tpl.decimalSeparator(), QChar(','));
    // 1234.5 must be written with the file's comma, as "1234,5".
    tpl.setFirstPageHeight(1234.5);
    QCOMPARE(tpl.pageNodes().first()->attribute("PaperHeight"), QString("1234,5"));
}

void TestReport::unknownElementsStillRender()
{
    const ReportTemplate tpl = ReportTemplate::load(fixture("unknown_elements.FR3"));
    ReportRenderer renderer(tpl);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/lain.pdf";
    // Unsupported objects, bands, scripts and barcode types are left out with a warning, while the
    // rest of both pages still renders.
    QCOMPARE(renderer.renderToPdf(rows(2), pdf), 2); // the report page and the dot-matrix page
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains("NOP 35.19.010.001.001.0001.0"), qPrintable(text));
    QVERIFY(text.contains("NOP 35.19.010.001.001.0002.0"));
    QVERIFY(text.contains("TETAP DI HALAMAN"));
    QVERIFY(text.contains("DOT MATRIX"));
    // Two symbols with fixed content, plus one per row from the data field, sorted like the list
    // pdfQrCodes returns.
    QStringList codes{"HEX-DATA", "HEX-DATA", row(1)["QR2CODE"].toString(), row(2)["QR2CODE"].toString()};
    codes.sort();
    QCOMPARE(pdfQrCodes(pdf), codes);
    const QStringList warnings = renderer.warnings();
    QVERIFY2(warnings.contains("Objek tidak didukung: Gauge1 (TfrxGaugeView)"),
             qPrintable(warnings.join('\n')));
    QVERIFY(warnings.contains("Band tidak didukung: GroupHeader1 (TfrxGroupHeader)"));
    QVERIFY(warnings.contains("Skrip laporan tidak dijalankan"));
    QVERIFY(warnings.contains("Skrip tidak dijalankan: mNop.OnBeforePrint = mNopOnBeforePrint"));
    QVERIFY(warnings.contains("Jenis barcode tidak didukung: Pdf1 (bcCodePDF417)"));
}

void TestReport::nodeEditing()
{
    // Names are given by a Name attribute; b2 sits inside c1, one level below the root.
    ReportNode root =
        ReportNode::fromXml("<A x=\"1\" y=\"2,5\"><B Name=\"b1\"/><C Name=\"c1\"><B Name=\"b2\"/></C></A>");
    QCOMPARE(root.number("y"), 2.5);
    // A missing attribute must give the default passed in.
    QVERIFY(root.boolean("missing", true));
    root.setAttribute("x", "9");
    // Overwriting an attribute keeps its place in the order; it is not moved to the end.
    QCOMPARE(root.attributes().first().name, QString("x")); // place kept
    root.setNumber("z", 1.0 / 3, ',');
    // Numbers are written with the given separator and six decimals: 1/3 becomes "0,333333".
    QCOMPARE(root.attribute("z"), QString("0,333333"));
    root.setBoolean("w", false);
    QCOMPARE(root.attribute("w"), QString("False"));
    // removeAttribute returns true here because the attribute existed.
    QVERIFY(root.removeAttribute("w") && !root.hasAttribute("w"));
    ReportNode *b2 = root.findObject("b2");
    // findObject searches nested children too, and each child's parent points at its own node.
    QVERIFY(b2 && b2->parent() == root.findObject("c1"));
    // A copy is deep: its nodes are new, and their parent pointers point into the copy, not into
    // root.
    ReportNode copy = root;
    QVERIFY(copy.equivalent(root));
    QVERIFY(copy.findObject("b2") != b2 && copy.findObject("b2")->parent() == copy.findObject("c1"));
    // insertChild returns the inserted node, which sits at the given index.
    ReportNode *d = root.insertChild(1, ReportNode("D"));
    QCOMPARE(root.indexOf(d), 1);
    QVERIFY(!copy.equivalent(root));
    // takeChild removes the node and returns it by value, which makes the tree equivalent to the
    // copy again.
    const ReportNode taken = root.takeChild(1);
    QCOMPARE(taken.name(), QString("D"));
    QVERIFY(copy.equivalent(root));
    // The text holds markup characters, quotes, CR LF and a tab.
    root.setAttribute("t", "a<b>&\"c\"\r\n\td");
    const ReportNode back = ReportNode::fromXml(root.toXml());
    QCOMPARE(back.attribute("t"), QString("a<b>&\"c\"\r\n\td"));
    // All of them are written as numeric character references. XML readers turn a literal CR, LF
    // or tab in an attribute into a space, so that text would not survive reading back.
    QVERIFY(root.toXml().contains("t=\"a&#60;b&#62;&#38;&#34;c&#34;&#13;&#10;&#9;d\""));
    // Namespace declarations and prefixed names survive.
    const ReportNode ns = ReportNode::fromXml("<r:A xmlns:r=\"urn:x\" r:b=\"1\"><r:C/></r:A>");
    QCOMPARE(ns.name(), QString("r:A"));
    QCOMPARE(ns.attribute("xmlns:r"), QString("urn:x"));
    QCOMPARE(canonicalXml(ns.toXml()), canonicalXml("<r:A xmlns:r=\"urn:x\" r:b=\"1\"><r:C/></r:A>"));
    // Old files in a single-byte code page.
    const ReportNode latin = ReportNode::fromXml("<A T=\"Rp \xB1 caf\xE9\"/>");
    QCOMPARE(latin.attribute("T"), QString::fromUtf8("Rp \xC2\xB1 caf\xC3\xA9"));
}

// Creates the application object and runs every slot of TestReport. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestReport)
#include "test_report.moc"
