// The first worksheet of an Excel 97-2003 workbook: libgsf opens the compound file, the BIFF8
// records of the "Workbook" stream are read here.
//
// The stream is read into memory once (a few megabytes for the largest survey sheets) and every
// record length is checked against what is left, so a damaged file ends in an error, not a crash.

#include "workbookcells.h"

#include <QFile>
#include <QString>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <mutex>
#include <vector>

namespace pbb::workbook {
namespace {

// A Workbook stream larger than this is refused as TooLarge before any buffer is allocated for it.
constexpr qint64 MaxStream = 512LL * 1024 * 1024;

// The BIFF8 record numbers the reader recognises. Records with other numbers are passed over by
// their length.
enum : quint16 {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecCodePage = 0x0042,
    RecBoundSheet = 0x0085,
    RecMergedCells = 0x00E5,
    RecArray = 0x0221,
    RecTable = 0x0236,
    RecSharedFormula = 0x04BC,
    RecMulRk = 0x00BD,
    RecMulBlank = 0x00BE,
    RecRString = 0x00D6,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRow = 0x0208,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

// Holds one GObject reference and drops it on scope exit, including when fail() throws, so every
// early exit in readWorkbookStream releases what it opened.
template <typename T> struct GObjectPtr
{
    T *p = nullptr;
    ~GObjectPtr()
    {
        if (p)
            g_object_unref(p);
    }
};

// Little-endian reads built byte by byte, so they work at any alignment and on any host byte
// order. They do no bounds checks of their own.
quint16 u16(const uchar *p)
{
    return quint16(p[0] | (p[1] << 8));
}
quint32 u32(const uchar *p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
// Builds the 64-bit pattern from eight little-endian bytes, then copies it into a double, keeping
// the IEEE bits exactly.
double f64(const uchar *p)
{
    quint64 bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// An RK value packs a number in 32 bits. When bit 1 is set, the upper 30 bits are a signed
// integer, kept signed by the arithmetic shift. Otherwise they are the top 30 bits of a double
// whose low 34 bits are zero. Bit 0 divides the result by 100. So 0x192 (402, bit 1 set) gives 402
// >> 2 = 100, and 0x193 gives 1.
double rkValue(quint32 rk)
{
    double d;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 1) ? d / 100.0 : d;
}

// Maps a BIFF error code to the text the sheet shows. Any code not listed is shown as #N/A.
QString errorText(int code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    case 0x2A:
        return QStringLiteral("#N/A");
    default:
        return QStringLiteral("#N/A");
    }
}

// A view into the stream bytes. It owns nothing and is valid only while the byte array given to
// RecordStream lives.
struct Record
{
    quint16 id = 0;
    const uchar *data = nullptr;
    int size = 0;
};

/// Walks the records of the stream; a record running past the end means the file was cut.
class RecordStream
{
public:
    // Keeps a pointer into `bytes`, so the array must outlive the stream.
    RecordStream(const QByteArray &bytes, const QString &path)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData())), m_size(bytes.size()), m_path(path)
    {
    }
    // Fewer than the four header bytes left counts as the end.
    bool atEnd() const { return m_pos + 4 > m_size; }
    qint64 pos() const { return m_pos; }
    // The worksheet offset comes from the file, so an offset outside the stream is reported as
    // Corrupt rather than followed.
    void seek(qint64 pos)
    {
        if (pos < 0 || pos >= m_size)
            fail(m_path, Failure::Corrupt, QStringLiteral("letak sheet di luar stream"));
        m_pos = pos;
    }
    // Each record is a 2-byte number and a 2-byte length, then that many bytes, at most 65535. A
    // header or body that would pass the end throws Truncated, so every Record handed out lies
    // wholly inside the stream.
    Record next()
    {
        if (atEnd())
            fail(m_path, Failure::Truncated);
        Record r;
        r.id = u16(m_data + m_pos);
        r.size = u16(m_data + m_pos + 2);
        if (m_pos + 4 + r.size > m_size)
            fail(m_path, Failure::Truncated);
        r.data = m_data + m_pos + 4;
        m_pos += 4 + r.size;
        return r;
    }
    // Returns 0 at the end. No recognised record has that number, so the CONTINUE loops stop
    // there.
    quint16 peekId() const { return atEnd() ? 0 : u16(m_data + m_pos); }

private:
    const uchar *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
    QString m_path;
};

/// A record and its CONTINUE records seen as one sequence of bytes. When the characters of a
/// string run on into the next piece, that piece starts with a fresh flags byte saying whether
/// the rest is one or two bytes per character.
class Pieces
{
public:
    explicit Pieces(const QString &path) : m_path(path) {}
    void add(const Record &r) { m_pieces.push_back(r); }
    void reset()
    {
        m_pieces.clear();
        m_index = 0;
        m_offset = 0;
    }
    // settle() first moves past used-up pieces, so an empty trailing piece does not hide the end.
    bool atEnd()
    {
        settle();
        return m_index >= m_pieces.size();
    }

    // Reads across piece boundaries. Running past the last piece throws Corrupt.
    quint8 byte()
    {
        settle();
        if (m_index >= m_pieces.size())
            corrupt();
        return m_pieces[m_index].data[m_offset++];
    }
    quint16 word()
    {
        // lo is read on its own line, so the low byte is consumed first. Inside a single
        // expression, the order of the two calls would be unspecified.
        const quint16 lo = byte();
        return quint16(lo | (byte() << 8));
    }
    quint32 dword()
    {
        const quint32 lo = word();
        return lo | (quint32(word()) << 16);
    }
    // Skips n bytes across pieces, such as formatting runs and phonetic data. Skipping past the
    // last piece throws Corrupt.
    void skip(qint64 n)
    {
        while (n > 0) {
            settle();
            if (m_index >= m_pieces.size())
                corrupt();
            const qint64 step = std::min<qint64>(n, m_pieces[m_index].size - m_offset);
            m_offset += int(step);
            n -= step;
        }
    }

    /// A string with an 8-bit length and a flags byte (sheet names).
    QString shortString()
    {
        const int count = byte();
        const quint8 flags = byte();
        return chars(count, flags & 0x01);
    }

    /// A string with a 16-bit length and a flags byte. `extended` for the SST form, which may
    /// carry formatting runs and phonetic data (skipped); cell and format strings do not.
    QString string(bool extended)
    {
        // The fields come in this order: count, flags, the run count if bit 3 is set, the
        // extension size if bit 2 is set, the characters, then the 4-byte runs and the extension,
        // which are skipped. With extended false, those two bits are ignored.
        const int count = word();
        const quint8 flags = byte();
        const bool rich = extended && (flags & 0x08);
        const bool ext = extended && (flags & 0x04);
        const int runs = rich ? word() : 0;
        const quint32 extSize = ext ? dword() : 0;
        QString text = chars(count, flags & 0x01);
        skip(qint64(runs) * 4);
        skip(extSize);
        return text;
    }

private:
    // Moves to the start of the next piece with bytes left. It never reads a flags byte; only
    // chars() does, when a string crosses a boundary.
    void settle()
    {
        while (m_index < m_pieces.size() && m_offset >= m_pieces[m_index].size) {
            ++m_index;
            m_offset = 0;
        }
    }
    [[noreturn]] void corrupt()
    {
        fail(m_path, Failure::Corrupt, QStringLiteral("teks melewati akhir record"));
    }

    // Fills count UTF-16 units from one-byte or two-byte characters, switching width whenever a
    // piece boundary falls inside the string. With count 5 and 6 bytes of wide characters left, it
    // reads 3, takes the next piece's flags byte, and reads the last 2 in that width.
    QString chars(int count, bool wide)
    {
        QString text;
        // resize sets the length up front, so the loop writes characters straight into the
        // string's buffer.
        text.resize(count);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        int done = 0;
        while (done < count) {
            if (m_index < m_pieces.size() && m_offset >= m_pieces[m_index].size) {
                // The characters go on in the next piece, which starts with its own flags.
                ++m_index;
                m_offset = 0;
                // An empty next piece cannot hold even the flags byte.
                if (m_index >= m_pieces.size() || m_pieces[m_index].size == 0)
                    corrupt();
                wide = m_pieces[m_index].data[m_offset++] & 0x01;
                continue;
            }
            if (m_index >= m_pieces.size())
                corrupt();
            const Record &piece = m_pieces[m_index];
            const uchar *p = piece.data + m_offset;
            const int left = piece.size - m_offset;
            if (wide) {
                const int n = std::min(count - done, left / 2);
                if (n == 0)
                    corrupt(); // half a character at the end of a piece
                for (int i = 0; i < n; ++i)
                    out[done + i] = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
                done += n;
                m_offset += 2 * n;
            } else {
                const int n = std::min(count - done, left);
                for (int i = 0; i < n; ++i)
                    out[done + i] = char16_t(p[i]); // one-byte form: the low byte, i.e. Latin-1
                done += n;
                m_offset += n;
            }
        }
        return text;
    }

    QString m_path;
    std::vector<Record> m_pieces;
    size_t m_index = 0;
    int m_offset = 0;
};

/// libgsf reports a damaged container through GLib assertion messages before returning its
/// error; the reader turns that error into its own message, so the noise is kept off stderr
/// while a read is under way.
class QuietGsf
{
public:
    QuietGsf()
    {
        // Installs a handler that drops critical and warning messages for both libgsf domains. The
        // returned ids are kept so the destructor removes exactly these handlers.
        for (int i = 0; i < 2; ++i)
            m_ids[i] = g_log_set_handler(
                Domains[i], GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                [](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
    }
    // Removing the handlers at scope exit, by return or by exception, limits the silence to one
    // read.
    ~QuietGsf()
    {
        for (int i = 0; i < 2; ++i)
            g_log_remove_handler(Domains[i], m_ids[i]);
    }
    QuietGsf(const QuietGsf &) = delete;
    QuietGsf &operator=(const QuietGsf &) = delete;

private:
    static constexpr const char *Domains[2] = {"libgsf", "libgsf:msole"};
    guint m_ids[2] = {0, 0};
};

// Opens the compound file through libgsf, checks its stream names and copies the workbook stream
// into one QByteArray. An unopenable file gives Locked, and an unreadable container gives
// Truncated with libgsf's message. Encryption streams give Encrypted, a Book stream without
// Workbook gives OldFormat, and anything else gives NotWorkbook.
QByteArray readWorkbookStream(const QString &path)
{
    // call_once runs gsf_init a single time per process, even when several threads start reads
    // together.
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    const QuietGsf quiet;

    GError *err = nullptr;
    GObjectPtr<GsfInput> input;
    // QFile::encodeName gives the path in the local file-system encoding that the C library
    // expects.
    input.p = gsf_input_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!input.p) {
        if (err)
            g_error_free(err);
        fail(path, Failure::Locked);
    }
    GObjectPtr<GsfInfile> ole;
    ole.p = gsf_infile_msole_new(input.p, &err);
    if (!ole.p) {
        // The message is copied before the GError is freed, because fail() throws and nothing
        // after it runs.
        const QString detail = err ? QString::fromUtf8(err->message) : QString();
        if (err)
            g_error_free(err);
        fail(path, Failure::Truncated, detail);
    }

    QString workbookName;
    bool oldBook = false;
    bool encryptedPackage = false;
    // Workbook and Book are matched without regard to case. A file holding both is read through
    // Workbook.
    const int children = gsf_infile_num_children(ole.p);
    for (int i = 0; i < children; ++i) {
        const QString name = QString::fromUtf8(gsf_infile_name_by_index(ole.p, i));
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0)
            workbookName = name;
        else if (name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0)
            oldBook = true;
        else if (name == QLatin1String("EncryptedPackage") || name == QLatin1String("EncryptionInfo"))
            encryptedPackage = true;
    }
    // Encryption is checked before the workbook stream, so such a package reports Encrypted rather
    // than "not a workbook".
    if (encryptedPackage)
        fail(path, Failure::Encrypted); // an .xlsx with a password is kept in a compound file
    if (workbookName.isEmpty()) {
        if (oldBook)
            fail(path, Failure::OldFormat);
        fail(path, Failure::NotWorkbook, QStringLiteral("dokumen Office lain"));
    }

    GObjectPtr<GsfInput> stream;
    // The name is passed as it appeared in the listing, so the lookup matches whatever its case.
    stream.p = gsf_infile_child_by_name(ole.p, workbookName.toUtf8().constData());
    if (!stream.p)
        fail(path, Failure::Corrupt, QStringLiteral("stream Workbook tidak terbaca"));
    const gsf_off_t size = gsf_input_size(stream.p);
    // A negative size, or one above MaxStream, is refused before the buffer is allocated.
    if (size < 0 || size > MaxStream)
        fail(path, Failure::TooLarge);
    // Qt::Uninitialized skips zero-filling: the read loop overwrites every byte or the function
    // throws.
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    // Reads in 1 MiB chunks, so a 2.5 MiB stream takes three calls of 1, 1 and 0.5 MiB. A failed
    // read throws Truncated instead of returning a partly filled buffer.
    constexpr gsf_off_t chunk = 1 << 20;
    for (gsf_off_t done = 0; done < size;) {
        const gsf_off_t n = std::min(chunk, size - done);
        if (!gsf_input_read(stream.p, size_t(n), reinterpret_cast<guint8 *>(bytes.data()) + done))
            fail(path, Failure::Truncated);
        done += n;
    }
    return bytes;
}

// Parses the BIFF8 Workbook stream in two stages over one RecordStream. readGlobals collects the
// date mode, formats, XFs, shared strings and the offset of the first worksheet. readSheet then
// seeks there and feeds the cells to the SheetBuilder. Notes, merged ranges and the hidden-sheet
// note are added to the grid after finish().
class BiffReader
{
public:
    // m_records points into `stream`, so the byte array must live until read() returns.
    BiffReader(const QByteArray &stream, const QString &path)
        : m_path(path), m_records(stream, path), m_pieces(path), m_builder(path)
    {
    }

    // The globals come first: the sheet's numbers need the resolved DateStyles, and its LABELSST
    // records index the shared strings.
    SheetGrid read()
    {
        const qint64 sheetOffset = readGlobals();
        readSheet(sheetOffset);
        SheetGrid grid = m_builder.finish();
        for (const SheetNote &n : std::as_const(m_notes))
            grid.addNote(n);
        for (const MergedRange &m : m_merged)
            grid.noteMergedRange(m.firstRow, m.firstCol, m.lastRow, m.lastCol);
        // This note is added only when a visible worksheet followed a hidden first one.
        if (!m_visibleSheet.isEmpty())
            grid.addNote(SheetNote{SheetNote::HiddenSheet, 0, 0, m_hiddenSheet, m_visibleSheet});
        return grid;
    }

private:
    // A substream must open with a BOF of version 0x0600 and the expected type: 0x0005 from
    // readGlobals, 0x0010 from readSheet. Any other version is reported as OldFormat.
    void checkBof(const Record &bof, quint16 wantedType)
    {
        if (bof.id != RecBof) {
            // BIFF2 to BIFF4 had other BOF numbers.
            if (bof.id == 0x0009 || bof.id == 0x0209 || bof.id == 0x0409)
                fail(m_path, Failure::OldFormat);
            fail(m_path, Failure::Corrupt, QStringLiteral("awal stream tidak dikenal"));
        }
        if (bof.size < 4)
            fail(m_path, Failure::Corrupt, QStringLiteral("record BOF pendek"));
        if (u16(bof.data) != 0x0600)
            fail(m_path, Failure::OldFormat);
        if (u16(bof.data + 2) != wantedType)
            fail(m_path, Failure::Corrupt, QStringLiteral("jenis substream tidak sesuai"));
    }

    // Refuses a record shorter than the fixed part the caller is about to read, naming the record
    // number in four hex digits, for example 0203.
    void need(const Record &r, int size)
    {
        if (r.size < size)
            fail(m_path, Failure::Corrupt,
                 QStringLiteral("record %1 terlalu pendek").arg(r.id, 4, 16, QLatin1Char('0')));
    }

    // Reads the globals substream up to its EOF and returns the stream offset of the first
    // worksheet's BOF. At EOF, m_styles.finish() resolves the gathered formats and XFs before any
    // cell needs them. If the stream ends before EOF, next() throws Truncated.
    qint64 readGlobals()
    {
        checkBof(m_records.next(), 0x0005);
        qint64 sheetOffset = -1;
        for (;;) {
            const Record r = m_records.next();
            switch (r.id) {
            case RecEof:
                m_styles.finish();
                if (sheetOffset < 0)
                    fail(m_path, Failure::Corrupt, QStringLiteral("workbook tanpa worksheet"));
                return sheetOffset;
            case RecFilePass:
                // fail() throws, so this case needs no break.
                fail(m_path, Failure::Encrypted);
            case RecDateMode:
                need(r, 2);
                // Only the value 1 selects the 1904 system; any other value keeps 1900.
                m_date1904 = u16(r.data) == 1;
                break;
            case RecCodePage:
                // BIFF8 keeps text in UTF-16 or its one-byte Latin-1 form; the code page only
                // mattered for older versions, which are refused above.
                break;
            case RecFormat: {
                // A FORMAT record holds a 2-byte format number, then a string with a 2-byte count
                // and a flags byte, so it needs at least five bytes.
                need(r, 5);
                m_pieces.reset();
                m_pieces.add(r);
                const int id = m_pieces.word();
                m_styles.addFormat(id, m_pieces.string(false));
                break;
            }
            case RecXf:
                need(r, 4);
                // XFs are numbered by their order in the stream, which addXf keeps; their format
                // number sits two bytes in.
                m_styles.addXf(u16(r.data + 2));
                break;
            case RecBoundSheet:
                need(r, 6);
                if (r.data[5] == 0x00) // a worksheet (not a chart or macro sheet)
                    boundSheet(r, sheetOffset);
                break;
            case RecSst:
                readSst(r);
                break;
            default:
                break;
            }
        }
    }

    // The first worksheet is read even when hidden, while the user sees (and fills) a later one.
    void boundSheet(const Record &r, qint64 &sheetOffset)
    {
        // Byte 4 is the visibility, and any nonzero value counts as hidden. The first worksheet's
        // offset is kept whatever its visibility. Among later worksheets, only the first visible
        // one after a hidden first sheet is kept, and only for its name.
        const bool hidden = r.data[4] != 0x00;
        if (sheetOffset < 0) {
            // The absolute position of the sheet's BOF in the stream, which readSheet checks
            // through seek().
            sheetOffset = u32(r.data);
            if (hidden)
                m_hiddenSheet = sheetName(r);
        } else if (!hidden && !m_hiddenSheet.isEmpty() && m_visibleSheet.isEmpty()) {
            m_visibleSheet = sheetName(r);
        }
    }
    QString sheetName(const Record &r)
    {
        // The name follows the 4-byte offset and the two type bytes. A record of exactly 6 bytes
        // leaves an empty piece, so reading the name throws Corrupt.
        m_pieces.reset();
        m_pieces.add(Record{r.id, r.data + 6, r.size - 6});
        return m_pieces.shortString();
    }

    // The SST holds its total and unique counts in its first eight bytes, then strings that run on
    // into the following CONTINUE records. All of them go into one Pieces, so a string split
    // across records reads as one.
    void readSst(const Record &sst)
    {
        need(sst, 8);
        m_pieces.reset();
        m_pieces.add(Record{sst.id, sst.data + 8, sst.size - 8});
        qint64 bytes = sst.size;
        while (m_records.peekId() == RecContinue) {
            const Record c = m_records.next();
            m_pieces.add(c);
            bytes += c.size;
        }
        const quint32 unique = u32(sst.data + 4);
        // Every string takes at least three bytes: never trust the count further than that.
        m_strings.reserve(size_t(std::min<qint64>(unique, bytes / 3 + 1)));
        // Stops at the unique count or when the pieces run out, whichever comes first. A count
        // larger than the data yields fewer strings; LABELSST indexes past them are refused later.
        for (quint32 i = 0; i < unique && !m_pieces.atEnd(); ++i)
            m_strings.push_back(m_pieces.string(true));
    }

    // A number in a date-formatted XF becomes a date text. When serialDateText returns a null
    // string, the plain number is shown instead.
    void number(int row, int col, int xf, double value)
    {
        if (m_styles.isDate(xf)) {
            const QString date = serialDateText(value, m_date1904);
            if (!date.isNull()) {
                m_builder.setText(row, col, date);
                return;
            }
        }
        m_builder.setText(row, col, numberText(value));
    }

    void formula(const Record &r)
    {
        // The cached result is eight bytes at offset 6. When its last two bytes are not 0xFFFF, it
        // is a double. Otherwise byte 0 gives the kind and byte 2 the boolean or error value.
        need(r, 20);
        const int row = u16(r.data);
        const int col = u16(r.data + 2);
        const uchar *result = r.data + 6;
        if (u16(result + 6) != 0xFFFF) {
            number(row, col, u16(r.data + 4), f64(result));
            return;
        }
        switch (result[0]) {
        case 0: // the text follows in a STRING record
            m_stringRow = row;
            m_stringCol = col;
            // The cell joins the used area now, in case no STRING record arrives. m_stringRow and
            // m_stringCol tell readSheet and stringResult which cell is waiting.
            m_builder.touch(row, col);
            break;
        case 1:
            m_builder.setText(row, col, booleanText(result[2] != 0));
            break;
        case 2:
            m_builder.setText(row, col, errorText(result[2]));
            break;
        default: // 3: an empty text, which is also what writers that never calculate store
            m_builder.setText(row, col, QString());
            // Notes stop at SheetGrid::MaxNotes, so a sheet full of such formulas cannot grow the
            // list without bound.
            if (m_notes.size() < SheetGrid::MaxNotes)
                m_notes.append(SheetNote{SheetNote::FormulaEmptyText, row, col, {}, {}});
            break;
        }
    }

    // A STRING record may continue in CONTINUE records, gathered like the SST. Its text goes to
    // the waiting formula cell; a STRING with no cell waiting is read and dropped. The waiting
    // cell is cleared either way.
    void stringResult(const Record &r)
    {
        m_pieces.reset();
        m_pieces.add(r);
        while (m_records.peekId() == RecContinue)
            m_pieces.add(m_records.next());
        const QString text = m_pieces.string(false);
        if (m_stringRow >= 0)
            m_builder.setText(m_stringRow, m_stringCol, text);
        m_stringRow = m_stringCol = -1;
    }

    // Each range is 8 bytes: first row, last row, first column, last column, which is why the
    // fields are reordered for MergedRange. The count is capped by what the record holds: a count
    // of 5 in an 18-byte record gives (18 - 2) / 8 = 2 ranges.
    void mergedCells(const Record &r)
    {
        need(r, 2);
        const int count = std::min<int>(u16(r.data), (r.size - 2) / 8);
        for (int i = 0; i < count && qsizetype(m_merged.size()) < MaxMergedRanges; ++i) {
            const uchar *p = r.data + 2 + 8 * i;
            m_merged.push_back(MergedRange{u16(p), u16(p + 4), u16(p + 2), u16(p + 6)});
        }
    }

    // Walks the worksheet from its BOF to the matching EOF. Records inside nested BOF/EOF pairs
    // are skipped, so cells of embedded charts never reach the grid.
    void readSheet(qint64 offset)
    {
        m_records.seek(offset);
        checkBof(m_records.next(), 0x0010);
        int depth = 1; // charts embedded in the sheet bring their own BOF ... EOF
        while (depth > 0) {
            if (m_records.atEnd())
                fail(m_path, Failure::Truncated);
            const Record r = m_records.next();
            // A text result follows its formula in a STRING record; a file without it kept no value.
            if (m_stringRow >= 0 && r.id != RecString && r.id != RecSharedFormula && r.id != RecArray &&
                r.id != RecTable) {
                // SHRFMLA, ARRAY and TABLE records leave the cell waiting, so a STRING after them
                // still reaches it. Any other record ends the wait, and the cell is noted if
                // MaxNotes allows.
                if (m_notes.size() < SheetGrid::MaxNotes)
                    m_notes.append(
                        SheetNote{SheetNote::FormulaWithoutValue, m_stringRow, m_stringCol, {}, {}});
                m_stringRow = m_stringCol = -1;
            }
            // Nested BOF and EOF only change the depth. The EOF that brings depth back to 0 ends
            // the loop.
            if (r.id == RecBof) {
                ++depth;
                continue;
            }
            if (r.id == RecEof) {
                --depth;
                continue;
            }
            if (depth > 1)
                continue;
            switch (r.id) {
            case RecNumber:
                // The cell records share one layout: row at 0, column at 2, XF at 4, then the
                // value.
                need(r, 14);
                number(u16(r.data), u16(r.data + 2), u16(r.data + 4), f64(r.data + 6));
                break;
            case RecRk:
                need(r, 10);
                number(u16(r.data), u16(r.data + 2), u16(r.data + 4), rkValue(u32(r.data + 6)));
                break;
            case RecMulRk: {
                need(r, 6);
                const int row = u16(r.data);
                const int first = u16(r.data + 2);
                // MULRK holds a row and first column, then 6-byte XF and RK pairs starting at byte
                // 4, and ends with a 2-byte last column that the division drops. An 18-byte record
                // gives (18 - 6) / 6 = 2 cells, at columns first and first + 1.
                const int count = (r.size - 6) / 6;
                for (int i = 0; i < count; ++i) {
                    const uchar *p = r.data + 4 + 6 * i;
                    number(row, first + i, u16(p), rkValue(u32(p + 2)));
                }
                break;
            }
            case RecLabelSst: {
                need(r, 10);
                const quint32 index = u32(r.data + 6);
                // The index is checked against the strings actually read, not the SST's count, so
                // a short SST cannot lead to a read past m_strings.
                if (index >= m_strings.size())
                    fail(m_path, Failure::Corrupt,
                         QStringLiteral("nomor teks bersama tidak sah di sel %1%2")
                             .arg(SheetGrid::columnName(u16(r.data + 2)))
                             .arg(u16(r.data) + 1));
                m_builder.setText(u16(r.data), u16(r.data + 2), m_strings[index]);
                break;
            }
            case RecLabel:
            case RecRString: // formatting runs of RSTRING follow the characters
                // A LABEL holds row, column and XF, then a string with a 2-byte count and a flags
                // byte; 9 bytes is the smallest record holding all of these.
                need(r, 9);
                m_pieces.reset();
                m_pieces.add(Record{r.id, r.data + 6, r.size - 6});
                m_builder.setText(u16(r.data), u16(r.data + 2), m_pieces.string(false));
                break;
            case RecBoolErr:
                need(r, 8);
                // Byte 7 tells an error from a boolean. Byte 6 is the error code or the boolean
                // value.
                m_builder.setText(u16(r.data), u16(r.data + 2),
                                  r.data[7] ? errorText(r.data[6]) : booleanText(r.data[6] != 0));
                break;
            case RecFormula:
                formula(r);
                break;
            case RecString:
                stringResult(r);
                break;
            case RecBlank:
                need(r, 6);
                // A blank only widens the used area. It places no text, so its cell stays empty in
                // the grid.
                m_builder.touch(u16(r.data), u16(r.data + 2));
                break;
            case RecMulBlank: {
                need(r, 6);
                const int row = u16(r.data);
                const int first = u16(r.data + 2);
                // The last column is the record's final 2 bytes. Touching the rightmost cell is
                // enough, since the used area is a maximum. A last column below the first is
                // replaced by the first.
                const int last = u16(r.data + r.size - 2);
                if (last >= first)
                    m_builder.touch(row, last);
                else
                    m_builder.touch(row, first);
                break;
            }
            case RecMergedCells:
                mergedCells(r);
                break;
            case RecRow:
                // 16 bytes covers the option flags read at offset 12.
                need(r, 16);
                if (u32(r.data + 12) & 0x80) // fGhostDirty: the row has a format of its own
                    m_builder.touchRow(u16(r.data));
                break;
            default:
                break;
            }
        }
    }

    // Kept as read, with rows and columns from 0, until read() hands them to the grid.
    struct MergedRange
    {
        int firstRow, firstCol, lastRow, lastCol;
    };
    // Merged ranges past this count are dropped rather than stored.
    static constexpr qsizetype MaxMergedRanges = 10000;

    QString m_path;
    RecordStream m_records;
    Pieces m_pieces;
    SheetBuilder m_builder;
    DateStyles m_styles;
    // Filled by readSst in the globals and indexed by LABELSST records.
    std::vector<QString> m_strings;
    bool m_date1904 = false;
    int m_stringRow = -1; // the formula whose text result the next STRING record holds
    int m_stringCol = -1;
    QVector<SheetNote> m_notes;
    std::vector<MergedRange> m_merged;
    QString m_hiddenSheet;  // the worksheet read, when hidden
    QString m_visibleSheet; // the first visible worksheet after it
};

} // namespace

// Copies the workbook stream out of the compound file, then parses it. `stream` lives until read()
// returns, as the Record views into it require.
SheetGrid readCompoundFile(const QString &path)
{
    const QByteArray stream = readWorkbookStream(path);
    return BiffReader(stream, path).read();
}

} // namespace pbb::workbook
