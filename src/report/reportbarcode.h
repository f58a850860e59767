#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace pbb {

/// A one-dimensional barcode: the widths of its bars and spaces in modules, bar first.
class ReportBarcode
{
public:
    enum class Type { Code128, Code128A, Code128B, Code128C, Interleaved2of5 };

    /// The template's BarType ("bcCode128", "bcCode128A", "bcCode128B", "bcCode128C",
    /// "bcCode_2_5_interleaved"); false for any other type.
    static bool typeFromName(const QString &barType, Type *type);
    /// Encodes text; a null barcode when the text has characters the type cannot carry
    /// (Code 128 takes ASCII; set C and interleaved 2 of 5 take digits; an odd number of
    /// digits gets a leading 0 in interleaved 2 of 5).
    static ReportBarcode encode(const QString &text, Type type);

    bool isNull() const { return m_widths.isEmpty(); }
    const QList<int> &widths() const { return m_widths; }
    int moduleCount() const { return m_modules; }
    /// The bars stretched over target's width, full height.
    QPainterPath path(const QRectF &target) const;

private:
    QList<int> m_widths;
    int m_modules = 0;
};

} // namespace pbb
