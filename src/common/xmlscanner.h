#pragma once

// A byte-level reader for the two large parts of an .xlsx package, the sheet and its shared
// strings. It reads UTF-8 straight from the inflated bytes, keeps nothing but the element being
// read and checks what a generic reader would (matching tags, entities, namespaces, a cut-off
// document), at a fraction of the cost per cell. Not for other callers.

#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pbb::workbook {

/// Where the scanner's bytes come from: fills `buffer` with up to `size` bytes, returns how many
/// (0 at the end). Throws for a damaged or oversized source.
using ByteSource = std::function<size_t(char *buffer, size_t size)>;

class XmlScanner
{
public:
    enum Event { StartElement, EndElement, EndOfDocument };

    /// `fail` is called with a description of a malformed document and must throw.
    XmlScanner(ByteSource source, std::function<void(const QString &)> fail);

    /// The next start or end tag; text between elements, comments and processing instructions
    /// are passed over. A document type declaration is refused so no entity is ever defined.
    Event next();

    /// The current element (after next()) is in the spreadsheet namespace, transitional or
    /// Strict, and has this local name.
    bool is(std::string_view localName) const { return m_currentIsMain && same(m_currentLocal, localName); }

    /// Equality of short names without a call to memcmp, which costs more than the compare.
    static bool same(std::string_view a, std::string_view b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    /// An unprefixed attribute of the current start tag, entities decoded; empty when absent.
    /// Valid until the next call of next(), readText() or skipElement().
    std::string_view attribute(std::string_view name) const;

    /// At a start tag: appends the element's text (entities and CDATA decoded) to `out` and
    /// consumes its end tag. A child element is an error. Returns false, leaving the rest
    /// unread, once `out` grows past `limit` bytes.
    bool readText(std::string &out, size_t limit);
    /// At a start tag just returned by next(), without a prefix and in the spreadsheet
    /// namespace: when the element holds nothing but `open`, a text without markup or entities
    /// and `close` (the child's end tag), and its own end tag follows at once, as in
    /// `<c r="A2" t="s"><v>12</v></c>`, appends the text to `out`, consumes the element to its
    /// end and returns true. Otherwise, and when the text would outgrow `limit` bytes, leaves
    /// everything as it was and returns false, for the general way (next(), readText()) to read
    /// the same element with every check. The common cell is read at a fraction of the cost. The
    /// start tag's attributes stay valid.
    bool readSimpleContent(std::string_view open, std::string_view close, std::string &out, size_t limit);
    /// At a start tag: passes over the element and everything inside it.
    void skipElement();

    /// Reads the source to its end (for the checksum of the entry), without parsing.
    void drain();

private:
    struct Attribute
    {
        std::string_view name;
        std::string_view value;
    };
    struct Binding
    {
        std::string prefix; // "" for the default namespace
        bool main;
        int depth;
    };

    bool fill();
    bool ensure(size_t count);
    [[noreturn]] void error(const char *what);
    void skipPast(std::string_view terminator);
    void readCData(std::string *out);
    void parseMarkup(); // at "<!" or "<?"
    Event parseStartTag();
    size_t bufferTag(); // returns where the tag's ">" is
    size_t parseAttribute(size_t p, size_t tagEnd, int depth, bool &bound);
    std::string_view decodeAttributeValue(std::string_view value);
    Event parseEndTag();
    void decodeEntity(std::string &out);
    bool resolve(std::string_view prefix);
    void setCurrent(std::string_view qname);
    void popElement();

    ByteSource m_source;
    std::function<void(const QString &)> m_fail;
    std::vector<char> m_buf;
    size_t m_pos = 0;
    size_t m_end = 0;
    size_t m_mark = 0; // bytes from here on survive a refill
    bool m_eof = false;
    quint64 m_consumed = 0; // bytes dropped from the buffer so far, for error positions

    bool m_pendingEnd = false; // the current start tag was empty ("<c/>")
    bool m_seenRoot = false;
    std::string m_names; // open elements' qualified names, concatenated
    std::vector<size_t> m_nameStarts;
    std::vector<Binding> m_bindings;
    int m_bindingsGeneration = 0;
    std::string m_cachePrefix;
    int m_cacheGeneration = -1;
    bool m_cacheMain = false;

    std::string_view m_currentLocal;
    bool m_currentIsMain = false;
    std::vector<Attribute> m_attributes;
    std::string m_attributeText; // decoded attribute values
    std::string m_scratch;
};

} // namespace pbb::workbook
