#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace pbb {

/// One attribute of a template element, value as written in the file (entities resolved).
struct ReportAttribute
{
    QString name;
    QString value;
};

/// One element of a report template file, kept whole: every attribute in file order (known or
/// not), every child element and any text content. The renderer reads typed values from it with
/// the file's own tolerance (both decimal separators, omitted defaults); the designer edits it
/// and saves it back, so nothing the program does not understand is lost on the way.
///
/// Children are owned by their parent; pointers to children stay valid until the child is
/// removed or its parent is destroyed. Copying a node copies its whole subtree. XML comments
/// and processing instructions are not kept; namespace declarations are kept as attributes.
class ReportNode
{
public:
    explicit ReportNode(const QString &name = {});
    ReportNode(const ReportNode &other);
    ReportNode &operator=(const ReportNode &other);
    ReportNode(ReportNode &&other) noexcept;
    ReportNode &operator=(ReportNode &&other) noexcept;
    ~ReportNode();

    /// The element name, e.g. "TfrxMemoView".
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    /// The "Name" attribute (the object's name in the report), empty when absent.
    QString objectName() const { return attribute(QStringLiteral("Name")); }

    // --- attributes -------------------------------------------------------------------------
    const QList<ReportAttribute> &attributes() const { return m_attributes; }
    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &fallback = {}) const;
    /// Replaces the value in place (keeping the attribute's position) or appends it.
    void setAttribute(const QString &name, const QString &value);
    bool removeAttribute(const QString &name);

    /// A number written with "," or "." as decimal separator (exponent allowed); fallback when
    /// absent or unreadable.
    double number(const QString &name, double fallback = 0) const;
    int integer(const QString &name, int fallback = 0) const;
    /// "True"/"False" (any case), also "1"/"0"; fallback when absent or unreadable.
    bool boolean(const QString &name, bool fallback) const;
    /// Writes a number with at most six decimals and the given separator ("." or ",").
    void setNumber(const QString &name, double value, QChar decimalSeparator = QLatin1Char('.'));
    void setBoolean(const QString &name, bool value);

    // --- content ----------------------------------------------------------------------------
    /// Text content of the element (rare in templates; kept for the round trip).
    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // --- children ---------------------------------------------------------------------------
    int childCount() const { return int(m_children.size()); }
    ReportNode *child(int index) { return m_children.at(size_t(index)).get(); }
    const ReportNode *child(int index) const { return m_children.at(size_t(index)).get(); }
    QList<ReportNode *> children();
    QList<const ReportNode *> children() const;
    /// Direct children with the given element name, in order.
    QList<ReportNode *> children(const QString &elementName);
    QList<const ReportNode *> children(const QString &elementName) const;
    /// The first direct child with the given element name, or null.
    ReportNode *firstChild(const QString &elementName);
    const ReportNode *firstChild(const QString &elementName) const;
    /// This node or a descendant whose "Name" attribute is objectName (depth first), or null.
    ReportNode *findObject(const QString &objectName);
    const ReportNode *findObject(const QString &objectName) const;
    int indexOf(const ReportNode *child) const;
    ReportNode *parent() const { return m_parent; }

    /// Inserts a copy of node (moved in) at index (appends when index is out of range).
    ReportNode *insertChild(int index, ReportNode node);
    ReportNode *appendChild(ReportNode node) { return insertChild(childCount(), std::move(node)); }
    /// Removes the child at index and returns it.
    ReportNode takeChild(int index);

    /// Same element name, same attributes (name and value, in any order), same text and
    /// equivalent children in the same order.
    bool equivalent(const ReportNode &other) const;

    // --- file form --------------------------------------------------------------------------
    /// Parses an XML document into its root element. Throws Error with the line and the
    /// reader's reason when the text is not well-formed XML. Bytes that are not valid UTF-8
    /// are read as Windows-1252 (old files written by hand).
    static ReportNode fromXml(const QByteArray &xml);
    /// The document as UTF-8 XML with a declaration, two-space indentation, one element per
    /// line, and attribute values escaped as numeric references (&#34; &#38; &#60; &#62;
    /// &#13; &#10; &#9;), as template files are usually written.
    QByteArray toXml() const;

private:
    void writeTo(QByteArray &out, int depth) const;

    QString m_name;
    QList<ReportAttribute> m_attributes;
    std::vector<std::unique_ptr<ReportNode>> m_children;
    QString m_text;
    ReportNode *m_parent = nullptr;
};

/// Reads a number written with either decimal separator; ok=false when it is not a number.
double reportParseNumber(const QString &text, bool *ok = nullptr);
/// A number as written by setNumber.
QString reportFormatNumber(double value, QChar decimalSeparator = QLatin1Char('.'));

} // namespace pbb
