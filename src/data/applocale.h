#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace pbb {

/// The process-wide number and date conventions from the settings.
///
/// Every conversion between text and numbers or dates goes through here, so the whole program
/// follows the configured separators; the C library's locale is never used for numbers.
class AppLocale
{
public:
    static AppLocale &instance();

    /// Applies the configured values; each separator takes the first character of its text.
    void configure(const QString &decimalSeparator, const QString &thousandSeparator,
                   const QString &dateSeparator, const QString &shortDateFormat);

    QChar decimalSeparator() const { return m_decimal; }
    QChar thousandSeparator() const { return m_thousand; }
    QChar dateSeparator() const { return m_dateSep; }
    /// The format as written in the settings (for example "dd/MM/yyyy").
    QString shortDateFormat() const { return m_shortDateFormat; }
    static QString shortTimeFormat() { return QStringLiteral("hh:mm"); }
    static QString longTimeFormat() { return QStringLiteral("hh:mm:ss"); }

    QString formatDate(const QDate &date) const;
    QString formatDateTime(const QDateTime &dt) const; // date, blank, long time
    /// Parses a date in the short date format; also accepts one-digit day and month. Invalid on failure.
    QDate parseDate(const QString &text) const;

    /// A number as plain text: at most 15 significant digits, no grouping, no exponent,
    /// trailing zeros cut, the configured decimal separator, -0 as "0".
    QString plainNumber(double value) const;
    /// Parses a number written with the configured decimal separator, with or without the
    /// thousands separator between groups of exactly three digits ("1.000" -> 1000); any other
    /// use of the thousands separator, or a second decimal separator, is no number (ok=false).
    double parseNumber(const QString &text, bool *ok) const;
    /// Fixed decimals with grouping, e.g. 1234567.5 -> "1.234.567,50".
    QString groupedNumber(double value, int decimals) const;

    /// Elapsed milliseconds as "hh:mm:ss".
    static QString elapsedText(qint64 ms);

private:
    AppLocale();
    QChar m_decimal{','};
    QChar m_thousand{'.'};
    QChar m_dateSep{'/'};
    QString m_shortDateFormat{QStringLiteral("dd/MM/yyyy")};
    QString m_qtDateFormat{QStringLiteral("dd/MM/yyyy")};
};

} // namespace pbb
