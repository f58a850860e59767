/*
 * A pull parser that reads UTF-8 XML from a byte source in one growing buffer and reports start
 * and end elements one event at a time, with each element's attributes and whether it lies in the
 * spreadsheet main namespace. The buffer is read through m_pos, m_end and m_mark, and m_consumed
 * counts the bytes already discarded before it. fill() keeps only the bytes from the mark or the
 * position onward, whichever is earlier, and may move or regrow the buffer, so every name,
 * attribute and value view is valid only until the scanner reads more input. The caller loops on
 * next(). After a StartElement it may read attributes, then call readText, readSimpleContent or
 * skipElement. Errors go to the m_fail callback with a byte offset.
 */
#include "xmlscanner.h"

#include <cctype>
#include <cstring>

namespace pbb::workbook {
namespace {

// This is the first buffer size and also sets the growth rule. For example, a 64 KiB buffer
// holding 40 KiB has 24 KiB free, which is under half a block, so fill() doubles it to 128 KiB.
constexpr size_t BlockSize = 64 * 1024;
// No tag of a sheet comes near this; a longer one is a hostile or broken part.
constexpr size_t MaxTagSize = 4 * 1024 * 1024;

bool isSpace(char c)
{
    // These are the only four whitespace bytes XML allows.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// A tag or attribute name ends at whitespace, at '>', at '/' (which starts "/>") or at '='.
bool isNameEnd(char c)
{
    return isSpace(c) || c == '>' || c == '/' || c == '=';
}

bool isMainNamespace(std::string_view uri)
{
    // The match is exact byte for byte. Two spellings of the namespace URI count as main.
    return uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           uri == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// A code point becomes one to four bytes, chosen by its range. For example, 0xE9 gives 0xC3 0xA9.
// Callers pass only values that isXmlChar accepted.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

bool isXmlChar(char32_t cp)
{
    // This is the XML 1.0 character range. Surrogates, 0xFFFE and 0xFFFF fall outside it, so
    // "&#xD800;" is refused.
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

/// The character of the entity `name` (between "&" and ";"); false for an unknown or invalid one.
bool appendEntity(std::string_view name, std::string &out)
{
    if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "amp")
        out += '&';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() >= 2 && name[0] == '#') {
        // Only a lowercase 'x' marks hex. In "#X41", 'X' is not a digit, so the entity fails.
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        char32_t cp = 0;
        for (char c : digits) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return false;
            cp = cp * (hex ? 16 : 10) + char32_t(d);
            // The check runs after every digit, so the value never grows past 0x10FFFF*16+15 and
            // cannot wrap. "#x110000" fails at its last digit.
            if (cp > 0x10FFFF)
                return false;
        }
        if (!isXmlChar(cp))
            return false;
        appendUtf8(out, cp);
    } else {
        return false;
    }
    return true;
}

} // namespace

// The constructor reads the first bytes to skip a byte order mark, to require '<' or whitespace
// first, and to check the declared encoding. An empty source passes here, and next() later reports
// it as an empty document.
XmlScanner::XmlScanner(ByteSource source, std::function<void(const QString &)> fail)
    : m_source(std::move(source)), m_fail(std::move(fail))
{
    m_buf.resize(BlockSize);
    // A byte order mark in front of UTF-8 says nothing; any other encoding is not what
    // spreadsheet writers produce and is refused below by its first byte.
    if (ensure(3) && std::memcmp(m_buf.data(), "\xEF\xBB\xBF", 3) == 0)
        m_pos = 3;
    // Setting the mark here stops the next fill() from discarding the declaration before it is
    // examined.
    m_mark = m_pos;
    if (ensure(1) && m_buf[m_pos] != '<' && !isSpace(m_buf[m_pos]))
        error("bukan XML UTF-8");
    // The declaration may name another encoding; reading its bytes as UTF-8 would change texts.
    ensure(256);
    const std::string_view head(m_buf.data() + m_pos, std::min<size_t>(256, m_end - m_pos));
    const size_t declEnd = head.find("?>");
    // The declaration is checked only if its "?>" falls within the first 256 bytes.
    if (head.substr(0, 5) == "<?xml" && declEnd != std::string_view::npos) {
        const std::string_view decl = head.substr(0, declEnd);
        const size_t at = decl.find("encoding");
        if (at != std::string_view::npos) {
            const size_t open = decl.find_first_of("\"'", at);
            // If no opening quote follows "encoding", close stays npos and the error is raised.
            const size_t close = open == std::string_view::npos ? open : decl.find(decl[open], open + 1);
            if (close == std::string_view::npos)
                error("deklarasi XML rusak");
            std::string name(decl.substr(open + 1, close - open - 1));
            for (char &c : name)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            // The name is lowercased first, so "UTF-8" and "Utf8" both pass.
            if (name != "utf-8" && name != "utf8")
                error("bukan XML UTF-8");
        }
    }
}

void XmlScanner::error(const char *what)
{
    // The offset is absolute in the stream: bytes already discarded plus the position in the
    // buffer.
    m_fail(QStringLiteral("posisi %1: %2").arg(m_consumed + m_pos).arg(QString::fromUtf8(what)));
    std::abort(); // m_fail throws
}

bool XmlScanner::fill()
{
    // After the end of input, no further read is tried.
    if (m_eof)
        return false;
    // Keep what is still needed, from the mark on, at the front.
    const size_t keep = std::min(m_mark, m_pos);
    if (keep > 0) {
        std::memmove(m_buf.data(), m_buf.data() + keep, m_end - keep);
        m_end -= keep;
        m_pos -= keep;
        m_mark -= keep;
        m_consumed += keep;
    }
    // The buffer grows only when less than half a block is free after compaction. That happens
    // only when a long tag or text, held from the mark, fills it. Growth stops with an error once
    // the buffer reaches MaxTagSize.
    if (m_buf.size() - m_end < BlockSize / 2) {
        if (m_buf.size() >= MaxTagSize)
            error("tag atau teks terlalu panjang");
        m_buf.resize(m_buf.size() * 2);
    }
    const size_t n = m_source(m_buf.data() + m_end, m_buf.size() - m_end);
    // A read of zero bytes means the end of input.
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_end += n;
    return true;
}

// This returns true once at least count bytes lie from m_pos onward. It returns false only when
// input ends first.
bool XmlScanner::ensure(size_t count)
{
    while (m_end - m_pos < count)
        if (!fill())
            return false;
    return true;
}

void XmlScanner::drain()
{
    while (!m_eof) {
        // Setting the mark and position to the end lets each fill() drop everything read so far.
        // Memory stays at one buffer while the rest of the input is read and discarded.
        m_mark = m_pos = m_end;
        fill();
    }
}

// This consumes everything up to and including terminator, reading more blocks as needed, and
// errors if input ends first.
void XmlScanner::skipPast(std::string_view terminator)
{
    m_mark = m_pos;
    for (;;) {
        const std::string_view window(m_buf.data() + m_pos, m_end - m_pos);
        const size_t at = window.find(terminator);
        if (at != std::string_view::npos) {
            m_pos += at + terminator.size();
            m_mark = m_pos;
            return;
        }
        // Keep a possible start of the terminator for the next block.
        if (m_end - m_pos >= terminator.size())
            m_pos = m_end - (terminator.size() - 1);
        m_mark = m_pos;
        if (!fill())
            error("XML terpotong");
    }
}

// The CDATA content is appended to out when out is not null and discarded otherwise. Each pass
// hands over all but the last two bytes, since they may begin a "]]>" that ends in the next block.
void XmlScanner::readCData(std::string *out)
{
    // At "<![CDATA[".
    m_pos += 9;
    m_mark = m_pos;
    for (;;) {
        const std::string_view window(m_buf.data() + m_pos, m_end - m_pos);
        const size_t at = window.find("]]>");
        if (at != std::string_view::npos) {
            if (out)
                out->append(window.substr(0, at));
            m_pos += at + 3;
            m_mark = m_pos;
            return;
        }
        // For example, a window "abc]]" passes on "abc" and keeps "]]". A window of two bytes or
        // fewer passes on nothing.
        const size_t take = window.size() >= 2 ? window.size() - 2 : 0;
        if (out)
            out->append(window.substr(0, take));
        m_pos += take;
        m_mark = m_pos;
        if (!fill())
            error("XML terpotong");
    }
}

void XmlScanner::parseMarkup()
{
    // At "<!" or "<?".
    ensure(9);
    const std::string_view head(m_buf.data() + m_pos, std::min<size_t>(9, m_end - m_pos));
    if (head.substr(0, 2) == "<?") {
        skipPast("?>");
    } else if (head.substr(0, 4) == "<!--") {
        // The search starts after "<!--", so "<!-->" does not end itself.
        m_pos += 4;
        skipPast("-->");
    } else if (head == "<![CDATA[") {
        readCData(nullptr);
    } else if (head.substr(0, 9) == "<!DOCTYPE") {
        // A DOCTYPE is refused outright through m_fail, without the position that error() adds.
        m_fail(QStringLiteral("XML berisi DOCTYPE"));
        std::abort();
    } else {
        error("tanda XML tidak sah");
    }
}

bool XmlScanner::resolve(std::string_view prefix)
{
    // The cached answer holds only while no binding was added or removed, which is why every
    // change bumps m_bindingsGeneration.
    if (m_cacheGeneration == m_bindingsGeneration && same(prefix, m_cachePrefix))
        return m_cacheMain;
    bool main = false;
    bool found = false;
    // Searching from the back finds the innermost declaration of the prefix first.
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it) {
        if (it->prefix == prefix) {
            main = it->main;
            found = true;
            break;
        }
    }
    // An undeclared default namespace and the "xml" prefix both resolve to not main. Any other
    // undeclared prefix is an error.
    if (!found && !prefix.empty() && prefix != "xml")
        error("prefiks namespace tidak dideklarasikan");
    m_cachePrefix.assign(prefix);
    m_cacheGeneration = m_bindingsGeneration;
    m_cacheMain = main;
    return main;
}

void XmlScanner::setCurrent(std::string_view qname)
{
    size_t colon = 0;
    // The name is split at its first colon. Without a colon, the default namespace applies.
    while (colon < qname.size() && qname[colon] != ':')
        ++colon;
    if (colon == qname.size()) {
        m_currentLocal = qname;
        m_currentIsMain = resolve({});
    } else {
        m_currentLocal = qname.substr(colon + 1);
        m_currentIsMain = resolve(qname.substr(0, colon));
    }
}

void XmlScanner::popElement()
{
    const int depth = int(m_nameStarts.size());
    // m_names holds the open elements' names end to end, and m_nameStarts holds each name's
    // offset. Cutting at the last offset drops the innermost name.
    m_names.resize(m_nameStarts.back());
    m_nameStarts.pop_back();
    // Declarations made on the closing element carry its depth and go with it. The generation is
    // bumped only when some were removed, so the resolve cache stays valid otherwise.
    if (!m_bindings.empty() && m_bindings.back().depth >= depth) {
        while (!m_bindings.empty() && m_bindings.back().depth >= depth)
            m_bindings.pop_back();
        ++m_bindingsGeneration;
    }
}

void XmlScanner::decodeEntity(std::string &out)
{
    // At "&"; an entity is short, so it must end within a few bytes.
    m_mark = m_pos;
    // A twelve-byte window holds '&', up to ten name bytes and ';'. The longest valid reference,
    // "&#x10FFFF;", fits. A longer name finds no ';' in the window and is refused.
    ensure(12);
    const std::string_view window(m_buf.data() + m_pos, std::min<size_t>(12, m_end - m_pos));
    const size_t semi = window.find(';');
    if (semi == std::string_view::npos || !appendEntity(window.substr(1, semi - 1), out))
        error("entitas tidak sah");
    m_pos += semi + 1;
}

size_t XmlScanner::bufferTag()
{
    // At "<" followed by a name. Buffer the whole tag first, so the views into it stay valid.
    // The first ">" outside a quoted value ends the tag: one pass over the tag's bytes tells.
    m_mark = m_pos;
    size_t at = m_pos + 1;
    char quote = 0;
    for (;;) {
        const char *data = m_buf.data();
        // The quote state and the index survive a fill(). The index is kept relative to m_pos
        // because fill() may move the data.
        for (; at < m_end; ++at) {
            const char c = data[at];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '>') {
                return at;
            } else if (c == '"' || c == '\'') {
                quote = c;
            }
        }
        const size_t offset = at - m_pos;
        if (!fill())
            error("XML terpotong");
        at = m_pos + offset;
    }
}

// This refuses '<' in a value and returns the raw view when the value holds no '&'.
std::string_view XmlScanner::decodeAttributeValue(std::string_view value)
{
    bool entity = false;
    for (const char c : value) {
        if (c == '<')
            error("atribut rusak");
        entity = entity || c == '&';
    }
    if (!entity)
        return value;
    // Decode into the reserved text, which never reallocates within one tag.
    const size_t from = m_attributeText.size();
    for (size_t k = 0; k < value.size();) {
        if (value[k] == '&') {
            const size_t semi = value.find(';', k);
            if (semi == std::string_view::npos ||
                !appendEntity(value.substr(k + 1, semi - k - 1), m_attributeText))
                error("entitas tidak sah");
            k = semi + 1;
        } else {
            m_attributeText += value[k++];
        }
    }
    return std::string_view(m_attributeText.data() + from, m_attributeText.size() - from);
}

// This parses one name="value" pair starting at p and returns the index after the closing quote.
// An xmlns attribute also adds a binding at the element's depth.
size_t XmlScanner::parseAttribute(size_t p, size_t tagEnd, int depth, bool &bound)
{
    const char *data = m_buf.data();
    const size_t attrStart = p;
    while (p < tagEnd && !isNameEnd(data[p]))
        ++p;
    const std::string_view attrName(data + attrStart, p - attrStart);
    while (p < tagEnd && isSpace(data[p]))
        ++p;
    if (attrName.empty() || p == tagEnd || data[p] != '=')
        error("atribut rusak");
    ++p;
    while (p < tagEnd && isSpace(data[p]))
        ++p;
    if (p == tagEnd || (data[p] != '"' && data[p] != '\''))
        error("atribut rusak");
    const char q = data[p++];
    const size_t valueStart = p;
    bool markup = false; // "<" (refused) or "&" (an entity to decode)
    while (p < tagEnd && data[p] != q) {
        markup = markup || data[p] == '<' || data[p] == '&';
        ++p;
    }
    if (p == tagEnd)
        error("atribut rusak");
    const std::string_view raw(data + valueStart, p - valueStart);
    const std::string_view value = markup ? decodeAttributeValue(raw) : raw;
    ++p;
    if (attrName.size() >= 5 && attrName[0] == 'x' &&
        (attrName == "xmlns" || attrName.substr(0, 6) == "xmlns:")) {
        const std::string_view prefix = attrName.size() > 5 ? attrName.substr(6) : std::string_view();
        m_bindings.push_back(Binding{std::string(prefix), isMainNamespace(value), depth});
        bound = true;
    }
    m_attributes.push_back(Attribute{attrName, value});
    return p;
}

XmlScanner::Event XmlScanner::parseStartTag()
{
    const size_t tagEnd = bufferTag(); // at '>'
    const char *data = m_buf.data();
    size_t p = m_pos + 1;
    const size_t nameStart = p;
    while (p < tagEnd && !isNameEnd(data[p]))
        ++p;
    if (p == nameStart)
        error("tag tanpa nama");
    const std::string_view qname(data + nameStart, p - nameStart);

    m_attributes.clear();
    m_attributeText.clear();
    // The reserve of the whole tag's length is what keeps decoded values from ever reallocating.
    m_attributeText.reserve(tagEnd - m_pos);
    bool empty = false;
    // This is the depth the new element will have, so the root is at 1.
    const int depth = int(m_nameStarts.size()) + 1;
    bool bound = false;
    for (;;) {
        while (p < tagEnd && isSpace(data[p]))
            ++p;
        if (p == tagEnd)
            break;
        if (data[p] == '/') {
            // A '/' is valid only right before '>'.
            if (p + 1 != tagEnd)
                error("tag rusak");
            empty = true;
            break;
        }
        p = parseAttribute(p, tagEnd, depth, bound);
    }
    // The generation is bumped after all attributes are read, so an element like <x:c xmlns:x="…">
    // resolves its own prefix through its own declaration.
    if (bound)
        ++m_bindingsGeneration;
    m_nameStarts.push_back(m_names.size());
    m_names.append(qname);
    setCurrent(qname);
    // Recording that the root was seen lets next() refuse a second root and an empty document.
    m_seenRoot = true;
    m_pos = tagEnd + 1;
    m_mark = m_pos;
    // An empty element returns StartElement now, and the next call to next() or readText reports
    // its end.
    m_pendingEnd = empty;
    return StartElement;
}

XmlScanner::Event XmlScanner::parseEndTag()
{
    // At "</".
    m_mark = m_pos;
    size_t i = m_pos + 2;
    for (;;) {
        const char *data = m_buf.data();
        while (i < m_end && data[i] != '>')
            ++i;
        if (i < m_end)
            break;
        const size_t offset = m_end - m_pos;
        // Up to about 1 KiB of an end tag is searched for '>'. Beyond that, the tag counts as
        // broken.
        if (offset > 1024 || !fill())
            error("XML terpotong");
        i = m_pos + offset;
    }
    std::string_view qname(m_buf.data() + m_pos + 2, i - m_pos - 2);
    // Whitespace before '>' is allowed, as in "</c >".
    while (!qname.empty() && isSpace(qname.back()))
        qname.remove_suffix(1);
    if (m_nameStarts.empty())
        error("tag penutup tanpa pembuka");
    // The closing name must equal the innermost open name byte for byte, prefix included.
    if (!same(std::string_view(m_names).substr(m_nameStarts.back()), qname))
        error("tag penutup tidak cocok");
    setCurrent(qname); // before the element's own namespace declarations go
    popElement();
    m_pos = i + 1;
    m_mark = m_pos;
    return EndElement;
}

XmlScanner::Event XmlScanner::next()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        popElement(); // the current name stays that of the empty element
        return EndElement;
    }
    for (;;) {
        // Tags mostly follow each other directly: look at the next byte before searching.
        const void *lt = m_pos < m_end && m_buf[m_pos] == '<'
                             ? m_buf.data() + m_pos
                             : std::memchr(m_buf.data() + m_pos, '<', m_end - m_pos);
        // Text between tags is discarded here. Only readText keeps it.
        if (!lt) {
            m_pos = m_end;
            m_mark = m_pos;
            if (!fill()) {
                if (!m_nameStarts.empty())
                    error("XML terpotong");
                if (!m_seenRoot)
                    error("dokumen XML kosong");
                return EndOfDocument;
            }
            continue;
        }
        m_pos = size_t(static_cast<const char *>(lt) - m_buf.data());
        m_mark = m_pos;
        // A '<' as the last byte of the input counts as truncated.
        if (!ensure(2))
            error("XML terpotong");
        const char c = m_buf[m_pos + 1];
        if (c == '/')
            return parseEndTag();
        if (c == '!' || c == '?') {
            parseMarkup();
            continue;
        }
        // After the root element closes, only comments, processing instructions and whitespace may
        // follow.
        if (m_seenRoot && m_nameStarts.empty())
            error("isi sesudah elemen akar");
        return parseStartTag();
    }
}

std::string_view XmlScanner::attribute(std::string_view name) const
{
    // Names match on the full written name, prefix included. A missing attribute gives an empty
    // view, the same as an empty value.
    for (const Attribute &a : m_attributes)
        if (same(a.name, name))
            return a.value;
    return {};
}

// This appends the text of the current element to out, decoding entities and CDATA and skipping
// comments. It returns true once the element's end tag is consumed. It returns false as soon as
// out exceeds limit, leaving the scanner inside the text. A child element is an error.
bool XmlScanner::readText(std::string &out, size_t limit)
{
    if (m_pendingEnd) {
        // For an empty element, its end is consumed and nothing is appended.
        next();
        return true;
    }
    const size_t depth = m_nameStarts.size();
    for (;;) {
        m_mark = m_pos;
        const char *from = m_buf.data() + m_pos;
        const char *to = m_buf.data() + m_end;
        const char *p = from;
        while (p < to && *p != '<' && *p != '&')
            ++p;
        out.append(from, size_t(p - from));
        m_pos = size_t(p - m_buf.data());
        // The limit is checked only after a run has been appended, so out may already be longer
        // than limit when false is returned.
        if (out.size() > limit)
            return false;
        if (p == to) {
            m_mark = m_pos;
            if (!fill())
                error("XML terpotong");
            continue;
        }
        if (*p == '&') {
            decodeEntity(out);
            continue;
        }
        if (!ensure(9))
            ensure(2);
        const std::string_view head(m_buf.data() + m_pos, std::min<size_t>(9, m_end - m_pos));
        if (head.substr(0, 2) == "</") {
            parseEndTag();
            // A child start tag raises an error, so the first end tag here always closes the
            // current element.
            if (m_nameStarts.size() < depth)
                return true;
        } else if (head == "<![CDATA[") {
            readCData(&out);
        } else if (head.substr(0, 2) == "<!" || head.substr(0, 2) == "<?") {
            parseMarkup();
        } else {
            error("elemen di dalam teks");
        }
    }
}

// This is a fast path for "<open>text<close></name>" lying whole in the buffer right at the
// position, with no '&' in the text. For example, with open "<v>", close "</v>" and element "c",
// the bytes "<v>42</v></c>" append "42" and close c. Any false return leaves the position
// untouched, so the caller can take the general path.
bool XmlScanner::readSimpleContent(std::string_view open, std::string_view close, std::string &out,
                                   size_t limit)
{
    if (m_pendingEnd || !m_currentIsMain || m_nameStarts.empty())
        return false;
    const std::string_view name = std::string_view(m_names).substr(m_nameStarts.back());
    if (name.size() != m_currentLocal.size())
        return false; // a prefixed element: its children's namespace is for the general way
    // Only what the buffer already holds: nothing is read ahead, so no view moves.
    const char *p = m_buf.data() + m_pos;
    const char *const end = m_buf.data() + m_end;
    if (size_t(end - p) < open.size() || !same(std::string_view(p, open.size()), open))
        return false;
    const char *const text = p + open.size();
    const char *lt = static_cast<const char *>(std::memchr(text, '<', size_t(end - text)));
    if (!lt || size_t(lt - text) > limit || std::memchr(text, '&', size_t(lt - text)))
        return false;
    p = lt;
    // The length check covers the close text plus "</", the name and ">", so reading p[2 +
    // name.size()] stays inside the buffer.
    if (size_t(end - p) < close.size() + name.size() + 3 || !same(std::string_view(p, close.size()), close))
        return false;
    p += close.size();
    if (p[0] != '<' || p[1] != '/' || !same(std::string_view(p + 2, name.size()), name) ||
        p[2 + name.size()] != '>')
        return false;
    out.append(text, size_t(lt - text));
    // This is the position just past "</name>".
    m_pos = size_t(p + name.size() + 3 - m_buf.data());
    m_mark = m_pos;
    popElement(); // the current name stays the element's, as after its end tag
    return true;
}

// Called right after a StartElement, this reads events until that element closes. Everything
// inside is discarded, and truncated input is an error.
void XmlScanner::skipElement()
{
    const size_t depth = m_nameStarts.size();
    while (m_nameStarts.size() >= depth) {
        if (next() == EndOfDocument)
            error("XML terpotong");
    }
}

} // namespace pbb::workbook
