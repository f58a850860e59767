#pragma once

#include <QValidator>

namespace pbb {

/// Turns what is typed into upper case, the way the office's fields always show codes and
/// names; optionally only letters A-Z and digits, and at most `maxLength` characters (0: any).
class UpperCaseValidator : public QValidator
{
public:
    explicit UpperCaseValidator(QObject *parent, bool alnumOnly = false, int maxLength = 0)
        : QValidator(parent), m_alnumOnly(alnumOnly), m_maxLength(maxLength)
    {
    }

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        if (m_maxLength > 0 && input.size() > m_maxLength)
            return Invalid;
        if (m_alnumOnly)
            for (const QChar c : input)
                if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
                    return Invalid;
        return Acceptable;
    }

private:
    bool m_alnumOnly;
    int m_maxLength;
};

} // namespace pbb
