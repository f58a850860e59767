#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace pbb {

/// Reads the image of a picture object's Picture.PropData (hex): the property name "Data",
/// a binary marker, a little-endian length, the graphic's class name and its bytes. PNG, JPEG,
/// BMP (with or without the size word the bitmap class puts first) and anything else Qt reads
/// are accepted. A null image when nothing readable is found; className receives the class
/// name found ("TPNGObject", "TBitmap" ...).
QImage reportDecodePicture(const QString &propDataHex, QString *className = nullptr);

/// The largest picture file a template may link (a logo or a signature is far smaller).
constexpr qint64 reportMaxPictureFileBytes = 8 * 1024 * 1024;

/// Reads the image of a picture object's FileLink. Only a regular file of at most
/// reportMaxPictureFileBytes is opened: a named pipe or a device would hang the print, and a
/// template must not pull an arbitrary large file into a PDF. A null image when refused or
/// unreadable, with the reason (Indonesian) in `problem`.
QImage reportLoadPictureFile(const QString &path, QString *problem);

/// The Picture.PropData hex of an image stored as PNG (class "TPNGObject").
QString reportEncodePicture(const QImage &image);

} // namespace pbb
