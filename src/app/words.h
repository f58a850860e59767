#pragma once

#include <QDate>
#include <QString>

namespace pbb {

/// Words for a group of three digits ("019" -> "Sembilan Belas "), each word followed by one
/// blank; "000" and texts shorter than three characters give an empty text.
QString GroupToWords(const QString &threeDigits);

/// An amount of rupiah in Indonesian words, as printed on the bill: 1250 -> "Seribu Dua Ratus
/// Lima Puluh Rupiah", 1500.25 -> "... Rupiah Dua Puluh Lima Sen", 0 -> "Nol Rupiah".
/// Only the last twelve digits of the whole rupiah are spoken (amounts of a trillion or more
/// lose their leading digits), as the printed forms have always done.
QString AmountToWords(double amount);

/// "5 Januari 2021": day without leading zero, the Indonesian month name, four-digit year.
/// An invalid date gives an empty text.
QString DateToText(const QDate &date);

} // namespace pbb
