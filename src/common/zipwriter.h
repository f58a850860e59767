#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <string_view>

class QIODevice;

namespace pbb {

/// Writes a zip archive (the package of an .xlsx workbook) to a device, one part after another.
/// A part's bytes are deflated as they come, at the fastest level: a workbook's XML shrinks
/// nearly as well there as at the default level, in a fraction of the time, and only the
/// deflated part is held in memory until the part is complete.
///
/// Parts and the whole archive stay under 4 GiB (no zip64); a part that would not throws Error
/// with a reason. Errors of the device itself are left to the device's owner (OutputFile reports
/// them when it commits).
class ZipWriter
{
public:
    explicit ZipWriter(QIODevice &device);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    /// Starts a part named `name` (a path with '/' separators); a part still open is finished.
    void begin(const QString &name);
    /// Adds bytes to the part begun last.
    void append(std::string_view bytes);
    /// Finishes the part: its header and deflated bytes go to the device.
    void end();
    /// A whole part at once.
    void add(const QString &name, std::string_view bytes)
    {
        begin(name);
        append(bytes);
        end();
    }
    /// Writes the archive's directory; no part may follow.
    void finish();

private:
    struct Entry
    {
        QByteArray name;
        uint32_t crc = 0;
        uint32_t compressedSize = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    class Deflater;
    void deflateInto(int flush);
    void put(const QByteArray &bytes);

    QIODevice &m_device;
    std::unique_ptr<Deflater> m_deflater;
    QVector<Entry> m_entries;
    QByteArray m_compressed;
    uint64_t m_size = 0;
    uint32_t m_crc = 0;
    uint64_t m_written = 0;
    uint16_t m_dosTime = 0;
    uint16_t m_dosDate = 0;
    bool m_open = false;
};

} // namespace pbb
