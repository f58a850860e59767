#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

namespace pbb {

/// An SQL statement as the lines it is written in, with parameters bound by name.
///
/// Values are never spliced into the text: callers bind them. Texts are trimmed as they are
/// bound, because every text the program sends comes from a cell or a field with stray blanks.
class Statement
{
public:
    Statement() = default;
    Statement(std::initializer_list<QString> lines) : m_lines(lines) {}
    explicit Statement(const QStringList &lines) : m_lines(lines) {}

    Statement &add(const QString &line)
    {
        m_lines << line;
        return *this;
    }
    /// Binds by name (with or without the leading colon). QString values are trimmed.
    Statement &bind(const QString &name, const QVariant &value);
    /// Binds a text exactly as given (no trimming); for the rare value whose blanks matter.
    Statement &bindRaw(const QString &name, const QVariant &value);

    const QStringList &lines() const { return m_lines; }
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    const QList<QPair<QString, QVariant>> &params() const { return m_params; }
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }

private:
    QStringList m_lines;
    QList<QPair<QString, QVariant>> m_params;
};

} // namespace pbb
