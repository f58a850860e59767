/*
 * Pairs a WHERE line naming all seven NOP parts with a binder that fills :P01 to :P07 in the same
 * order. A statement built with objectKeyWhere is complete only after bindObjectKey has bound it.
 */
#include "objectkey.h"

#include "nop.h"
#include "statement.h"

namespace pbb {

QString objectKeyWhere()
{
    return QStringLiteral(
        "WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND KD_KECAMATAN=:P03 AND KD_KELURAHAN=:P04 AND "
        "KD_BLOK=:P05 AND NO_URUT=:P06 AND KD_JNS_OP=:P07 ");
}

void bindObjectKey(Statement &st, const Nop &nop)
{
    st.bind(QStringLiteral("P01"), nop.propinsi)
        .bind(QStringLiteral("P02"), nop.dati2)
        .bind(QStringLiteral("P03"), nop.kecamatan)
        .bind(QStringLiteral("P04"), nop.kelurahan)
        .bind(QStringLiteral("P05"), nop.blok)
        .bind(QStringLiteral("P06"), nop.urut)
        .bind(QStringLiteral("P07"), nop.jenis);
}

} // namespace pbb
