/*
 * Writes a zip archive one part at a time through a single reused raw-deflate stream. begin()
 * resets the stream and checksum, append() feeds bytes through crc32 and deflate into
 * m_compressed, and end() finishes the stream and writes the local header followed by the deflated
 * bytes. The header goes out after compression, so its checksum and sizes are already final.
 * finish() closes any open part and writes the central directory and end record from m_entries, so
 * no part can follow it.
 */
#include "zipwriter.h"

#include "errors.h"

#include <QDateTime>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace pbb {
namespace {

constexpr uint32_t LocalHeaderSignature = 0x04034b50;
constexpr uint32_t CentralHeaderSignature = 0x02014b50;
constexpr uint32_t EndSignature = 0x06054b50;
constexpr uint16_t VersionNeeded = 20; // deflate
constexpr uint16_t MethodDeflate = 8;
// Every size and offset goes into a 32-bit field with no zip64 fallback, so each is checked
// against this limit.
constexpr uint64_t MaxSize = std::numeric_limits<uint32_t>::max();
// The end record counts entries in 16 bits.
constexpr int MaxEntries = std::numeric_limits<uint16_t>::max();
// The least free room deflateInto() keeps in m_compressed before each deflate call.
constexpr qsizetype OutputChunk = 256 * 1024;

/// Little-endian fields, as every number in a zip header is.
class Fields
{
public:
    Fields &u16(uint16_t v)
    {
        m_bytes.append(char(v & 0xff)).append(char(v >> 8));
        return *this;
    }
    // Low half first: 0x04034b50 comes out as the bytes 50 4b 03 04.
    Fields &u32(uint32_t v) { return u16(uint16_t(v & 0xffff)).u16(uint16_t(v >> 16)); }
    Fields &bytes(const QByteArray &b)
    {
        m_bytes.append(b);
        return *this;
    }
    const QByteArray &data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

[[noreturn]] void tooLarge()
{
    throw Error(QStringLiteral("workbook terlalu besar (lebih dari 4 GiB)"));
}

} // namespace

class ZipWriter::Deflater
{
public:
    Deflater()
    {
        // Raw deflate (negative window bits): the zip headers carry the checksum and sizes.
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Error(QStringLiteral("kompresi tidak dapat dimulai"));
    }
    ~Deflater() { deflateEnd(&stream); }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    z_stream stream{};
};

ZipWriter::ZipWriter(QIODevice &device) : m_device(device), m_deflater(std::make_unique<Deflater>())
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // The format counts years from 1980 in seven bits.
    m_dosDate = uint16_t(((std::clamp(d.year(), 1980, 2107) - 1980) << 9) | (d.month() << 5) | d.day());
    // Five bits cannot hold 0..59, so seconds are stored in two-second steps: 13:45:59 packs as
    // (13<<11)|(45<<5)|29. The one timestamp is stamped on every entry.
    m_dosTime = uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::begin(const QString &name)
{
    if (m_open)
        end();
    // Checked before the entry is added, so the count in the end record never wraps.
    if (m_entries.size() >= MaxEntries)
        tooLarge();
    // The stream is reused from the previous part, and crc32(0, nullptr, 0) yields the checksum's
    // starting value.
    deflateReset(&m_deflater->stream);
    m_compressed.clear();
    m_size = 0;
    m_crc = uint32_t(crc32(0, nullptr, 0));
    m_entries.append(Entry{name.toUtf8()});
    m_open = true;
}

void ZipWriter::deflateInto(int flush)
{
    z_stream &s = m_deflater->stream;
    int rc = Z_OK;
    do {
        // Grows by doubling, or by at least OutputChunk, then lends the whole capacity to deflate
        // and trims back to what it wrote. The loop goes on while deflate filled all the room (it
        // may hold more output) or, when finishing, until it reports the stream's end.
        if (m_compressed.capacity() - m_compressed.size() < OutputChunk)
            m_compressed.reserve(std::max(m_compressed.size() * 2, m_compressed.size() + OutputChunk));
        const qsizetype before = m_compressed.size();
        const qsizetype room = m_compressed.capacity() - before;
        m_compressed.resize(m_compressed.capacity());
        s.next_out = reinterpret_cast<Bytef *>(m_compressed.data() + before);
        s.avail_out = uInt(room);
        rc = deflate(&s, flush);
        m_compressed.resize(before + (room - qsizetype(s.avail_out)));
        if (rc == Z_STREAM_ERROR)
            throw Error(QStringLiteral("kompresi gagal"));
    } while (s.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (uint64_t(m_compressed.size()) > MaxSize)
        tooLarge();
}

void ZipWriter::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // The running total is checked before crc32 and deflate, so bytes.size() is known to fit the
    // 32-bit uInt casts below.
    m_size += bytes.size();
    if (m_size > MaxSize)
        tooLarge();
    m_crc = uint32_t(crc32(m_crc, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
    z_stream &s = m_deflater->stream;
    s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.data()));
    s.avail_in = uInt(bytes.size());
    deflateInto(Z_NO_FLUSH);
}

void ZipWriter::end()
{
    if (!m_open)
        return;
    m_open = false;
    // Z_FINISH must only flush what the stream already holds, not read again from the last
    // append()'s input.
    m_deflater->stream.avail_in = 0;
    deflateInto(Z_FINISH);

    Entry &e = m_entries.last();
    e.crc = m_crc;
    e.size = uint32_t(m_size);
    e.compressedSize = uint32_t(m_compressed.size());
    // The local header's offset is a 32-bit field.
    if (m_written > MaxSize)
        tooLarge();
    e.offset = uint32_t(m_written);
    Fields header;
    // General flags are 0 and no data descriptor follows, since the checksum and sizes are written
    // here, already known.
    header.u32(LocalHeaderSignature).u16(VersionNeeded).u16(0).u16(MethodDeflate);
    header.u16(m_dosTime).u16(m_dosDate).u32(e.crc).u32(e.compressedSize).u32(e.size);
    header.u16(uint16_t(e.name.size())).u16(0).bytes(e.name);
    put(header.data());
    put(m_compressed);
    m_compressed.clear();
    // Releases the buffer, so memory holds at most one part's deflated bytes at a time.
    m_compressed.squeeze();
}

void ZipWriter::finish()
{
    end();
    const uint64_t directoryOffset = m_written;
    Fields directory;
    for (const Entry &e : m_entries) {
        // Version made by and version needed are both 20.
        directory.u32(CentralHeaderSignature).u16(VersionNeeded).u16(VersionNeeded).u16(0);
        directory.u16(MethodDeflate).u16(m_dosTime).u16(m_dosDate);
        directory.u32(e.crc).u32(e.compressedSize).u32(e.size);
        directory.u16(uint16_t(e.name.size())).u16(0).u16(0); // name, extra field, comment
        directory.u16(0).u16(0).u32(0);                       // disk, internal and external attributes
        directory.u32(e.offset).bytes(e.name);
    }
    // The directory's own end must fit in 32 bits, or its offset and size could not be recorded.
    if (directoryOffset + uint64_t(directory.data().size()) > MaxSize)
        tooLarge();
    put(directory.data());
    Fields endRecord;
    // Single-disk archive: disk numbers are 0, the entry count appears twice (this disk and in
    // total), and the trailing comment length is 0.
    endRecord.u32(EndSignature).u16(0).u16(0);
    endRecord.u16(uint16_t(m_entries.size())).u16(uint16_t(m_entries.size()));
    endRecord.u32(uint32_t(directory.data().size())).u32(uint32_t(directoryOffset)).u16(0);
    put(endRecord.data());
}

void ZipWriter::put(const QByteArray &bytes)
{
    // A failed write is remembered by the device; its owner reports it when it commits.
    m_device.write(bytes);
    m_written += uint64_t(bytes.size());
}

} // namespace pbb
