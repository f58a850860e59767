#pragma once

#include <QString>

namespace pbb {

/// The tax-object number: seven fixed-width digit texts. Parts are kept exactly as given
/// (trimmed); a district typed "10" stays "10" and is a different key from "010".
struct Nop
{
    QString propinsi;  // KD_PROPINSI (2)
    QString dati2;     // KD_DATI2 (2)
    QString kecamatan; // KD_KECAMATAN (3)
    QString kelurahan; // KD_KELURAHAN (3)
    QString blok;      // KD_BLOK (3)
    QString urut;      // NO_URUT (4)
    QString jenis;     // KD_JNS_OP (1)

    static Nop make(const QString &prop, const QString &dati2, const QString &kec, const QString &kel,
                    const QString &blok, const QString &urut, const QString &jenis);

    /// district.village.block.serial.kind
    QString display() const;
    /// The last five parts run together (14 characters for well-formed parts).
    QString compact() const;
    /// All seven parts run together (18 characters).
    QString full() const;
    bool operator==(const Nop &o) const = default;
};

} // namespace pbb
