#include "nop.h"

namespace pbb {

Nop Nop::make(const QString &prop, const QString &dati2, const QString &kec, const QString &kel,
              const QString &blok, const QString &urut, const QString &jenis)
{
    return Nop{prop.trimmed(), dati2.trimmed(), kec.trimmed(),  kel.trimmed(),
               blok.trimmed(), urut.trimmed(),  jenis.trimmed()};
}

QString Nop::display() const
{
    return kecamatan + QLatin1Char('.') + kelurahan + QLatin1Char('.') + blok + QLatin1Char('.') + urut +
           QLatin1Char('.') + jenis;
}

QString Nop::compact() const
{
    return kecamatan + kelurahan + blok + urut + jenis;
}

QString Nop::full() const
{
    return propinsi + dati2 + compact();
}

} // namespace pbb
