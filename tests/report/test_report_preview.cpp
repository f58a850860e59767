// The preview window: pages, navigation, zoom and export, offscreen.

#include "reporttesttools.h"

#include "reportpreview.h"
#include "reportspecimen.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pbb;
using namespace pbb::test;

// QtTest runs these private slots in declaration order. closingAfterSavingSurvives_data supplies
// the rows for the slot of the same name.
class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndNavigation();
    void zoom();
    // The trailing underscore is needed because export is a C++ keyword.
    void export_();
    void closingAfterSavingSurvives_data();
    void closingAfterSavingSurvives();
};

namespace {

// Builds specimen rows numbered 1 to n. For example, n = 3 gives rows 1, 2 and 3, and n <= 0 gives
// an empty list.
ReportRows specimenRows(int n)
{
    ReportRows rows;
    for (int i = 1; i <= n; ++i)
        rows << reportSpecimenRow(i);
    return rows;
}

ReportTemplate billTemplate()
{
    // PBB_SOURCE_DIR is a string literal joined to the path at compile time, so the template is
    // read from the source tree.
    return ReportTemplate::load(QStringLiteral(PBB_SOURCE_DIR "/templates/SPPT_1_A.FR3"));
}

void trigger(QWidget &w, const char *name)
{
    auto *a = w.findChild<QAction *>(QLatin1String(name));
    // On failure, QVERIFY2 records it and returns only from this helper. The calling test keeps
    // running, and its later checks then fail as well.
    QVERIFY2(a, name);
    a->trigger();
}

} // namespace

void TestReportPreview::pagesAndNavigation()
{
    // Three rows must give three pages, shown in both the window's count and the inner
    // QPrintPreviewWidget.
    ReportPreviewWindow w(billTemplate(), specimenRows(3));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QString("Pratinjau Cetak"));
    QCOMPARE(w.pageCount(), 3);
    QCOMPARE(w.findChild<QPrintPreviewWidget *>("pvReport")->pageCount(), 3);
    QCOMPARE(w.currentPage(), 1);
    auto *page = w.findChild<QSpinBox *>("edPage");
    QVERIFY(page);
    // The page box is capped at the page count, so navigation stays within 1..3.
    QCOMPARE(page->maximum(), 3);

    trigger(w, "actNext");
    QCOMPARE(w.currentPage(), 2);
    QCOMPARE(page->value(), 2);
    trigger(w, "actLast");
    QCOMPARE(w.currentPage(), 3);
    trigger(w, "actNext"); // stays on the last page
    QCOMPARE(w.currentPage(), 3);
    trigger(w, "actFirst");
    QCOMPARE(w.currentPage(), 1);
    trigger(w, "actPrevious");
    QCOMPARE(w.currentPage(), 1);
    // Setting the spin box directly moves the window too, so the box and the current page are
    // linked both ways.
    page->setValue(2);
    QCOMPARE(w.currentPage(), 2);
    QCOMPARE(w.warnings(), QStringList());
    // KEEP_SHOT names a file that a screenshot is saved to; when it is unset, nothing is written.
    if (qEnvironmentVariableIsSet("KEEP_SHOT"))
        w.grab().save(qEnvironmentVariable("KEEP_SHOT"));
    // These actions are only checked for presence, not for their effect.
    for (const char *name :
         {"actPrint", "actExportPdf", "actZoomIn", "actZoomOut", "actFitWidth", "actFitPage", "actClose"})
        QVERIFY2(w.findChild<QAction *>(name), name);
    trigger(w, "actClose");
    QVERIFY(!w.isVisible());
}

void TestReportPreview::zoom()
{
    ReportPreviewWindow w(billTemplate(), specimenRows(1));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Zoom is pinned to 1.0 first so the in and out steps below have a known base.
    w.setZoomFactor(1.0);
    QCOMPARE(w.zoomFactor(), 1.0);
    trigger(w, "actZoomIn");
    QVERIFY(w.zoomFactor() > 1.0);
    const qreal in = w.zoomFactor();
    trigger(w, "actZoomOut");
    trigger(w, "actZoomOut");
    // A single zoom-out only has to drop below the zoomed-in value. The second one must take the
    // factor below 100%.
    QVERIFY(w.zoomFactor() < in && w.zoomFactor() < 1.0);
    auto *box = w.findChild<QComboBox *>("cbZoom");
    QVERIFY(box);
    box->lineEdit()->setText("150%");
    // setText does not emit editingFinished, so it is emitted by hand to make the window parse
    // "150%" into factor 1.5.
    emit box->lineEdit()->editingFinished();
    QCOMPARE(w.zoomFactor(), 1.5);
    QCOMPARE(box->currentText(), QString("150%"));
    trigger(w, "actFitPage");
    const qreal page = w.zoomFactor();
    trigger(w, "actFitWidth");
    // The test expects fit-to-page never to zoom further than fit-to-width.
    QVERIFY(w.zoomFactor() >= page);
}

void TestReportPreview::export_()
{
    QTemporaryDir dir;
    const ReportRows rows = specimenRows(2);
    // The window is never shown; exportPdf works on it while hidden.
    ReportPreviewWindow w(billTemplate(), rows);
    const QString pdf = dir.path() + "/pratinjau.pdf";
    // exportPdf returns the number of pages written, 2 for two rows. Page 2 must carry the second
    // row's NOP and its QR link.
    QCOMPARE(w.exportPdf(pdf), 2);
    QCOMPARE(pdfPageSizes(pdf).size(), 2);
    QVERIFY(pdfText(pdf, 2).contains(rows.at(1).value("NOP").toString()));
    QCOMPARE(pdfQrCodes(pdf, 2), QStringList{rows.at(1).value("QR2CODE").toString()});
    // A path into a directory that does not exist makes exportPdf throw Error instead of returning
    // a count.
    QVERIFY_THROWS_EXCEPTION(Error, w.exportPdf(dir.path() + "/tidak/ada/folder.pdf"));
}

void TestReportPreview::closingAfterSavingSurvives_data()
{
    QTest::addColumn<bool>("savePdf");
    QTest::addColumn<bool>("typeZoom");
    QTest::addColumn<bool>("close"); // Tutup before the window goes, else it goes while shown
    QTest::newRow("Simpan PDF, then Tutup") << true << false << true;
    QTest::newRow("Simpan PDF with a zoom typed, then Tutup") << true << true << true;
    QTest::newRow("Simpan PDF, then the window goes") << true << true << false;
    QTest::newRow("focus in the zoom box when the window goes") << false << false << false;
    QTest::newRow("zoom typed when the window goes") << false << true << false;
}

// The preview is shown modally and destroyed when the window that opened it goes on (or with
// that window): its zoom box, losing the focus as it is destroyed, must not reach the
// preview's parts that are already gone.
void TestReportPreview::closingAfterSavingSurvives()
{
    QFETCH(bool, savePdf);
    QFETCH(bool, typeZoom);
    QFETCH(bool, close);
    QTemporaryDir dir;
    const QString pdf = dir.path() + "/disimpan.pdf";
    // Allocated on the heap so the test chooses when it is destroyed. The QPointer turns null only
    // once the window is really gone.
    auto *w = new ReportPreviewWindow(billTemplate(), specimenRows(2));
    QPointer<ReportPreviewWindow> alive(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto *box = w->findChild<QComboBox *>("cbZoom");
    QVERIFY(box);
    // The zoom box keeps focus so that it loses focus during destruction, which is the path under
    // test.
    box->lineEdit()->setFocus();
    QVERIFY(box->lineEdit()->hasFocus());
    if (typeZoom) {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), "80");
    }
    if (savePdf) {
        bool answered = false;
        // The zero-delay timer fires inside the file dialog's modal loop that actExportPdf starts.
        // If the active modal widget is not a QFileDialog, answered stays false and the check
        // below fails.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->selectFile(pdf);
            QMetaObject::invokeMethod(dialog, "accept");
            answered = true;
        });
        trigger(*w, "actExportPdf");
        QVERIFY(answered);
        QCOMPARE(pdfPageSizes(pdf).size(), 2);
        // After the dialog closes, the window is reactivated and the zoom box refocused to rebuild
        // the state that destruction must survive.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        box->lineEdit()->setFocus();
        QVERIFY(box->lineEdit()->hasFocus());
    }
    if (close) {
        trigger(*w, "actClose");
        QVERIFY(!w->isVisible());
    }
    delete w;
    // Pending events are delivered after the delete, so any work queued during destruction runs
    // before the pointer is checked.
    QCoreApplication::processEvents();
    QVERIFY(alive.isNull());
}

QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
