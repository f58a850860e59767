#pragma once

#include <QString>
#include <initializer_list>

class QKeyEvent;
class QWidget;

namespace pbb {

/// The key codes SendKeys understands, one character each:
///   0..109    the Windows virtual key with that number (9 Tab, 13 Enter, 65..90 letters, ...),
///   110..227  the character itself (upper-case letters and shifted symbols get an automatic Shift),
///   228..239  F1..F12, 240..249 Home, End, Up, Down, Left, Right, Page Up, Page Down, Insert, Delete,
///   250/251   Shift down/up, 252/253 Ctrl down/up, 254/255 Alt down/up.
namespace KeyCode {
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Escape = 27;
constexpr int Home = 240;
constexpr int End = 241;
constexpr int Up = 242;
constexpr int Down = 243;
constexpr int Left = 244;
constexpr int Right = 245;
constexpr int PageUp = 246;
constexpr int PageDown = 247;
constexpr int Insert = 248;
constexpr int Delete = 249;
constexpr int ShiftDown = 250;
constexpr int ShiftUp = 251;
constexpr int CtrlDown = 252;
constexpr int CtrlUp = 253;
constexpr int AltDown = 254;
constexpr int AltUp = 255;
} // namespace KeyCode

/// Builds a SendKeys text from codes: keyCodes({250, 9, 251}).
QString keyCodes(std::initializer_list<int> codes);

/// Sends the key press and release events of every code of `codes`, in order, as if typed.
///
/// Each event goes to the widget that has the focus when it is sent, so a Tab moves the focus
/// and the keys after it reach the next field. With `target` the focus is looked up in the
/// target's window (this also works while that window is not the active one); without it the
/// application's focus widget receives the keys, and nothing happens when there is none.
/// Shift, Ctrl and Alt pressed with codes 250/252/254 stay held, also across calls, until their
/// up code; while any of them is held, characters get no automatic Shift.
void SendKeys(const QString &codes, QWidget *target = nullptr);

/// The Windows virtual-key number of a Qt key event (Enter 13, Up 38, Down 40, F1 112,
/// numeric pad digits 96..105, letters 65..90); 0 for keys without one.
int virtualKey(const QKeyEvent *event);

/// The hardware scan code of a virtual key on a standard keyboard (Tab 15, Shift 42), 0 if unknown.
int scanCodeOf(int virtualKey);

} // namespace pbb
