/*
 * Turns a column value into a QDate: date or timestamp types directly, text as ISO first, then in
 * the configured short date format.
 */
#include "columndate.h"

#include "applocale.h"

namespace pbb {

QDate columnDate(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (!d.isValid())
        d = AppLocale::instance().parseDate(t);
    return d;
}

} // namespace pbb
