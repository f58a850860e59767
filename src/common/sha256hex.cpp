#include "sha256hex.h"

#include <QCryptographicHash>

namespace pbb {

QByteArray Sha256Digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

QString HexLower(const QByteArray &bytes)
{
    // QByteArray::toHex writes "0123456789abcdef"; the stored digests are compared as text.
    return QString::fromLatin1(bytes.toHex());
}

QString Sha256Hex(const QString &text)
{
    return HexLower(Sha256Digest(text.toLatin1()));
}

} // namespace pbb
