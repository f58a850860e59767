/*
 * Keeps the program's single set of number and date conventions: decimal, thousands and date
 * separators and a short date format. configure replaces the defaults (comma, period, slash,
 * dd/MM/yyyy) and derives the Qt date format once. The formatting and parsing methods all read
 * these fields, so they follow whatever configure set last.
 */
#include "applocale.h"

#include <algorithm>

#include <QLocale>
#include <cmath>

namespace pbb {

AppLocale &AppLocale::instance()
{
    // A function-local static is built on the first call, and C++ makes that initialisation happen
    // only once, even across threads.
    static AppLocale locale;
    return locale;
}

AppLocale::AppLocale() = default;

static QChar firstOr(const QString &text, QChar fallback)
{
    // An empty setting keeps the default; a longer text gives only its first character.
    return text.isEmpty() ? fallback : text.at(0);
}

// The settings use the notation of the office's old desktop conventions: "m" is the month in a
// date format and "/" the date separator. Qt wants "M" and a literal separator.
static QString toQtDateFormat(const QString &format, QChar dateSep)
{
    // Example: "dd/mm/yyyy" with date separator "-" gives "dd-MM-yyyy". Letters other than m, D
    // and Y are copied as they are.
    QString out;
    for (QChar c : format) {
        if (c == QLatin1Char('m'))
            out += QLatin1Char('M');
        else if (c == QLatin1Char('D'))
            out += QLatin1Char('d');
        else if (c == QLatin1Char('Y'))
            out += QLatin1Char('y');
        else if (c == QLatin1Char('/'))
            out += dateSep;
        else
            out += c;
    }
    return out;
}

void AppLocale::configure(const QString &decimalSeparator, const QString &thousandSeparator,
                          const QString &dateSeparator, const QString &shortDateFormat)
{
    m_decimal = firstOr(decimalSeparator, QLatin1Char(','));
    m_thousand = firstOr(thousandSeparator, QLatin1Char('.'));
    m_dateSep = firstOr(dateSeparator, QLatin1Char('/'));
    // The settings' own notation is kept for shortDateFormat(). Parsing and formatting use the
    // converted copy.
    m_shortDateFormat = shortDateFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : shortDateFormat;
    m_qtDateFormat = toQtDateFormat(m_shortDateFormat, m_dateSep);
}

QString AppLocale::formatDate(const QDate &date) const
{
    return date.toString(m_qtDateFormat);
}

QString AppLocale::formatDateTime(const QDateTime &dt) const
{
    return dt.date().toString(m_qtDateFormat) + QLatin1Char(' ') + dt.time().toString(longTimeFormat());
}

QDate AppLocale::parseDate(const QString &text) const
{
    const QString t = text.trimmed();
    // Empty or blank text gives an invalid date without trying any format.
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, m_qtDateFormat);
    if (d.isValid())
        return d;
    // Staff type 5/3/2021 as readily as 05/03/2021: allow single-digit day and month.
    QString loose = m_qtDateFormat;
    // "dd/MM/yyyy" becomes "d/M/yyyy", which accepts one or two digits for day and month. The
    // strict format is tried first.
    loose.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    d = QDate::fromString(t, loose);
    if (d.isValid())
        return d;
    // A date followed by a time ("05/03/2021 00:00:00") is still that date.
    const int blank = t.indexOf(QLatin1Char(' '));
    // The text is trimmed, so any blank lies after position 0. The left part holds no blank, so
    // the recursion goes at most one level deep.
    if (blank > 0)
        return parseDate(t.left(blank));
    return {};
}

QString AppLocale::plainNumber(double value) const
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // 15 significant digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        // Expand the exponent: fixed notation with enough decimals, then trim.
        const int exp10 = value == 0 ? 0 : int(std::floor(std::log10(std::fabs(value))));
        const int decimals = std::max(0, 14 - exp10);
        s = QString::number(value, 'f', std::min(decimals, 340));
    }
    // Zeros are trimmed only after a decimal point, so "100" keeps its zeros.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0") || s.isEmpty())
        s = QStringLiteral("0");
    // The separator is swapped last, after all the trimming on ".".
    s.replace(QLatin1Char('.'), m_decimal);
    return s;
}

double AppLocale::parseNumber(const QString &text, bool *ok) const
{
    QString t = text.trimmed();
    if (ok)
        *ok = false;
    // When both separators are the same character it is read as the decimal separator only.
    // Example: "1.000.000,5" splits into groups "1", "000", "000" with fraction "5" and reads
    // 1000000.5. "1.25" fails because its last group has two digits.
    if (m_thousand != m_decimal && t.contains(m_thousand)) {
        // Grouped: the separator stands only between groups of exactly three digits before the
        // decimal separator ("1.000", "1.000.000,5"). Read any other way ("1.25", "1.2.3",
        // "1.000,5.0") it would silently lose thousands, so such a text is no number at all.
        static const auto digits = [](QStringView v) {
            return !v.isEmpty() &&
                   std::all_of(v.begin(), v.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        };
        QStringView v(t);
        if (v.startsWith(QLatin1Char('-')) || v.startsWith(QLatin1Char('+')))
            v = v.mid(1);
        const qsizetype point = v.indexOf(m_decimal);
        const QStringView whole = point < 0 ? v : v.left(point);
        const QStringView fraction = point < 0 ? QStringView() : v.mid(point + 1);
        if (point >= 0 && !digits(fraction))
            return 0.0;
        const QList<QStringView> groups = whole.split(m_thousand);
        // The first group has one to three digits, so "1234.567" is rejected.
        if (groups.size() < 2 || groups.first().size() > 3 || !digits(groups.first()))
            return 0.0;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups.at(i).size() != 3 || !digits(groups.at(i)))
                return 0.0;
        t.remove(m_thousand);
    }
    if (m_decimal != QLatin1Char('.'))
        t.replace(m_decimal, QLatin1Char('.'));
    bool good = false;
    // The C locale reads "." whatever the system locale is. A second decimal separator, now a
    // second ".", fails here, and ok stays false.
    const double v = QLocale::c().toDouble(t, &good);
    if (ok)
        *ok = good && !t.isEmpty();
    return good ? v : 0.0;
}

QString AppLocale::groupedNumber(double value, int decimals) const
{
    QString s = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = s.section(QLatin1Char('.'), 0, 0);
    const QString frac = decimals > 0 ? s.section(QLatin1Char('.'), 1, 1) : QString();
    // Example: "1234567" gets a separator at index 4, then at 1, giving "1.234.567".
    for (int i = intPart.size() - 3; i > 0; i -= 3)
        intPart.insert(i, m_thousand);
    QString out = intPart;
    if (decimals > 0)
        out += m_decimal + frac;
    // The sign is shown only when the rounded magnitude is not zero: −0.004 with 2 decimals prints
    // "0,00".
    const bool negative = value < 0 && QString::number(std::fabs(value), 'f', decimals).toDouble() != 0.0;
    return negative ? QLatin1Char('-') + out : out;
}

QString AppLocale::elapsedText(qint64 ms)
{
    // Milliseconds are cut to whole seconds and hours do not wrap: 90061000 ms prints "25:01:01".
    const qint64 secs = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(secs / 3600, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

} // namespace pbb
