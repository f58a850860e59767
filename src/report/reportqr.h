#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVector>

namespace pbb {

/// A QR symbol made by libqrencode: a square of modules, dark or light.
class ReportQrCode
{
public:
    enum class Level { L, M, Q, H };

    /// Encodes text as UTF-8 bytes; a null symbol when the text is empty or too long.
    static ReportQrCode encode(const QString &text, Level level = Level::M);
    /// "ecL", "ecM", "ecQ", "ecH" as templates write them; M for anything else.
    static Level levelFromName(const QString &name);

    bool isNull() const { return m_size == 0; }
    /// Modules per side (21 for version 1, 29 for version 3 ...).
    int size() const { return m_size; }
    bool dark(int x, int y) const { return m_modules.at(y * m_size + x) != 0; }

    /// The dark modules as one path, scaled into the largest square that fits target with
    /// quietZone light modules on every side and centred in it. Neighbouring dark modules
    /// of a row are merged into one rectangle.
    QPainterPath path(const QRectF &target, int quietZone = 4) const;
    /// The square (symbol plus quiet zone) that path() fills.
    QRectF symbolRect(const QRectF &target, int quietZone = 4) const;

private:
    int m_size = 0;
    QVector<unsigned char> m_modules;
};

} // namespace pbb
