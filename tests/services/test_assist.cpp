/*
 * Exercises the two Assist lookup dialogs, TfrmAssistK and TfrmAssistQelm_PBB, mostly against a
 * TestEnv database holding four ASPASS users. Most tests open a list and then drive keys or the
 * mouse from inside the dialog's modal loop through runModal. Afterwards they check the result
 * code, the global LastKey, the current row and values read from the chosen row. Other tests check
 * the fixed layout, the hidden-by-default search box and how each dialog filters typed text.
 */
#include "ibmaster.h"
#include "lookups.h"
#include "sendkeys.h"
#include "testenv.h"
#include "tfrmassist.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace pbb;
using pbb::test::TestEnv;

namespace {

// The tests expect these rows in the list in this order: ADMIN row 0, BUDI row 1, BUNGA row 2,
// CITRA row 3. FNAMA is read back as IDUSER, FNM as NAMA and FNIP as NIP.
void fillUsers(TestEnv &env)
{
    env.local(QStringLiteral(
        "INSERT INTO ASPASS (FNIP, FNAMA, FNM) VALUES ('196501011990031001', 'ADMIN', 'ADMINISTRATOR')"));
    env.local(QStringLiteral(
        "INSERT INTO ASPASS (FNIP, FNAMA, FNM) VALUES ('197002021995032002', 'BUDI', 'BUDI SANTOSO')"));
    env.local(QStringLiteral(
        "INSERT INTO ASPASS (FNIP, FNAMA, FNM) VALUES ('197103031996033003', 'BUNGA', 'BUNGA LESTARI')"));
    env.local(QStringLiteral(
        "INSERT INTO ASPASS (FNIP, FNAMA, FNM) VALUES ('198004041999034004', 'CITRA', 'CITRA DEWI')"));
}

/// Runs `steps` once the dialog's modal loop is running, then returns its result.
int runModal(TfrmAssist &dialog, const std::function<void()> &steps)
{
    // A zero-delay timer tied to the dialog fires only once showList's modal loop is processing
    // events. Capturing by reference is sound because runModal does not return until that loop
    // ends.
    QTimer::singleShot(0, &dialog, [&] {
        steps();
        // A step that did not close the dialog must not hang the test.
        if (dialog.isVisible())
            dialog.done(-1);
    });
    return dialog.showList(QStringLiteral("LISTING TABLE DATA"));
}

} // namespace

class TestAssist : public QObject
{
    Q_OBJECT

private slots:
    void layoutAndEmptyList()
    {
        TestEnv env;
        TfrmAssistK k;
        QCOMPARE(k.windowTitle(), QStringLiteral("Assist"));
        QCOMPARE(k.size(), QSize(394, 373));
        QLineEdit *search = k.findChild<QLineEdit *>(QStringLiteral("Edit1"));
        QLabel *label = k.findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(search && label && k.findChild<QTableView *>(QStringLiteral("DBGrid1")));
        QCOMPARE(label->text(), QStringLiteral("Cari : "));
        // The search box and its caption are hidden until setSearchVisible(true).
        QVERIFY(!search->isVisibleTo(&k) && !label->isVisibleTo(&k));
        k.setSearchVisible(true);
        QVERIFY(search->isVisibleTo(&k) && label->isVisibleTo(&k));

        // The list is opened before any user is inserted, so it is empty and value() on it gives
        // an empty string.
        k.openList(staffList(env.master()));
        QVERIFY(k.listIsEmpty());
        QCOMPARE(k.value(QStringLiteral("NIP")), QString());

        TfrmAssistQelm_PBB q;
        QCOMPARE(q.size(), QSize(588, 373));
    }

    void typingInTheGridSearches()
    {
        TestEnv env;
        fillUsers(env);
        TfrmAssistK k;
        k.setSearchVisible(true);
        k.setSearchField(QStringLiteral("IDUSER"));
        k.openList(staffList(env.master()));
        QCOMPARE(k.listCount(), 4);
        QWidget *focusAfterFirst = nullptr;
        QString searchText;
        int rowAfterTyping = -1;
        const int result = runModal(k, [&] {
            // The first letter pressed on the grid moves focus to the search box and starts its
            // text. The later keys go to whatever has focus. "BUN" matches only BUNGA at row 2,
            // and Return accepts the dialog with LastKey 13.
            QTest::keyClick(k.grid(), Qt::Key_B);
            focusAfterFirst = k.focusWidget();
            QTest::keyClick(k.focusWidget(), Qt::Key_U);
            QTest::keyClick(k.focusWidget(), Qt::Key_N);
            searchText = k.searchBox()->text();
            rowAfterTyping = k.currentRow();
            QTest::keyClick(k.focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(focusAfterFirst, k.searchBox());
        QCOMPARE(searchText, QStringLiteral("BUN"));
        QCOMPARE(rowAfterTyping, 2);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(LastKey, QChar(13));
        QCOMPARE(k.value(QStringLiteral("NAMA")), QStringLiteral("BUNGA LESTARI"));
        QCOMPARE(k.value(QStringLiteral("NIP")), QStringLiteral("197103031996033003"));
    }

    void twoLettersFindTheFirstMatch()
    {
        TestEnv env;
        fillUsers(env);
        TfrmAssistK k;
        k.setSearchVisible(true);
        k.setSearchField(QStringLiteral("IDUSER"));
        k.openList(staffList(env.master()));
        int row = -1;
        runModal(k, [&] {
            // Lowercase "bu" still finds BUDI, because K upper-cases typed text. The first match
            // wins over BUNGA.
            QTest::keyClicks(k.grid(), QStringLiteral("b"));
            QTest::keyClicks(k.focusWidget(), QStringLiteral("u"));
            row = k.currentRow();
            QTest::keyClick(k.focusWidget(), Qt::Key_Escape);
        });
        QCOMPARE(row, 1); // BUDI comes before BUNGA
        QCOMPARE(LastKey, QChar(27));
    }

    void escapeLeavesWithoutAChoice()
    {
        TestEnv env;
        fillUsers(env);
        TfrmAssistK k;
        k.openList(staffList(env.master()));
        const int result = runModal(k, [&] { QTest::keyClick(k.grid(), Qt::Key_Escape); });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(LastKey, QChar(27));
    }

    void doubleClickChooses()
    {
        TestEnv env;
        fillUsers(env);
        TfrmAssistK k;
        k.openList(staffList(env.master()));
        // LastKey is cleared so that the check below proves the double click set it, not an
        // earlier test.
        LastKey = QChar();
        const int result = runModal(k, [&] {
            // Row 3 holds CITRA. A valid rect shows that the row is laid out where the mouse can
            // reach it.
            const QRect cell = k.grid()->visualRect(k.grid()->model()->index(3, 0));
            QVERIFY(cell.isValid());
            // A double click is press, release, press, double click, release.
            QTest::mouseClick(k.grid()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(k.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(LastKey, QChar(13));
        QCOMPARE(k.value(QStringLiteral("IDUSER")), QStringLiteral("CITRA"));
    }

    void arrowsInTheSearchBoxMoveTheList()
    {
        TestEnv env;
        fillUsers(env);
        TfrmAssistK k;
        k.setSearchVisible(true);
        k.setSearchField(QStringLiteral("IDUSER"));
        k.openList(staffList(env.master()));
        QList<int> rows;
        QWidget *focus = nullptr;
        runModal(k, [&] {
            // Focus is put back on the search box before each key because Down moves focus to the
            // grid. Starting at row 0, the keys Down, Down, Up give rows 1, 2, 1.
            k.searchBox()->setFocus();
            QTest::keyClick(k.searchBox(), Qt::Key_Down);
            rows << k.currentRow();
            focus = k.focusWidget();
            k.searchBox()->setFocus();
            QTest::keyClick(k.searchBox(), Qt::Key_Down);
            rows << k.currentRow();
            k.searchBox()->setFocus();
            QTest::keyClick(k.searchBox(), Qt::Key_Up);
            rows << k.currentRow();
            // Rejecting closes the dialog here, so runModal's fallback done(-1) is not reached.
            k.reject();
        });
        QCOMPARE(focus, k.grid());
        QCOMPARE(rows, (QList<int>{1, 2, 1}));
    }

    void searchBoxes_data()
    {
        QTest::addColumn<bool>("qelm");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // K only upper-cases. Qelm also drops anything but letters and digits, so "a-b c.1"
        // becomes "ABC1", and it keeps at most 15 characters.
        QTest::newRow("K: upper case") << false << "budi s."
                                       << "BUDI S.";
        QTest::newRow("Qelm: upper case") << true << "abc123"
                                          << "ABC123";
        QTest::newRow("Qelm: letters and digits only") << true << "a-b c.1"
                                                       << "ABC1";
        QTest::newRow("Qelm: at most 15") << true << "1234567890abcdefgh"
                                          << "1234567890ABCDE";
    }
    void searchBoxes()
    {
        QFETCH(bool, qelm);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        // The dialogs are never shown; key clicks go straight to the search box widget.
        std::unique_ptr<TfrmAssist> d;
        if (qelm)
            d = std::make_unique<TfrmAssistQelm_PBB>();
        else
            d = std::make_unique<TfrmAssistK>();
        d->setSearchVisible(true);
        QTest::keyClicks(d->searchBox(), typed);
        QCOMPARE(d->searchBox()->text(), text);
    }

    void searchWithoutTheFieldUsesTheFirstColumn()
    {
        Rows codes;
        codes.setColumns({QStringLiteral("KODE")});
        codes.append({QStringLiteral("010")});
        codes.append({QStringLiteral("020")});
        TfrmAssistQelm_PBB q;
        q.setSearchVisible(true);
        // The search field NAMA is not a column of the list, so searching falls back to the first
        // column, KODE. "02" therefore finds 020.
        q.setSearchField(QStringLiteral("NAMA"));
        q.openList(codes);
        q.searchBox()->setText(QStringLiteral("02"));
        QCOMPARE(q.value(QStringLiteral("KODE")), QStringLiteral("020"));
        // No match keeps the current row.
        q.searchBox()->setText(QStringLiteral("9"));
        QCOMPARE(q.value(QStringLiteral("KODE")), QStringLiteral("020"));
    }
};

QTEST_MAIN(TestAssist)
#include "test_assist.moc"
