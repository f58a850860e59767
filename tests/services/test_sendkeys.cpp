/*
 * Drives SendKeys, which turns a string of codes into press and release events for a target
 * widget, or for the application's focus widget when none is given, and checks scanCodeOf,
 * virtualKey, keyCodes and EnterAsTab. KeyRecorder logs every event as one short string, so a
 * single list comparison pins both the keys and the order of the modifier presses around them.
 * Tests needing focus show a window first; QTEST_MAIN supplies the QApplication the widgets
 * require.
 */
#include "enterastab.h"
#include "sendkeys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace pbb;

namespace {

/// A focusable widget that writes down every key event it gets.
class KeyRecorder : public QWidget
{
public:
    explicit KeyRecorder(QWidget *parent = nullptr) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    // One entry per event: '+' for press or '-' for release, the key name, then '/' and modifier
    // letters if any, then the text in quotes if any, e.g. +A/S 'A' for a shifted A press.
    QStringList events;
    QList<quint32> scanCodes;

protected:
    void keyPressEvent(QKeyEvent *e) override { record(QLatin1Char('+'), e); }
    void keyReleaseEvent(QKeyEvent *e) override { record(QLatin1Char('-'), e); }

private:
    void record(QChar sign, QKeyEvent *e)
    {
        QString mods;
        if (e->modifiers() & Qt::ShiftModifier)
            mods += QLatin1Char('S');
        if (e->modifiers() & Qt::ControlModifier)
            mods += QLatin1Char('C');
        if (e->modifiers() & Qt::AltModifier)
            mods += QLatin1Char('A');
        if (e->modifiers() & Qt::KeypadModifier)
            mods += QLatin1Char('K');
        QString name;
        // Modifier keys get fixed names; every other key uses QKeySequence's portable text, which
        // gives names like PgUp, Ins and Return.
        switch (e->key()) {
        case Qt::Key_Shift:
            name = QStringLiteral("Shift");
            break;
        case Qt::Key_Control:
            name = QStringLiteral("Ctrl");
            break;
        case Qt::Key_Alt:
            name = QStringLiteral("Alt");
            break;
        default:
            name = QKeySequence(e->key()).toString(QKeySequence::PortableText);
        }
        // Tab and carriage return are written as \t and \r so the expected strings can show them,
        // as in the Enter row.
        QString text = e->text();
        text.replace(QLatin1Char('\t'), QStringLiteral("\\t"))
            .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        events << sign + name + (mods.isEmpty() ? QString() : QLatin1Char('/') + mods) +
                      (text.isEmpty() ? QString() : QStringLiteral(" '") + text + QLatin1Char('\''));
        scanCodes << e->nativeScanCode();
    }
};

// Turns each integer into one QChar, so {250, 65, 251} becomes a three-character string whose
// codes SendKeys interprets.
QString codes(const QList<int> &list)
{
    QString s;
    for (int c : list)
        s += QChar(c);
    return s;
}

} // namespace

class TestSendKeys : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists the codes fed to SendKeys and every event the recorder must log. As the rows
    // show, 65 acts as the virtual key A and types lower-case 'a', 110 is the character 'n', 97 is
    // the numeric-pad 1, and 250/251, 252/253 and 254/255 press and release Shift, Ctrl and Alt.
    void events_data()
    {
        QTest::addColumn<QList<int>>("input");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Enter") << QList<int>{13} << QStringList{"+Return '\\r'", "-Return '\\r'"};
        QTest::newRow("virtual key A types a") << QList<int>{65} << QStringList{"+A 'a'", "-A 'a'"};
        QTest::newRow("digit") << QList<int>{55} << QStringList{"+7 '7'", "-7 '7'"};
        QTest::newRow("numeric pad 1") << QList<int>{97} << QStringList{"+1/K '1'", "-1/K '1'"};
        QTest::newRow("held Shift makes A upper case")
            << QList<int>{250, 65, 251} << QStringList{"+Shift/S", "+A/S 'A'", "-A/S 'A'", "-Shift"};
        QTest::newRow("character n") << QList<int>{110} << QStringList{"+N 'n'", "-N 'n'"};
        // An upper-case character such as 0xC0 (À) or a shifted symbol like '{' is wrapped in an
        // automatic Shift press and release.
        QTest::newRow("upper-case letter gets Shift")
            << QList<int>{0xC0}
            << QStringList{"+Shift/S", QString::fromUtf8("+À/S 'À'"), QString::fromUtf8("-À/S 'À'"),
                           "-Shift"};
        QTest::newRow("shifted symbol gets Shift")
            << QList<int>{'{'} << QStringList{"+Shift/S", "+{/S '{'", "-{/S '{'", "-Shift"};
        // With Shift already held by 250, the À gets no second Shift press.
        QTest::newRow("held Shift suppresses the automatic one")
            << QList<int>{250, 0xC0, 251}
            << QStringList{"+Shift/S", QString::fromUtf8("+À/S 'À'"), QString::fromUtf8("-À/S 'À'"),
                           "-Shift"};
        QTest::newRow("held Ctrl suppresses the automatic Shift")
            << QList<int>{252, '{', 253} << QStringList{"+Ctrl/C", "+{/C '{'", "-{/C '{'", "-Ctrl"};
        // Any up code clears the one held mark, even while another modifier stays down.
        QTest::newRow("an up code clears the mark")
            << QList<int>{252, 254, 255, '{', 253}
            << QStringList{"+Ctrl/C",   "+Alt/CA",   "-Alt/C",   "+Shift/SC",
                           "+{/SC '{'", "-{/SC '{'", "-Shift/C", "-Ctrl"};
        QTest::newRow("F1 and F12") << QList<int>{228, 239} << QStringList{"+F1", "-F1", "+F12", "-F12"};
        // Codes 240 to 249 give, in order, Home, End, Up, Down, Left, Right, PgUp, PgDown, Ins and
        // Del, each with no text.
        QTest::newRow("navigation keys")
            << QList<int>{240, 241, 242, 243, 244, 245, 246, 247, 248, 249}
            << QStringList{"+Home",   "-Home",   "+End",  "-End",   "+Up",    "-Up",   "+Down",
                           "-Down",   "+Left",   "-Left", "+Right", "-Right", "+PgUp", "-PgUp",
                           "+PgDown", "-PgDown", "+Ins",  "-Ins",   "+Del",   "-Del"};
    }
    void events()
    {
        QFETCH(QList<int>, input);
        QFETCH(QStringList, expected);
        QWidget window;
        auto *recorder = new KeyRecorder(&window);
        window.show();
        recorder->setFocus();
        SendKeys(codes(input), recorder);
        QCOMPARE(recorder->events, expected);
    }

    // Tab (9) logs scan code 15 at both its press and release; the automatic Shift around À then
    // logs 42 at its press and, as the last event, at its release.
    void scanCodes()
    {
        QWidget window;
        auto *recorder = new KeyRecorder(&window);
        window.show();
        recorder->setFocus();
        SendKeys(codes({9, 0xC0}), recorder);
        // Tab, then the automatic Shift with scan code 42 around the character.
        QCOMPARE(recorder->scanCodes.mid(0, 3), (QList<quint32>{15, 15, 42}));
        QCOMPARE(recorder->scanCodes.last(), 42u);
        QCOMPARE(scanCodeOf(13), 28);
        QCOMPARE(scanCodeOf('A'), 30);
    }

    // 'P' is 80, in the same range as 65, which types lower case, so the held Shift (250 … 251) is
    // what makes it upper case; 32 types a blank and 49 the digit 1.
    void typesIntoALineEdit()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        window.show();
        edit->setFocus();
        SendKeys(codes({'n', 'o', 250, 'P', 251, 32, 49}), edit);
        QCOMPARE(edit->text(), QStringLiteral("noP 1"));
    }

    // The window has to be active, hence setActiveWindow and qWaitForWindowActive, before the
    // untargeted SendKeys calls find e1 as the application's focus widget.
    void tabMovesTheFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *e1 = new QLineEdit(&window), *e2 = new QLineEdit(&window), *e3 = new QLineEdit(&window);
        layout->addWidget(e1);
        layout->addWidget(e2);
        layout->addWidget(e3);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        e1->setFocus();
        QCOMPARE(QApplication::focusWidget(), e1);
        // Without a target the keys go to the application's focus widget.
        SendKeys(keyCodes({KeyCode::Tab}));
        QCOMPARE(QApplication::focusWidget(), e2);
        SendKeys(keyCodes({KeyCode::Tab}));
        QCOMPARE(QApplication::focusWidget(), e3);
        SendKeys(keyCodes({KeyCode::ShiftDown, KeyCode::Tab, KeyCode::ShiftUp}));
        QCOMPARE(QApplication::focusWidget(), e2);
        // With e2 passed as target, Shift+Tab moves focus back to e1; from here on the window's
        // focusWidget is checked.
        SendKeys(keyCodes({KeyCode::ShiftDown, KeyCode::Tab, KeyCode::ShiftUp}), e2);
        QCOMPARE(window.focusWidget(), e1);
        // Shift was released: the next Tab goes forward again.
        SendKeys(keyCodes({KeyCode::Tab}), e1);
        QCOMPARE(window.focusWidget(), e2);
    }

    // Return and keypad Enter both give 13; Up, Right and Down give 38, 39 and 40; Q and 5 give
    // their character codes 81 and 53; F3 and F10 give 114 and 121, each 111 plus its number. The
    // keypad modifier turns 5 into 101, and Key_Eacute, with no mapping, gives 0.
    void virtualKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("vk");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 38;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40;
        QTest::newRow("Right") << int(Qt::Key_Right) << 0 << 39;
        QTest::newRow("letter") << int(Qt::Key_Q) << 0 << 81;
        QTest::newRow("digit") << int(Qt::Key_5) << 0 << 53;
        QTest::newRow("pad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101;
        QTest::newRow("F3") << int(Qt::Key_F3) << 0 << 114;
        QTest::newRow("F10") << int(Qt::Key_F10) << 0 << 121;
        QTest::newRow("no key") << int(Qt::Key_Eacute) << 0 << 0;
    }
    void virtualKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, vk);
        QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(virtualKey(&e), vk);
    }

    // Indices refer to the fields list in enterAsTab: edits at 0, 1 and 3, the drop-down at 2. In
    // an edit, Enter and Down move forward, Up moves back, and Left and letters stay; on the
    // drop-down Enter and Right move forward, Left moves back and Down stays to change the
    // selected item.
    void enterAsTab_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("end");
        QTest::newRow("Enter moves on") << 0 << int(Qt::Key_Return) << 1;
        QTest::newRow("keypad Enter moves on") << 0 << int(Qt::Key_Enter) << 1;
        QTest::newRow("Down moves on") << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("Up moves back") << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("Left stays in an edit") << 1 << int(Qt::Key_Left) << 1;
        QTest::newRow("letter stays") << 1 << int(Qt::Key_A) << 1;
        QTest::newRow("drop-down: Enter moves on") << 2 << int(Qt::Key_Return) << 3;
        QTest::newRow("drop-down: Right moves on") << 2 << int(Qt::Key_Right) << 3;
        QTest::newRow("drop-down: Left moves back") << 2 << int(Qt::Key_Left) << 1;
        QTest::newRow("drop-down: Down picks an item") << 2 << int(Qt::Key_Down) << 2;
    }
    void enterAsTab()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, end);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new QComboBox(&window);
        combo->addItems({"STANDARD", "TOWER", "INDIVIDU"});
        QList<QWidget *> fields{new QLineEdit(&window), new QLineEdit(&window), combo,
                                new QLineEdit(&window)};
        // The focus chain follows creation; the fields are meant in list order.
        for (int i = 0; i + 1 < fields.size(); ++i)
            QWidget::setTabOrder(fields[i], fields[i + 1]);
        for (QWidget *w : fields)
            layout->addWidget(w);
        EnterAsTab::install({fields[0], fields[1], fields[2], fields[3]});
        window.show();
        fields[start]->setFocus();
        QCOMPARE(window.focusWidget(), fields[start]);
        // Key_Enter is sent with the keypad modifier, as a numeric-pad Enter arrives.
        QTest::keyClick(fields[start], Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(window.focusWidget(), fields[end]);
        // Only the drop-down Down row ends where it started; there Down must have moved the
        // selection from item 0 to item 1.
        if (start == 2 && end == 2)
            QCOMPARE(combo->currentIndex(), 1);
    }
};

QTEST_MAIN(TestSendKeys)
#include "test_sendkeys.moc"
