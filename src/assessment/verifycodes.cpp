/*
 * Builds the texts that identify a tax object on a bill: the printed object number, the text and
 * SHA-256 digest behind the QR code, and the verification link. Each part is trimmed before it is
 * joined, so padded columns give the same text as clean ones. The Nop and Settings overloads only
 * unpack their fields into the plain text versions.
 */
#include "verifycodes.h"

#include "settings.h"
#include "sha256hex.h"

namespace pbb {

QString KNOP(const QString &kec, const QString &kel, const QString &blok, const QString &urut,
             const QString &jns)
{
    return kec.trimmed() + QLatin1Char('.') + kel.trimmed() + QLatin1Char('.') + blok.trimmed() +
           QLatin1Char('-') + urut.trimmed() + QLatin1Char('.') + jns.trimmed();
}

QString KNOP(const Nop &nop)
{
    return KNOP(nop.kecamatan, nop.kelurahan, nop.blok, nop.urut, nop.jenis);
}

QString objectDigestText(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                         const QString &urut, const QString &jns)
{
    const QString k = kec.trimmed(), l = kel.trimmed(), b = blok.trimmed(), u = urut.trimmed(),
                  j = jns.trimmed();
    // Parts are repeated, not padded, and run together: district "010" adds "010010" and kind "0"
    // adds "00".
    return year.trimmed() + k.repeated(2) + l.repeated(3) + b.repeated(4) + u.repeated(3) + j.repeated(2);
}

QString objectDigest(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                     const QString &urut, const QString &jns)
{
    return Sha256Hex(objectDigestText(year, kec, kel, blok, urut, jns));
}

QString objectDigest(const QString &year, const Nop &nop)
{
    return objectDigest(year, nop.kecamatan, nop.kelurahan, nop.blok, nop.urut, nop.jenis);
}

QString verifyLinkSuffix(const QString &year, const QString &kec, const QString &kel, const QString &blok,
                         const QString &urut)
{
    // mid(2, 2) takes the third and fourth characters, so "2024" gives "24"; a year shorter than
    // three characters adds less or nothing.
    return year.trimmed().mid(2, 2) + kec.trimmed() + kel.trimmed() + blok.trimmed() + urut.trimmed();
}

QString verifyLink(const QString &prefix, const QString &year, const QString &kec, const QString &kel,
                   const QString &blok, const QString &urut)
{
    return prefix.trimmed() + verifyLinkSuffix(year, kec, kel, blok, urut);
}

QString verifyLink(const Settings &settings, const QString &year, const Nop &nop)
{
    return verifyLink(settings.verifyLinkPrefix, year, nop.kecamatan, nop.kelurahan, nop.blok, nop.urut);
}

} // namespace pbb
