/*
 * Event filter that turns Enter and a pair of kind-specific keys into focus moves. install picks
 * the kind and attaches one filter to the field and to an editable drop-down's line edit.
 * eventFilter answers such a key press by sending Tab or Shift+Tab to the field through SendKeys
 * and swallowing the original key.
 */
#include "enterastab.h"

#include "sendkeys.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace pbb {

EnterAsTab::EnterAsTab(QWidget *field, Keys keys) : QObject(field), m_field(field), m_keys(keys) {}

EnterAsTab *EnterAsTab::install(QWidget *field, Keys keys)
{
    // Auto picks DropDown for any QComboBox and Edit for anything else.
    if (keys == Keys::Auto)
        keys = qobject_cast<QComboBox *>(field) ? Keys::DropDown : Keys::Edit;
    // Parented to the field, the filter is deleted along with it.
    auto *filter = new EnterAsTab(field, keys);
    field->installEventFilter(filter);
    // An editable drop-down types into its own line edit, which sees the keys first.
    if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
    return filter;
}

void EnterAsTab::install(std::initializer_list<QWidget *> fields)
{
    for (QWidget *w : fields)
        install(w);
}

bool EnterAsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Key presses with Ctrl or Alt pass through untouched.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int vk = virtualKey(key);
    const bool dropDown = m_keys == Keys::DropDown;
    // The codes that move forward and back depend on the field's kind.
    const int forward = dropDown ? 39 : 40;
    const int back = dropDown ? 37 : 38;
    if (vk == KeyCode::Enter || vk == forward) {
        SendKeys(keyCodes({KeyCode::Tab}), m_field);
        return true;
    }
    if (vk == back) {
        SendKeys(keyCodes({KeyCode::ShiftDown, KeyCode::Tab, KeyCode::ShiftUp}), m_field);
        return true;
    }
    return false;
}

} // namespace pbb
