#pragma once

#include <QString>

namespace pbb {

class Statement;
struct Nop;

/// The line that picks one object by its whole NOP in the national and master tables:
/// "WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02 AND ... AND KD_JNS_OP=:P07 ", bound by bindObjectKey.
QString objectKeyWhere();

/// Binds the seven parts of `nop` to :P01 (province) to :P07 (kind), as objectKeyWhere names them.
void bindObjectKey(Statement &st, const Nop &nop);

} // namespace pbb
