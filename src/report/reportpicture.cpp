/*
 * Converts picture data between images and the hex property form stored by template picture
 * objects, and loads linked picture files within size and file-type limits. reportDecodePicture
 * unpacks the hex, walks the property header and hands byte ranges to imageFrom, which retries
 * from several offsets. reportEncodePicture writes the same header around PNG bytes, so decoding
 * its output reads the image right after the class name.
 */
#include "reportpicture.h"

#include <QBuffer>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pbb {

namespace {

// Each attempt is a fresh load, and the first offset that yields an image wins: whole bytes, then
// after four bytes, then each listed signature in list order.
QImage imageFrom(const QByteArray &bytes)
{
    QImage img;
    if (img.loadFromData(bytes))
        return img;
    // The bitmap and JPEG classes put the byte count of the image first.
    if (bytes.size() > 4 && img.loadFromData(bytes.mid(4)))
        return img;
    // Last resort: look for a known signature anywhere.
    static const QByteArray signatures[] = {QByteArray("\x89PNG", 4), QByteArray("\xFF\xD8\xFF", 3),
                                            QByteArray("BM", 2), QByteArray("GIF8", 4)};
    for (const QByteArray &sig : signatures) {
        const qsizetype at = bytes.indexOf(sig);
        if (at >= 0 && img.loadFromData(bytes.mid(at)))
            return img;
    }
    return {};
}

} // namespace

QImage reportDecodePicture(const QString &propDataHex, QString *className)
{
    QString hex = propDataHex;
    // Spaces and line breaks are removed so that wrapped hex still converts.
    hex.remove(QLatin1Char(' ')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QByteArray data = QByteArray::fromHex(hex.toLatin1());
    if (data.isEmpty())
        return {};
    int pos = 0;
    // Reads a length byte and that many Latin-1 characters: a length byte of 4 followed by "Data"
    // moves pos from 0 to 5. It fails without moving when the bytes run out.
    auto shortString = [&](QString *out) {
        if (pos >= data.size())
            return false;
        const int len = quint8(data.at(pos));
        if (pos + 1 + len > data.size())
            return false;
        if (out)
            *out = QString::fromLatin1(data.mid(pos + 1, len));
        pos += 1 + len;
        return true;
    };
    QString propName;
    if (shortString(&propName) && propName == QLatin1String("Data") && pos + 5 <= data.size() &&
        quint8(data.at(pos)) == 0x0A) {
        // The four bytes after the 0x0A marker give the payload length, lowest byte first; a
        // length past the end of the data is cut to what remains.
        const quint32 len = quint32(quint8(data.at(pos + 1))) | quint32(quint8(data.at(pos + 2))) << 8 |
                            quint32(quint8(data.at(pos + 3))) << 16 | quint32(quint8(data.at(pos + 4))) << 24;
        pos += 5;
        const QByteArray payload = data.mid(pos, qMin<qint64>(len, data.size() - pos));
        QString cls;
        int p = 0;
        if (!payload.isEmpty()) {
            const int clen = quint8(payload.at(0));
            if (1 + clen <= payload.size()) {
                cls = QString::fromLatin1(payload.mid(1, clen));
                p = 1 + clen;
            }
        }
        if (className)
            *className = cls;
        // The bytes after the class name are tried first, then the whole payload; data not in this
        // layout is tried whole below.
        const QImage img = imageFrom(payload.mid(p));
        if (!img.isNull())
            return img;
        return imageFrom(payload);
    }
    return imageFrom(data);
}

QImage reportLoadPictureFile(const QString &path, QString *problem)
{
    // Opened without blocking and checked on the open descriptor, so a pipe put in place of the
    // file between a check and the read cannot hang the print either.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // problem must not be null: every failure writes to it.
    if (fd < 0) {
        *problem = QStringLiteral("file tidak dapat dibuka");
        return {};
    }
    QFile file;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *problem = QStringLiteral("bukan file biasa");
        return {};
    }
    if (st.st_size > reportMaxPictureFileBytes) {
        ::close(fd);
        *problem = QStringLiteral("file lebih dari %1 MB").arg(reportMaxPictureFileBytes / (1024 * 1024));
        return {};
    }
    // Once QFile holds the descriptor with AutoCloseHandle it closes it; the earlier failure paths
    // close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *problem = QStringLiteral("file tidak dapat dibaca");
        return {};
    }
    QImage img;
    // Bounded also if the file grows after the check.
    if (!img.loadFromData(file.read(reportMaxPictureFileBytes)))
        *problem = QStringLiteral("bukan gambar");
    return img;
}

QString reportEncodePicture(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const QByteArray cls("TPNGObject");
    QByteArray payload;
    // The class name is written as a length byte and text, the short-string form the decoder
    // reads, and the length as four bytes, lowest first.
    payload += char(cls.size());
    payload += cls;
    payload += png;
    QByteArray data;
    data += char(4);
    data += "Data";
    data += char(0x0A);
    const quint32 len = quint32(payload.size());
    data += char(len & 0xFF);
    data += char((len >> 8) & 0xFF);
    data += char((len >> 16) & 0xFF);
    data += char((len >> 24) & 0xFF);
    data += payload;
    return QString::fromLatin1(data.toHex().toUpper());
}

} // namespace pbb
