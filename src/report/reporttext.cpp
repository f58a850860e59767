/*
 * Turns print-row values into memo text: plain conversion through the AppLocale singleton, display
 * formats (numeric "%" specs and pictures, date pictures, boolean pairs), and memo texts compiled
 * into parts. ReportText::parse splits a text into literal runs and delimited expressions,
 * compileExpression sorts each expression into a known kind or keeps it as unsupported source, and
 * evaluate walks the parts against a ReportTextContext. Fields are found with findField, and each
 * value goes through ReportDisplayFormat::apply, which falls back to reportValueText whenever a
 * format does not fit the value. Separators, date formats and date parsing come from AppLocale at
 * call time.
 */
#include "reporttext.h"

#include "applocale.h"
#include "numericvariant.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace pbb {

// --- values -----------------------------------------------------------------------------------

namespace {

// Tries an exact key first, then scans for a case-insensitive match; with keys "NOP" and "nop" an
// exact request gets its own key, otherwise the first in the map's sorted key order wins. The
// pointer refers into the row and is only valid while the row is unchanged.
const QVariant *findField(const QVariantMap &row, const QString &field)
{
    auto it = row.constFind(field);
    if (it != row.constEnd())
        return &it.value();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return &i.value();
    return nullptr;
}

// A value as a number when it is one: numbers, or texts that are plain numbers with the
// configured decimal separator (grouped texts such as "1.234.567" are not: they are already
// formatted).
bool numericValue(const QVariant &v, double *out)
{
    if (isNumericVariant(v)) {
        *out = v.toDouble();
        return true;
    }
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString t = v.toString().trimmed();
    // Whole integers are accepted whatever the separator: "-1234" gives -1234.
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    if (whole.match(t).hasMatch()) {
        bool ok = false;
        *out = t.toDouble(&ok);
        return ok;
    }
    // Built per call because the separator is configured at run time. With ",", "12,5" becomes
    // "12.5" and reads as 12.5; "1.234.567" matches neither pattern and is rejected.
    const QChar dec = AppLocale::instance().decimalSeparator();
    const QRegularExpression fraction(
        QStringLiteral("^-?\\d+%1\\d+$").arg(QRegularExpression::escape(QString(dec))));
    if (fraction.match(t).hasMatch()) {
        QString c = t;
        c.replace(dec, QLatin1Char('.'));
        bool ok = false;
        *out = c.toDouble(&ok);
        return ok;
    }
    return false;
}

// Dates become midnight datetimes; texts are read with the configured date format.
bool dateValue(const QVariant &v, QDateTime *out)
{
    if (v.typeId() == QMetaType::QDateTime) {
        *out = v.toDateTime();
        return out->isValid();
    }
    if (v.typeId() == QMetaType::QDate) {
        *out = QDateTime(v.toDate(), QTime(0, 0));
        return v.toDate().isValid();
    }
    if (v.typeId() == QMetaType::QString) {
        const QDate d = AppLocale::instance().parseDate(v.toString().trimmed());
        if (d.isValid()) {
            *out = QDateTime(d, QTime(0, 0));
            return true;
        }
    }
    return false;
}

// Puts the separator before every digit whose count of remaining digits is a multiple of three:
// "1234567" (n = 7) gets one at i = 1 and i = 4, giving "1.234.567". Expects bare digits without a
// sign.
QString groupDigits(const QString &digits, QChar thousand)
{
    if (thousand.isNull())
        return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += thousand;
        out += digits.at(i);
    }
    return out;
}

// Fixed-point text of |value| split into whole digits and decimals.
void fixedParts(double value, int decimals, QString *whole, QString *fraction)
{
    // Works on the absolute value, so callers add any minus. -3.456 with 2 decimals gives "3.46":
    // whole "3", fraction "46"; with 0 decimals there is no dot and the fraction is empty.
    const QString s = QString::number(std::fabs(value), 'f', decimals);
    const int dot = int(s.indexOf(QLatin1Char('.')));
    *whole = dot < 0 ? s : s.left(dot);
    *fraction = dot < 0 ? QString() : s.mid(dot + 1);
}

QString formatPercent(const QString &fmt, double value, QChar dec, QChar thousand)
{
    // Only the first spec is replaced and the text around it is kept. "%2.2n" with 1234.5, decimal
    // "," and thousands "." gives "1.234,50"; the width 2 is shorter than the body, so no padding.
    static const QRegularExpression spec(QStringLiteral("%(-?)(\\d*)(?:\\.(\\d*))?([dDfFnNmMgGeEsS])"));
    const auto m = spec.match(fmt);
    if (!m.hasMatch())
        return fmt;
    const bool leftJustify = !m.captured(1).isEmpty();
    const int width = m.captured(2).toInt();
    const bool hasPrec = m.capturedStart(3) >= 0;
    const int prec = m.captured(3).toInt();
    const QChar type = m.captured(4).at(0).toLower();
    QString body;
    QString whole, fraction;
    switch (type.unicode()) {
    case 'd': {
        // Rounds the magnitude; a precision pads with zeros, so "%.5d" with 42 gives "00042".
        QString digits = QString::number(std::llround(std::fabs(value)));
        if (hasPrec)
            digits = digits.rightJustified(prec, QLatin1Char('0'));
        body = digits;
        break;
    }
    case 'f':
    case 'n':
    case 'm':
        // Two decimals unless a precision is given; only n and m group the whole digits.
        fixedParts(value, hasPrec ? prec : 2, &whole, &fraction);
        body = type == QLatin1Char('f') ? whole : groupDigits(whole, thousand);
        if (!fraction.isEmpty())
            body += dec + fraction;
        break;
    case 'e':
        // The precision counts significant digits, so one digit fewer follows the point.
        body = QString::number(std::fabs(value), 'E', hasPrec ? qMax(prec - 1, 0) : 14);
        body.replace(QLatin1Char('.'), dec);
        break;
    case 's':
    case 'g':
    default:
        body = QString::number(std::fabs(value), 'g', hasPrec && prec > 0 ? prec : 15);
        body.replace(QLatin1Char('.'), dec);
        break;
    }
    // The minus appears only when a non-zero digit is shown, so -0.001 with "%.2f" prints "0.00".
    if (value < 0 && body.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        body.prepend(QLatin1Char('-'));
    // Padding is spaces, applied after the sign is added.
    if (body.size() < width)
        body = leftJustify ? body.leftJustified(width) : body.rightJustified(width);
    return fmt.left(m.capturedStart(0)) + body + fmt.mid(m.capturedEnd(0));
}

QString formatPicture(const QString &pictureIn, double value, QChar dec, QChar thousand)
{
    // Sections are positive;negative;zero. A non-empty negative section is taken for values below
    // zero and the zero section only for a value exactly 0.
    const QStringList sections = pictureIn.split(QLatin1Char(';'));
    QString picture = sections.value(0);
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        picture = sections.at(1);
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        picture = sections.at(2);
    }
    // Split into prefix literal, number pattern and suffix literal.
    QString prefix, pattern, suffix;
    // Quoted text is literal; the first run of 0 # . , is the pattern, and once it ends everything
    // goes to the suffix. "Rp #,##0.00" gives prefix "Rp " and pattern "#,##0.00".
    bool inQuote = false;
    QChar quote;
    int stage = 0; // 0 prefix, 1 pattern, 2 suffix
    for (int i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                (stage == 0 ? prefix : suffix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quote = c;
            if (stage == 1)
                stage = 2;
            continue;
        }
        const bool formatChar =
            c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
        if (formatChar && stage < 2) {
            stage = 1;
            pattern += c;
        } else {
            if (stage == 1)
                stage = 2;
            (stage == 0 ? prefix : suffix) += c;
        }
    }
    // For "#,##0.00": grouping on, minInt 1, minDec 2, maxDec 2.
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QString decPattern = dot < 0 ? QString() : pattern.mid(dot + 1);
    const bool grouping = intPattern.contains(QLatin1Char(','));
    const int minInt = int(intPattern.count(QLatin1Char('0')));
    const int minDec = int(decPattern.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPattern.count(QLatin1Char('#')));

    QString whole, fraction;
    // Rounds to the most decimals allowed, then trims trailing zeros down to the required count:
    // "0.0#" with 1.5 gives "50", trimmed to "5", so "1.5".
    fixedParts(value, maxDec, &whole, &fraction);
    while (fraction.size() > minDec && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // Without a required integer digit a zero whole part disappears: "#.00" with 0.5 gives a bare
    // decimal separator then "50".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    whole = whole.rightJustified(minInt, QLatin1Char('0'));
    QString body = grouping ? groupDigits(whole, thousand) : whole;
    if (!fraction.isEmpty())
        body += dec + fraction;
    // A pattern that shows nothing, such as "#" for 0, still prints "0".
    if (body.isEmpty())
        body = QStringLiteral("0");
    const bool showsNonZero = body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The minus sign goes before everything, literal prefix included.
    const QString sign = value < 0 && !negativeSection && showsNonZero ? QStringLiteral("-") : QString();
    return sign + prefix + body + suffix;
}

QString formatDateTimePicture(const QString &fmt, const QDateTime &dt)
{
    // Day and month names are always Indonesian, whatever the configured locale.
    static const QLocale names(QLocale::Indonesian, QLocale::Indonesia);
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = int(fmt.size());
    while (i < n) {
        const QChar c = fmt.at(i);
        // A quoted run is copied without its quotes; an unclosed quote takes the rest of the
        // format.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(fmt.indexOf(c, i + 1));
            out += fmt.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Writes "am" or "pm" only; hours are not turned to a 12-hour clock.
        if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += dt.time().hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const QChar l = c.toLower();
        // Counts how often the same letter repeats, ignoring case: "dddd" is one run of 4.
        int run = 1;
        while (i + run < n && fmt.at(i + run).toLower() == l)
            ++run;
        const QDate d = dt.date();
        const QTime t = dt.time();
        auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
        switch (l.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += two(d.day());
            else if (run == 3)
                out += names.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += names.dayName(d.dayOfWeek());
            else
                out += AppLocale::instance().formatDate(d);
            lastWasHour = false;
            break;
        case 'm':
            // m right after an h means minutes. Only letters reset lastWasHour, so in "hh:mm" the
            // colon keeps it set and "mm" prints minutes.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : two(t.minute());
            } else if (run == 1)
                out += QString::number(d.month());
            else if (run == 2)
                out += two(d.month());
            else if (run == 3)
                out += names.monthName(d.month(), QLocale::ShortFormat);
            else
                out += names.monthName(d.month());
            lastWasHour = false;
            break;
        case 'y':
            // One or two y give the year modulo 100 ("2024" gives "24"); three or more give the
            // full year.
            out += run <= 2 ? two(d.year() % 100) : QString::number(d.year());
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(t.hour()) : two(t.hour());
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(t.minute()) : two(t.minute());
            lastWasHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(t.second()) : two(t.second());
            lastWasHour = false;
            break;
        case 'z':
            // "zzz" pads milliseconds to three digits; shorter runs print them bare.
            out += run >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0'))
                            : QString::number(t.msec());
            break;
        case '/':
            // Each "/" becomes the configured date separator.
            out += QString(AppLocale::instance().dateSeparator()).repeated(run);
            break;
        default:
            // Other characters are copied as they stand, a whole run at once.
            out += fmt.mid(i, run);
            break;
        }
        i += run;
    }
    return out;
}

} // namespace

QString reportValueText(const QVariant &value)
{
    // Missing or null values show as empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QDate:
        return AppLocale::instance().formatDate(value.toDate());
    case QMetaType::QDateTime:
        return AppLocale::instance().formatDateTime(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        break;
    }
    // Numbers use the configured plain format; other types fall back to QVariant's own text.
    if (isNumericVariant(value))
        return AppLocale::instance().plainNumber(value.toDouble());
    return value.toString();
}

QString reportFieldText(const QVariantMap &row, const QString &field)
{
    const QVariant *v = findField(row, field);
    return v ? reportValueText(*v) : QString();
}

bool reportHasField(const QVariantMap &row, const QString &field)
{
    return findField(row, field) != nullptr;
}

QString ReportDisplayFormat::apply(const QVariant &value) const
{
    // A text kind or an empty format string means plain conversion.
    if (isNull())
        return reportValueText(value);
    // Separators set on the format override the configured ones.
    const QChar dec = decimalSeparator.isNull() ? AppLocale::instance().decimalSeparator() : decimalSeparator;
    const QChar thousand =
        thousandSeparator.isNull() ? AppLocale::instance().thousandSeparator() : thousandSeparator;
    switch (kind) {
    case Kind::Numeric: {
        double v = 0;
        // A value that is not a number, like a name, drops to plain text at the end.
        if (!numericValue(value, &v))
            break;
        // Any "%" in the format chooses the "%" notation; otherwise it is a picture.
        return formatStr.contains(QLatin1Char('%')) ? formatPercent(formatStr, v, dec, thousand)
                                                    : formatPicture(formatStr, v, dec, thousand);
    }
    case Kind::DateTime: {
        QDateTime dt;
        if (!dateValue(value, &dt))
            break;
        return formatDateTimePicture(formatStr, dt);
    }
    case Kind::Boolean: {
        // "Tidak,Ya" shows "Tidak" for false and "Ya" for true; any other count of commas gives
        // plain text.
        const QStringList pair = formatStr.split(QLatin1Char(','));
        if (pair.size() != 2)
            break;
        bool truth = false;
        // Truth comes from a bool, a non-zero number, or the text True/False in any case; other
        // texts show unchanged.
        if (value.typeId() == QMetaType::Bool)
            truth = value.toBool();
        else {
            double v = 0;
            if (numericValue(value, &v))
                truth = v != 0;
            else {
                const QString t = value.toString().trimmed();
                if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 &&
                    t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
                    break;
                truth = t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
            }
        }
        return pair.at(truth ? 1 : 0);
    }
    case Kind::Text:
        break;
    }
    return reportValueText(value);
}

// --- compiled texts ---------------------------------------------------------------------------

ReportText::Part ReportText::compileExpression(const QString &inner, const QString &source)
{
    // One pair of angle brackets is removed only when each appears once: "<Page#>" becomes
    // "Page#", but "<a>+<b>" is kept whole.
    QString e = inner.trimmed();
    if (e.size() >= 2 && e.startsWith(QLatin1Char('<')) && e.endsWith(QLatin1Char('>')) &&
        e.count(QLatin1Char('<')) == 1 && e.count(QLatin1Char('>')) == 1)
        e = e.mid(1, e.size() - 2).trimmed();

    Part p;
    auto is = [&e](const char *word) { return e.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    if (is("Page#") || is("Page"))
        p.kind = Part::Kind::Page;
    else if (is("TotalPages#") || is("TotalPages"))
        p.kind = Part::Kind::TotalPages;
    else if (is("Line#") || is("Line"))
        p.kind = Part::Kind::Line;
    else if (is("Date"))
        p.kind = Part::Kind::Date;
    else if (is("Time"))
        p.kind = Part::Kind::Time;
    else {
        // Matches dataset."Field"; the data set name is compared ignoring case, and fields of
        // other data sets become unsupported.
        static const QRegularExpression field(
            QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\.\\s*\"([^\"]+)\"$"));
        const auto m = field.match(e);
        if (m.hasMatch() && m.captured(1).compare(reportDataSetName(), Qt::CaseInsensitive) == 0) {
            p.kind = Part::Kind::Field;
            p.text = m.captured(2);
            return p;
        }
        p.kind = Part::Kind::Unsupported;
        // Unsupported parts keep the full source, delimiters included, so they paint as written.
        p.text = source;
        return p;
    }
    return p;
}

ReportText ReportText::parse(const QString &text, const QString &open, const QString &close,
                             bool allowExpressions)
{
    ReportText out;
    out.m_source = text;
    QString literal;
    auto flush = [&]() {
        if (!literal.isEmpty()) {
            out.m_parts.append({Part::Kind::Literal, literal});
            literal.clear();
        }
    };
    // Without expressions or delimiters the whole text is one literal part; an empty text gives no
    // parts.
    if (!allowExpressions || open.isEmpty() || close.isEmpty()) {
        literal = text;
        flush();
        return out;
    }
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (!text.mid(i, open.size()).startsWith(open)) {
            literal += text.at(i++);
            continue;
        }
        // Counts nested delimiters and skips quoted runs, so in "[IIF(a, ']', b)]" the quoted "]"
        // does not close the expression.
        int depth = 1;
        int j = i + int(open.size());
        QChar quote;
        while (j < n) {
            const QChar c = text.at(j);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                ++j;
                continue;
            }
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                ++j;
                continue;
            }
            // Close is tested before open, so equal delimiters close rather than nest.
            if (text.mid(j, close.size()) == close) {
                if (--depth == 0)
                    break;
                j += int(close.size());
                continue;
            }
            if (text.mid(j, open.size()) == open) {
                ++depth;
                j += int(open.size());
                continue;
            }
            ++j;
        }
        // An unclosed expression leaves the rest, its opening delimiter included, as plain text.
        if (j >= n) { // no closing delimiter: the rest is plain text
            literal += text.mid(i);
            break;
        }
        const QString inner = text.mid(i + open.size(), j - i - open.size());
        const QString source = text.mid(i, j + close.size() - i);
        // The pending literal goes in first so parts keep their text order.
        flush();
        out.m_parts.append(compileExpression(inner, source));
        i = j + int(close.size());
    }
    flush();
    return out;
}

ReportText ReportText::field(const QString &fieldName)
{
    ReportText out;
    out.m_parts.append({Part::Kind::Field, fieldName});
    // Builds a bracketed source so the designer view shows the field as an expression.
    out.m_source = QStringLiteral("[%1.\"%2\"]").arg(reportDataSetName(), fieldName);
    return out;
}

QString ReportText::evaluate(const ReportTextContext &ctx, const ReportDisplayFormat &format) const
{
    // The designer view returns the source unchanged, ignoring all parts.
    if (ctx.showSource)
        return m_source;
    QString out;
    for (const Part &p : m_parts) {
        switch (p.kind) {
        case Part::Kind::Literal:
        case Part::Kind::Unsupported:
            out += p.text;
            break;
        case Part::Kind::Field:
            // Outside data bands, or when the row lacks the field, the part adds nothing.
            if (ctx.row) {
                const QVariant *v = findField(*ctx.row, p.text);
                if (v)
                    out += format.apply(*v);
            }
            break;
        case Part::Kind::Page:
            // Page, page count and line numbers are integers, so numeric formats apply to them.
            out += format.apply(ctx.page);
            break;
        case Part::Kind::TotalPages:
            out += format.apply(ctx.totalPages);
            break;
        case Part::Kind::Line:
            out += format.apply(ctx.line);
            break;
        case Part::Kind::Date:
            // Without a format, Date shows the configured date and Time the long time format; with
            // one, the whole datetime is formatted.
            out += format.isNull() ? AppLocale::instance().formatDate(ctx.now.date()) : format.apply(ctx.now);
            break;
        case Part::Kind::Time:
            out += format.isNull() ? ctx.now.time().toString(AppLocale::longTimeFormat())
                                   : format.apply(ctx.now);
            break;
        }
    }
    return out;
}

// Lists unsupported sources in text order, duplicates kept.
QStringList ReportText::unsupported() const
{
    QStringList out;
    for (const Part &p : m_parts)
        if (p.kind == Part::Kind::Unsupported)
            out << p.text;
    return out;
}

// Field names in order of appearance, repeated when used more than once.
QStringList ReportText::fields() const
{
    QStringList out;
    for (const Part &p : m_parts)
        if (p.kind == Part::Kind::Field)
            out << p.text;
    return out;
}

// True as soon as any TotalPages part is found.
bool ReportText::usesTotalPages() const
{
    for (const Part &p : m_parts)
        if (p.kind == Part::Kind::TotalPages)
            return true;
    return false;
}

} // namespace pbb
