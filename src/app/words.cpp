/*
 * Spells rupiah amounts and dates in Indonesian words. AmountToWords rounds the amount to cents
 * and formats it as fixed-point text, then takes off the sign. It pads the whole rupiah to twelve
 * digits and cuts them into four groups of three, each non-zero group spelled by GroupToWords and
 * followed by its scale word. The cents are spelled as a three-digit group with a leading zero.
 */
#include "words.h"

#include <cmath>

namespace pbb {

namespace {

const char *const kDigitWords[] = {"",     "Satu", "Dua",   "Tiga",    "Empat",
                                   "Lima", "Enam", "Tujuh", "Delapan", "Sembilan"};

const char *const kTeenWords[] = {
    "",           "Sebelas",    "Dua Belas",   "Tiga Belas",    "Empat Belas",
    "Lima Belas", "Enam Belas", "Tujuh Belas", "Delapan Belas", "Sembilan Belas"};

const char *const kMonthNames[] = {"Januari", "Pebruari", "Maret",     "April",   "Mei",      "Juni",
                                   "Juli",    "Agustus",  "September", "Oktober", "Nopember", "Desember"};

// A character that is not a decimal digit counts as 0, which keeps every index into kDigitWords
// and kTeenWords within 0..9 and maps to the empty word.
int digitOf(QChar c)
{
    const int d = c.digitValue();
    return d >= 0 && d <= 9 ? d : 0;
}

QString digitWord(QChar c)
{
    return QLatin1String(kDigitWords[digitOf(c)]);
}

} // namespace

QString GroupToWords(const QString &threeDigits)
{
    if (threeDigits.size() < 3)
        return {};
    const QChar h = threeDigits.at(0), t = threeDigits.at(1), u = threeDigits.at(2);

    QString hundreds, tens, units;
    if (h != QLatin1Char('0')) {
        hundreds = digitWord(h) + QStringLiteral(" Ratus ");
        if (hundreds == QLatin1String("Satu Ratus "))
            hundreds = QStringLiteral("Seratus ");
    }
    if (t != QLatin1Char('0')) {
        tens = digitWord(t) + QStringLiteral(" Puluh ");
        if (tens == QLatin1String("Satu Puluh "))
            tens = QStringLiteral("Sepuluh ");
    }
    if (u != QLatin1Char('0'))
        units = digitWord(u) + QLatin1Char(' ');
    // Worked case "019": tens becomes "Sepuluh " and units "Sembilan ", then the teen word
    // replaces both, giving "Sembilan Belas "; with "110" the unit is 0, so "Seratus Sepuluh "
    // stays.
    if (tens == QLatin1String("Sepuluh ") && u != QLatin1Char('0')) {
        tens = QLatin1String(kTeenWords[digitOf(u)]) + QLatin1Char(' ');
        units.clear();
    }
    return hundreds + tens + units;
}

QString AmountToWords(double amount)
{
    // Fixed point with two decimals, rounded to cents. A negative amount that rounds to zero
    // cents is zero: it must not come out as a bare "Minus".
    double cents = std::round(amount * 100.0) / 100.0;
    // std::round of -0.004 * 100 gives -0.0, which compares equal to 0.0 and is replaced by +0.0,
    // so the text is "0.00" and not "-0.00"; NaN and infinities also become zero and end as "Nol
    // Rupiah".
    if (cents == 0.0 || !std::isfinite(cents))
        cents = 0.0;
    QString text = QString::number(cents, 'f', 2).trimmed();

    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        text.remove(0, 1);
        sign = QStringLiteral("Minus ");
    }

    // QString::number writes '.' and two decimals here, so dropping the last three characters
    // leaves the whole rupiah: "1500.25" gives "1500" and cents "25", spelled from "025" as "Dua
    // Puluh Lima".
    const QString integerPart = text.left(text.size() - 3);
    const QString centDigits = text.right(2);

    const QString twelve = (QStringLiteral("0000000000000") + integerPart).right(12);
    const QString billions = twelve.mid(0, 3);
    const QString millions = twelve.mid(3, 3);
    const QString thousands = twelve.mid(6, 3);
    const QString units = twelve.mid(9, 3);
    const QLatin1String none("000");

    QString words;
    if (billions != none)
        words += GroupToWords(billions) + QStringLiteral("Milyar ");
    if (millions != none)
        words += GroupToWords(millions) + QStringLiteral("Juta ");
    if (thousands != none) {
        // GroupToWords("001") would give "Satu ", so one thousand is spelled as the single word
        // "Seribu" instead.
        if (thousands == QLatin1String("001"))
            words += QStringLiteral("Seribu ");
        else
            words += GroupToWords(thousands) + QStringLiteral("Ribu ");
    }
    if (units != none)
        words += GroupToWords(units);

    words = words.trimmed();
    if (!words.isEmpty())
        words += QStringLiteral(" Rupiah");
    // Trimmed again so that "Minus" with cents only keeps a single blank before the cents.
    words = (sign + words).trimmed();

    if (centDigits != QLatin1String("00"))
        words +=
            QLatin1Char(' ') + GroupToWords(QLatin1Char('0') + centDigits).trimmed() + QStringLiteral(" Sen");

    words = words.trimmed();
    if (words.isEmpty())
        words = QStringLiteral("Nol Rupiah");
    return words;
}

QString DateToText(const QDate &date)
{
    if (!date.isValid())
        return {};
    // A valid date has a month of 1..12, so the index is 0..11; the year is zero-padded to at
    // least four digits.
    return QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(kMonthNames[date.month() - 1]) +
           QLatin1Char(' ') + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

} // namespace pbb
