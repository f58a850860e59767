#pragma once

#include <QString>
#include <QStringList>

namespace pbb {

/// The entries of `cb_Twr` ("JENIS NON AKTIF") in order; an object's `FTWR` is the position
/// of its entry written as decimal text.
QStringList nonAktifKinds();
/// `FTWR` of an entry ("HAPUS" gives "3"), trimmed and case-insensitive. Throws InputError for
/// a text that is no entry.
QString ftwrOfKind(const QString &kind);

// runNonAktifImport (`Input_Block`) and runMskIndividuImport (`Input_Individu`) are declared
// with the other category runs in importruns.h.

} // namespace pbb
