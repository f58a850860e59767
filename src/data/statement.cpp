/*
 * Keeps parameters as an ordered list of name and value; a missing leading colon is added and
 * names match case-insensitively, so bind("id") and bindRaw(":ID") set the same entry.
 */
#include "statement.h"

namespace pbb {

static QString placeholder(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

Statement &Statement::bindRaw(const QString &name, const QVariant &value)
{
    const QString key = placeholder(name);
    // Rebinding a name replaces its value in place, keeping the order of first binding; only a new
    // name is appended.
    for (auto &p : m_params) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return *this;
        }
    }
    m_params.append({key, value});
    return *this;
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    // Only QString values are trimmed; values of every other type are stored as given.
    if (value.typeId() == QMetaType::QString)
        return bindRaw(name, value.toString().trimmed());
    return bindRaw(name, value);
}

QVariant Statement::param(const QString &name) const
{
    const QString key = placeholder(name);
    for (const auto &p : m_params)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    // A name never bound gives an invalid QVariant.
    return {};
}

} // namespace pbb
