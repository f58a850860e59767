#pragma once

#include <QObject>
#include <initializer_list>

class QWidget;

namespace pbb {

/// The data-entry keyboard convention: in a field, Enter or Down moves to the next control and
/// Up to the previous one, by sending Tab or Shift+Tab through SendKeys. Drop-down lists move
/// on with Enter or Right and back with Left, so that Up and Down still pick their items.
///
/// Install it on each field: `EnterAsTab::install({Edit1, Edit2, CbBuku})`. The filter is owned
/// by the field and consumes the moving keys; every other key reaches the field unchanged.
class EnterAsTab : public QObject
{
    Q_OBJECT
public:
    enum class Keys { Auto, Edit, DropDown };

    /// Installs the convention on `field` (Auto: DropDown for a QComboBox, Edit otherwise).
    static EnterAsTab *install(QWidget *field, Keys keys = Keys::Auto);
    static void install(std::initializer_list<QWidget *> fields);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    EnterAsTab(QWidget *field, Keys keys);
    QWidget *m_field;
    Keys m_keys;
};

} // namespace pbb
