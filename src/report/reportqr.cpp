/*
 * Builds a QR symbol with libqrencode, keeps it as a square grid of dark and light modules, and
 * turns it into a painter path scaled into a target rectangle. A null code or an empty target
 * gives an empty path.
 */
#include "reportqr.h"

#include <qrencode.h>

namespace pbb {

ReportQrCode ReportQrCode::encode(const QString &text, Level level)
{
    ReportQrCode out;
    if (text.isEmpty())
        return out;
    QRecLevel ec = QR_ECLEVEL_M;
    switch (level) {
    case Level::L:
        ec = QR_ECLEVEL_L;
        break;
    case Level::M:
        ec = QR_ECLEVEL_M;
        break;
    case Level::Q:
        ec = QR_ECLEVEL_Q;
        break;
    case Level::H:
        ec = QR_ECLEVEL_H;
        break;
    }
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the symbol size; a null result leaves this code null.
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, ec);
    if (!code)
        return out;
    out.m_size = code->width;
    out.m_modules.resize(code->width * code->width);
    // Only the lowest bit of each library byte marks a dark module.
    for (int i = 0; i < code->width * code->width; ++i)
        out.m_modules[i] = code->data[i] & 1;
    QRcode_free(code);
    return out;
}

ReportQrCode::Level ReportQrCode::levelFromName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("ecl"))
        return Level::L;
    if (n == QLatin1String("ecq"))
        return Level::Q;
    if (n == QLatin1String("ech"))
        return Level::H;
    // Matching is done after trimming and lowercasing, so "ECH" gives H; any other name, "ecm"
    // included, gives M.
    return Level::M;
}

QRectF ReportQrCode::symbolRect(const QRectF &target, int /*quietZone*/) const
{
    const double side = qMin(target.width(), target.height());
    return QRectF(target.left() + (target.width() - side) / 2, target.top() + (target.height() - side) / 2,
                  side, side);
}

QPainterPath ReportQrCode::path(const QRectF &target, int quietZone) const
{
    QPainterPath path;
    if (isNull() || target.isEmpty())
        return path;
    quietZone = qMax(0, quietZone);
    const QRectF square = symbolRect(target, quietZone);
    // The quiet zone shrinks the modules: 21 modules with quietZone 4 in a 58-unit square give
    // modules of 58 / 29 = 2 units, with the symbol starting 8 units in.
    const double module = square.width() / (m_size + 2 * quietZone);
    const double x0 = square.left() + quietZone * module;
    const double y0 = square.top() + quietZone * module;
    for (int y = 0; y < m_size; ++y) {
        int x = 0;
        while (x < m_size) {
            if (!dark(x, y)) {
                ++x;
                continue;
            }
            // Each horizontal run of dark modules becomes one rectangle rather than one per
            // module.
            int end = x;
            while (end < m_size && dark(end, y))
                ++end;
            path.addRect(QRectF(x0 + x * module, y0 + y * module, (end - x) * module, module));
            x = end;
        }
    }
    path.setFillRule(Qt::WindingFill);
    return path;
}

} // namespace pbb
