#pragma once

#include <QMetaType>
#include <QVariant>

namespace pbb {

/// True for a value that holds a number type (integers of every width, float, double); false
/// for everything else, texts that read as numbers included.
inline bool isNumericVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

} // namespace pbb
