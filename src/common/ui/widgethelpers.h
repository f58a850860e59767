#pragma once

#include <QApplication>
#include <QString>

namespace pbb {

/// Gives a new widget its object name (the control name tests and the office's scripts find it
/// by) and hands it back, so a window can name its controls where it makes them.
template <typename W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

/// Keeps the cursor an hourglass for the life of a handler, whatever way it leaves.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace pbb
