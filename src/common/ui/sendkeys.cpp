/*
 * Turns a string of one-byte key codes into synchronous Qt key events that imitate a Windows
 * keyboard. SendKeys reads each code, keeps Shift, Ctrl and Alt state in a process-wide HeldKeys,
 * and builds a KeyStroke through modifierStroke, virtualKeyStroke, characterStroke or the
 * navigation and function-key ranges. post then delivers the stroke to whatever widget has the
 * focus at that moment. virtualKey and scanCodeOf map the other way, from a Qt event to a
 * virtual-key number and from that number to the scan code post stamps on each event.
 */
#include "sendkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace pbb {

namespace {

// Modifiers held by codes 250/252/254 and the one mark that any of them sets. The mark is
// cleared by any up code, even one for another modifier: that is how the keystroke sender has
// always behaved, and callers pair their codes anyway.
struct HeldKeys
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool mark = false;

    Qt::KeyboardModifiers modifiers() const
    {
        Qt::KeyboardModifiers m;
        if (shift)
            m |= Qt::ShiftModifier;
        if (ctrl)
            m |= Qt::ControlModifier;
        if (alt)
            m |= Qt::AltModifier;
        return m;
    }
};

// A function-local static, so the held modifiers persist between SendKeys calls: a Shift pressed
// with 250 in one call still applies to the keys of the next.
HeldKeys &held()
{
    static HeldKeys keys;
    return keys;
}

constexpr int VkShift = 16;
constexpr int VkControl = 17;
constexpr int VkMenu = 18;
constexpr int ShiftScanCode = 42;

struct KeyStroke
{
    int key = Qt::Key_unknown;
    int vk = 0;
    Qt::KeyboardModifiers extra; // keypad keys
    QString text;
};

QWidget *destination(QWidget *target)
{
    if (target) {
        QWidget *focus = target->window()->focusWidget();
        return focus ? focus : target;
    }
    return QApplication::focusWidget();
}

void post(QWidget *target, QEvent::Type type, const KeyStroke &k, Qt::KeyboardModifiers modifiers)
{
    // The destination is looked up again for every event, so after a Tab the next press already
    // goes to the newly focused field.
    QWidget *w = destination(target);
    if (!w)
        return;
    // The native modifiers carry only the held state, while extra adds Qt::KeypadModifier to the
    // Qt modifiers so keypad keys stay distinguishable from the main row.
    QKeyEvent event(type, k.key, modifiers | k.extra, quint32(scanCodeOf(k.vk)), quint32(k.vk),
                    quint32(modifiers), k.text);
    // sendEvent returns only after the receiver has handled the event, so a focus change it causes
    // is in place before the next code is read.
    QCoreApplication::sendEvent(w, &event);
}

void press(QWidget *target, const KeyStroke &k, Qt::KeyboardModifiers modifiers)
{
    post(target, QEvent::KeyPress, k, modifiers);
    post(target, QEvent::KeyRelease, k, modifiers);
}

KeyStroke modifierStroke(int vk)
{
    KeyStroke k;
    k.vk = vk;
    k.key = vk == VkShift ? Qt::Key_Shift : vk == VkControl ? Qt::Key_Control : Qt::Key_Alt;
    return k;
}

// The virtual keys 0..109 other than letters and digits: the key each names, whether it is a
// keypad key, and the text a US keyboard types for it (none for keys that type nothing).
struct NamedKey
{
    int vk;
    int key;
    const char *text = nullptr;
    bool keypad = false;
};

constexpr NamedKey kNamedKeys[] = {
    {8, Qt::Key_Backspace, "\b"},
    {9, Qt::Key_Tab, "\t"},
    {12, Qt::Key_Clear},
    {13, Qt::Key_Return, "\r"},
    {16, Qt::Key_Shift},
    {17, Qt::Key_Control},
    {18, Qt::Key_Alt},
    {19, Qt::Key_Pause},
    {20, Qt::Key_CapsLock},
    {27, Qt::Key_Escape, "\x1b"},
    {32, Qt::Key_Space, " "},
    {33, Qt::Key_PageUp},
    {34, Qt::Key_PageDown},
    {35, Qt::Key_End},
    {36, Qt::Key_Home},
    {37, Qt::Key_Left},
    {38, Qt::Key_Up},
    {39, Qt::Key_Right},
    {40, Qt::Key_Down},
    {41, Qt::Key_Select},
    {42, Qt::Key_Print},
    {43, Qt::Key_Execute},
    {44, Qt::Key_SysReq},
    {45, Qt::Key_Insert},
    {46, Qt::Key_Delete},
    {47, Qt::Key_Help},
    {91, Qt::Key_Meta},
    {92, Qt::Key_Meta},
    {93, Qt::Key_Menu},
    {95, Qt::Key_Sleep},
    {106, Qt::Key_Asterisk, "*", true},
    {107, Qt::Key_Plus, "+", true},
    {108, Qt::Key_Comma, nullptr, true},
    {109, Qt::Key_Minus, "-", true},
};

// A virtual key 0..109 as the key it names, with the text a US keyboard types for it.
KeyStroke virtualKeyStroke(int vk, const HeldKeys &h)
{
    KeyStroke k;
    k.vk = vk;
    // With Ctrl or Alt held a key types nothing: Ctrl with 65 is sent as Key_A without text, as a
    // real Ctrl+A would be.
    const bool typing = !h.ctrl && !h.alt;
    if (vk >= 'A' && vk <= 'Z') {
        k.key = vk;
        if (typing)
            k.text = QChar(h.shift ? vk : vk + ('a' - 'A'));
        return k;
    }
    if (vk >= '0' && vk <= '9') {
        static const char shifted[] = ")!@#$%^&*(";
        k.key = vk;
        // Example: vk 49 types '1', or with Shift held shifted[1], which is '!'.
        if (typing)
            k.text = QChar(h.shift ? shifted[vk - '0'] : vk);
        return k;
    }
    // Example: vk 99 becomes Key_3 with the keypad modifier and types '3'.
    if (vk >= 96 && vk <= 105) {
        k.key = Qt::Key_0 + (vk - 96);
        k.extra = Qt::KeypadModifier;
        if (typing)
            k.text = QChar('0' + (vk - 96));
        return k;
    }
    // Numbers found in no branch and not in the table, such as 10 or 94, leave key as Key_unknown
    // with no text, but their events are still sent.
    for (const NamedKey &n : kNamedKeys) {
        if (n.vk != vk)
            continue;
        k.key = n.key;
        if (n.keypad)
            k.extra = Qt::KeypadModifier;
        // Enter and Tab type their character even with Ctrl or Alt held.
        if (n.text && (typing || vk == 13 || vk == 9))
            k.text = QString::fromLatin1(n.text);
        break;
    }
    return k;
}

// A character 110..227 as the key that types it on a US layout; `needsShift` tells whether
// that key is typed with Shift.
KeyStroke characterStroke(int code, bool *needsShift)
{
    static const QString shiftedSymbols = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    const QChar c(code);
    KeyStroke k;
    *needsShift = c.isUpper() || shiftedSymbols.contains(c);
    if (code == 127) {
        k.key = Qt::Key_Delete;
        k.vk = 46;
        return k;
    }
    if (code < 160 && code > 126)
        return k; // control characters type nothing
    const QChar upper = c.toUpper();
    // The key is the upper-case form when that stays within Latin-1, so 'q' (113) gives key 81,
    // Qt's code for Q.
    k.key = upper.unicode() <= 0xff ? upper.unicode() : code;
    // Only 'n'..'z' get a virtual key (their capital); other characters are sent with vk 0 and
    // therefore scan code 0.
    if (code >= 'n' && code <= 'z')
        k.vk = code - ('a' - 'A');
    k.text = QString(c);
    return k;
}

} // namespace

// Each number becomes one character, and SendKeys reads only its low byte, so values must stay
// within 0..255 to mean the same code.
QString keyCodes(std::initializer_list<int> codes)
{
    QString s;
    for (int c : codes)
        s += QChar(c);
    return s;
}

void SendKeys(const QString &codes, QWidget *target)
{
    HeldKeys &h = held();
    for (const QChar ch : codes) {
        // Only the low byte counts, so a character above 255 acts as the code in its last eight
        // bits.
        const int code = ch.unicode() & 0xff;
        if (code >= KeyCode::ShiftDown) {
            // Example: 252 and 253 fall in the Ctrl branch, 254 and 255 in the Alt branch; even
            // codes press and odd codes release.
            const int vk = code <= KeyCode::ShiftUp ? VkShift : code <= KeyCode::CtrlUp ? VkControl : VkMenu;
            const bool down = (code % 2) == 0;
            bool &flag = vk == VkShift ? h.shift : vk == VkControl ? h.ctrl : h.alt;
            // A modifier's own event carries the state before it (Qt reports it toggled).
            post(target, down ? QEvent::KeyPress : QEvent::KeyRelease, modifierStroke(vk), h.modifiers());
            flag = down;
            h.mark = down;
            continue;
        }
        if (code >= 240) {
            static const int nav[] = {Qt::Key_Home,   Qt::Key_End,   Qt::Key_Up,     Qt::Key_Down,
                                      Qt::Key_Left,   Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                                      Qt::Key_Insert, Qt::Key_Delete};
            static const int navVk[] = {36, 35, 38, 40, 37, 39, 33, 34, 45, 46};
            KeyStroke k;
            // Example: code 243 is index 3, Key_Down with virtual key 40.
            k.key = nav[code - 240];
            k.vk = navVk[code - 240];
            press(target, k, h.modifiers());
            continue;
        }
        if (code >= 228) {
            KeyStroke k;
            k.key = Qt::Key_F1 + (code - 228);
            // Example: code 228 is F1 with virtual key 112, and code 239 is F12 with 123.
            k.vk = code - 116;
            press(target, k, h.modifiers());
            continue;
        }
        if (code >= 110) {
            bool needsShift = false;
            const KeyStroke k = characterStroke(code, &needsShift);
            // The Shift press and release around the character leave HeldKeys untouched, so the
            // held state afterwards is what it was before; the release reports Shift as still
            // held, as a modifier's own event does.
            if (needsShift && !h.mark) {
                const KeyStroke shift = modifierStroke(VkShift);
                post(target, QEvent::KeyPress, shift, h.modifiers());
                press(target, k, h.modifiers() | Qt::ShiftModifier);
                post(target, QEvent::KeyRelease, shift, h.modifiers() | Qt::ShiftModifier);
            } else {
                press(target, k, h.modifiers());
            }
            continue;
        }
        // Everything below 110 is a virtual key, typed according to the modifiers held at this
        // point.
        press(target, virtualKeyStroke(code, h), h.modifiers());
    }
}

int virtualKey(const QKeyEvent *event)
{
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Clear:
        return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Pause:
        return 19;
    case Qt::Key_CapsLock:
        return 20;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // The symbol keys count only from the numeric pad, so a main-row '+' gives 0 while the keypad
    // '+' gives 107.
    case Qt::Key_Asterisk:
        return keypad ? 106 : 0;
    case Qt::Key_Plus:
        return keypad ? 107 : 0;
    case Qt::Key_Minus:
        return keypad ? 109 : 0;
    case Qt::Key_Period:
        return keypad ? 110 : 0;
    case Qt::Key_Slash:
        return keypad ? 111 : 0;
    default:
        return 0;
    }
}

int scanCodeOf(int vk)
{
    static const char letters[] =
        "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16"
        "\x2f\x11\x2d\x15\x2c"; // A..Z
    static const int keypadDigits[] = {82, 79, 80, 81, 75, 76, 77, 71, 72, 73};
    if (vk >= 'A' && vk <= 'Z')
        return letters[vk - 'A'];
    // Example: vk '5' (53) gives 6; '0' follows '9' with 11.
    if (vk >= '1' && vk <= '9')
        return 2 + (vk - '1');
    if (vk == '0')
        return 11;
    if (vk >= 96 && vk <= 105)
        return keypadDigits[vk - 96];
    // F1..F10 (112..121) run consecutively from 59; F11 and F12 are listed in the switch.
    if (vk >= 112 && vk <= 121)
        return 59 + (vk - 112);
    switch (vk) {
    case 8:
        return 14;
    case 9:
        return 15;
    case 13:
        return 28;
    case VkShift:
        return ShiftScanCode;
    case VkControl:
        return 29;
    case VkMenu:
        return 56;
    case 20:
        return 58;
    case 27:
        return 1;
    case 32:
        return 57;
    case 33:
        return 73;
    case 34:
        return 81;
    case 35:
        return 79;
    case 36:
        return 71;
    case 37:
        return 75;
    case 38:
        return 72;
    case 39:
        return 77;
    case 40:
        return 80;
    case 45:
        return 82;
    case 46:
        return 83;
    case 106:
        return 55;
    case 107:
        return 78;
    case 109:
        return 74;
    case 122:
        return 87;
    case 123:
        return 88;
    default:
        return 0;
    }
}

} // namespace pbb
