#pragma once

#include <QString>

namespace pbb {

class Rows;
class Statement;

/// Which NOP columns a key condition compares, and so which parts its bind function binds.
enum class NopColumns {
    All,           ///< the seven parts
    WithoutKind,   ///< all but KD_JNS_OP
    WithoutOffice, ///< the five parts below the office codes, KD_KECAMATAN to KD_JNS_OP
};

/// The tax-object number: seven fixed-width digit texts. Parts are kept exactly as given
/// (trimmed); a district typed "10" stays "10" and is a different key from "010".
///
/// Statements address an object in one of two forms, each a condition text (without WHERE, the
/// columns optionally qualified by a table alias) and the bind function for the same names:
/// - table order: the columns as the tables declare them, placeholders numbered from :P01
///   ("KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 ... AND KD_JNS_OP=:P07");
///   a VALUES (:P01, ..., :P07) list is bound by the same function;
/// - district first: the district to the kind, then the office codes, each part under a fixed
///   name ("KD_KECAMATAN=:P01 AND KD_KELURAHAN=:P02 AND KD_BLOK=:P03 AND NO_URUT=:P04 AND
///   KD_JNS_OP=:P04X AND KD_PROPINSI=:P05 AND KD_DATI2=:P06").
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
    /// The seven parts from the KD_PROPINSI to KD_JNS_OP columns of row `r`.
    static Nop fromRow(const Rows &rows, int r);
    /// The office codes given and the KD_KECAMATAN to KD_JNS_OP columns of row `r`: for rows of
    /// tables that hold one office's objects only.
    static Nop fromRow(const QString &prop, const QString &dati2, const Rows &rows, int r);

    /// district.village.block.serial.kind
    QString display() const;
    /// The last five parts run together (14 characters for well-formed parts).
    QString compact() const;
    /// All seven parts run together (18 characters).
    QString full() const;
    bool operator==(const Nop &o) const = default;

    /// The table-order condition; the numbers start at :P`first` (":P23" for 23).
    static QString tableOrderKey(NopColumns columns = NopColumns::All, const QString &alias = {},
                                 int first = 1);
    void bindTableOrder(Statement &st, NopColumns columns = NopColumns::All, int first = 1) const;
    /// The district-first condition.
    static QString districtFirstKey(NopColumns columns = NopColumns::All, const QString &alias = {});
    void bindDistrictFirst(Statement &st, NopColumns columns = NopColumns::All) const;
};

} // namespace pbb
