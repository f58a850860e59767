#pragma once

#include "nop.h"

#include <QString>

namespace pbb {

struct Settings;

/// The object number as printed on the bill (`KNOP`): district.village.block-serial.kind,
/// each part trimmed; no province or regency.
QString KNOP(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
             const QString &jns);
QString KNOP(const Nop &nop);

/// The text hashed into `QR2CODE`: year, district twice, village three times, block four
/// times, serial three times and kind twice, each part trimmed, without separators.
QString objectDigestText(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                         const QString &urut, const QString &jns);
/// `QR2CODE`: the lower-case hexadecimal SHA-256 of objectDigestText().
QString objectDigest(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                     const QString &urut, const QString &jns);
QString objectDigest(const QString &year, const Nop &nop);

/// What follows the link prefix: the two-digit year (characters 3 and 4 of the tax year),
/// district, village, block and serial, trimmed. The kind is not part of it.
QString verifyLinkSuffix(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                         const QString &urut);
/// The verification link printed in the bill's QR code.
QString verifyLink(const QString &prefix, const QString &year, const QString &kec, const QString &kel,
                   const QString &blok, const QString &urut);
/// The same with the office's configured prefix (`[Office] VERIFY LINK PREFIX`).
QString verifyLink(const Settings &settings, const QString &year, const Nop &nop);

} // namespace pbb
