#pragma once

#include <QByteArray>
#include <QString>

namespace pbb {

/// The 32-byte SHA-256 digest of some bytes.
QByteArray Sha256Digest(const QByteArray &bytes);

/// Bytes as lower-case hexadecimal text, two digits per byte, high nibble first.
QString HexLower(const QByteArray &bytes);

/// The 64-digit lower-case SHA-256 of a text, hashed as its single-byte characters
/// (the codes of the bills are made of digits only).
QString Sha256Hex(const QString &text);

} // namespace pbb
