/*
 * Holds a template's XML as a tree of owned nodes, converts attribute text to and from numbers and
 * booleans, and reads and writes the tree as XML. fromXml runs a stream reader through parseXml,
 * which builds the tree top-down with a stack of open elements; toXml walks it back out through
 * writeTo and appendEscaped. Each node owns its children through unique pointers and keeps a raw
 * parent pointer, so copies, moves, inserts and takes all rewire m_parent. Attribute names stay
 * unique because setAttribute is the only code that appends them.
 */
#include "reportnode.h"

#include "errors.h"

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>

namespace pbb {

ReportNode::ReportNode(const QString &name) : m_name(name) {}

// Deep copy: each child is copied recursively, and its parent pointer is re-aimed at this node,
// since the child's own copy constructor only fixes the level below it.
ReportNode::ReportNode(const ReportNode &other)
    : m_name(other.m_name), m_attributes(other.m_attributes), m_text(other.m_text)
{
    m_children.reserve(other.m_children.size());
    for (const auto &c : other.m_children) {
        m_children.push_back(std::make_unique<ReportNode>(*c));
        m_children.back()->m_parent = this;
    }
}

ReportNode &ReportNode::operator=(const ReportNode &other)
{
    if (this != &other) {
        // Copying first and moving in afterwards frees the old subtree only once the new one is
        // built, so assigning from one of this node's own descendants still works.
        ReportNode copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ReportNode::ReportNode(ReportNode &&other) noexcept
    : m_name(std::move(other.m_name)), m_attributes(std::move(other.m_attributes)),
      m_children(std::move(other.m_children)), m_text(std::move(other.m_text))
{
    // The moved unique pointers still own the same child objects, whose parent pointers must
    // follow the node to its new address.
    for (auto &c : m_children)
        c->m_parent = this;
}

ReportNode &ReportNode::operator=(ReportNode &&other) noexcept
{
    if (this != &other) {
        m_name = std::move(other.m_name);
        m_attributes = std::move(other.m_attributes);
        m_children = std::move(other.m_children);
        m_text = std::move(other.m_text);
        for (auto &c : m_children)
            c->m_parent = this;
    }
    return *this;
}

ReportNode::~ReportNode() = default;

bool ReportNode::hasAttribute(const QString &name) const
{
    for (const auto &a : m_attributes)
        if (a.name == name)
            return true;
    return false;
}

QString ReportNode::attribute(const QString &name, const QString &fallback) const
{
    for (const auto &a : m_attributes)
        if (a.name == name)
            return a.value;
    return fallback;
}

// Updating in place keeps attribute order, so a saved file keeps the order it was read in.
void ReportNode::setAttribute(const QString &name, const QString &value)
{
    for (auto &a : m_attributes) {
        if (a.name == name) {
            a.value = value;
            return;
        }
    }
    m_attributes.append({name, value});
}

bool ReportNode::removeAttribute(const QString &name)
{
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).name == name) {
            m_attributes.removeAt(i);
            return true;
        }
    }
    return false;
}

// Commas become points before conversion, so "1,5" and "1.5" both give 1.5; infinities and NaN
// count as unreadable and give 0 with ok false.
double reportParseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good && std::isfinite(v) ? v : 0.0;
}

QString reportFormatNumber(double value, QChar decimalSeparator)
{
    // Without this check -1e-7 would print as "-0.000000", be trimmed to "-0." and end as "-0".
    if (std::fabs(value) < 5e-7)
        return QStringLiteral("0");
    QString s = QString::number(value, 'f', 6);
    // Trailing zeros and then a bare point are stripped: 2.5 gives "2.500000" and then "2.5"; 3
    // gives "3.000000", then "3.", then "3".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (decimalSeparator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), decimalSeparator);
    return s;
}

double ReportNode::number(const QString &name, double fallback) const
{
    if (!hasAttribute(name))
        return fallback;
    bool ok = false;
    const double v = reportParseNumber(attribute(name), &ok);
    return ok ? v : fallback;
}

int ReportNode::integer(const QString &name, int fallback) const
{
    if (!hasAttribute(name))
        return fallback;
    bool ok = false;
    const double v = reportParseNumber(attribute(name), &ok);
    // Values outside int range give the fallback; others round half away from zero, so "2,5" gives
    // 3 and "-2,5" gives -3.
    if (!ok || std::fabs(v) > 2147483647.0)
        return fallback;
    return int(std::lround(v));
}

bool ReportNode::boolean(const QString &name, bool fallback) const
{
    if (!hasAttribute(name))
        return fallback;
    // Surrounding spaces are ignored; any other word, such as "yes", gives the fallback.
    const QString v = attribute(name).trimmed();
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1"))
        return true;
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
        return false;
    return fallback;
}

void ReportNode::setNumber(const QString &name, double value, QChar decimalSeparator)
{
    setAttribute(name, reportFormatNumber(value, decimalSeparator));
}

void ReportNode::setBoolean(const QString &name, bool value)
{
    setAttribute(name, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QList<ReportNode *> ReportNode::children()
{
    QList<ReportNode *> out;
    out.reserve(int(m_children.size()));
    for (auto &c : m_children)
        out.append(c.get());
    return out;
}

QList<const ReportNode *> ReportNode::children() const
{
    QList<const ReportNode *> out;
    out.reserve(int(m_children.size()));
    for (const auto &c : m_children)
        out.append(c.get());
    return out;
}

QList<ReportNode *> ReportNode::children(const QString &elementName)
{
    QList<ReportNode *> out;
    for (auto &c : m_children)
        if (c->m_name == elementName)
            out.append(c.get());
    return out;
}

QList<const ReportNode *> ReportNode::children(const QString &elementName) const
{
    QList<const ReportNode *> out;
    for (const auto &c : m_children)
        if (c->m_name == elementName)
            out.append(c.get());
    return out;
}

ReportNode *ReportNode::firstChild(const QString &elementName)
{
    for (auto &c : m_children)
        if (c->m_name == elementName)
            return c.get();
    return nullptr;
}

const ReportNode *ReportNode::firstChild(const QString &elementName) const
{
    // The const overload reuses the non-const search through const_cast; nothing is modified.
    return const_cast<ReportNode *>(this)->firstChild(elementName);
}

ReportNode *ReportNode::findObject(const QString &objectName)
{
    // An absent "Name" reads as empty, so without this check an empty search would match the first
    // unnamed node.
    if (objectName.isEmpty())
        return nullptr;
    if (attribute(QStringLiteral("Name")) == objectName)
        return this;
    for (auto &c : m_children)
        if (ReportNode *hit = c->findObject(objectName))
            return hit;
    return nullptr;
}

const ReportNode *ReportNode::findObject(const QString &objectName) const
{
    return const_cast<ReportNode *>(this)->findObject(objectName);
}

int ReportNode::indexOf(const ReportNode *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return int(i);
    return -1;
}

ReportNode *ReportNode::insertChild(int index, ReportNode node)
{
    auto owned = std::make_unique<ReportNode>(std::move(node));
    owned->m_parent = this;
    ReportNode *raw = owned.get();
    // An index below zero or above the count appends: index -1 on a node with three children
    // inserts at 3.
    if (index < 0 || index > childCount())
        index = childCount();
    m_children.insert(m_children.begin() + index, std::move(owned));
    return raw;
}

ReportNode ReportNode::takeChild(int index)
{
    // The index must be in range, as at() throws std::out_of_range otherwise; the returned node is
    // detached from this parent.
    std::unique_ptr<ReportNode> owned = std::move(m_children.at(size_t(index)));
    m_children.erase(m_children.begin() + index);
    ReportNode out(std::move(*owned));
    out.m_parent = nullptr;
    return out;
}

bool ReportNode::equivalent(const ReportNode &other) const
{
    // Counts are checked first, so with unique attribute names the loop below proves both nodes
    // hold exactly the same attributes, whatever their order.
    if (m_name != other.m_name || m_text != other.m_text ||
        m_attributes.size() != other.m_attributes.size() || m_children.size() != other.m_children.size())
        return false;
    for (const auto &a : m_attributes) {
        if (!other.hasAttribute(a.name) || other.attribute(a.name) != a.value)
            return false;
    }
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->equivalent(*other.m_children[i]))
            return false;
    return true;
}

// --- reading ----------------------------------------------------------------------------------

namespace {

ReportNode parseXml(QXmlStreamReader &reader)
{
    // The root is moved into only once, before any child is appended, so the pointers pushed on
    // the stack stay valid until the return.
    ReportNode root;
    std::vector<ReportNode *> stack;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ReportNode node(reader.qualifiedName().toString());
            // The reader does not list namespace declarations among the attributes, so they are
            // stored as xmlns or xmlns:prefix attributes to survive a round trip.
            for (const auto &ns : reader.namespaceDeclarations())
                node.setAttribute(ns.prefix().isEmpty() ? QStringLiteral("xmlns")
                                                        : QStringLiteral("xmlns:") + ns.prefix().toString(),
                                  ns.namespaceUri().toString());
            for (const auto &a : reader.attributes())
                node.setAttribute(a.qualifiedName().toString(), a.value().toString());
            if (stack.empty()) {
                if (haveRoot)
                    break; // the reader reports the second root itself
                root = std::move(node);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.push_back(stack.back()->appendChild(std::move(node)));
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty())
                stack.pop_back();
        } else if (token == QXmlStreamReader::Characters) {
            // Whitespace-only text between elements is dropped; other text pieces are appended,
            // because the reader can deliver one element's text in several tokens.
            if (!stack.empty() && !reader.isWhitespace())
                stack.back()->setText(stack.back()->text() + reader.text().toString());
        }
    }
    // Reader errors, including a second root, surface here with the line number; a document
    // without any element gets its own message.
    if (reader.hasError())
        throw Error(QStringLiteral("baris %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    if (!haveRoot)
        throw Error(QStringLiteral("dokumen kosong"));
    return root;
}

void appendEscaped(QByteArray &out, const QString &value)
{
    QString s;
    s.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            // CR, LF and tab must be escaped too, since an XML reader turns them into spaces
            // inside attribute values.
            s += QLatin1String("&#38;");
            break;
        case '<':
            s += QLatin1String("&#60;");
            break;
        case '>':
            s += QLatin1String("&#62;");
            break;
        case '"':
            s += QLatin1String("&#34;");
            break;
        case '\r':
            s += QLatin1String("&#13;");
            break;
        case '\n':
            s += QLatin1String("&#10;");
            break;
        case '\t':
            s += QLatin1String("&#9;");
            break;
        default:
            s += c;
        }
    }
    out += s.toUtf8();
}

} // namespace

ReportNode ReportNode::fromXml(const QByteArray &xml)
{
    {
        QXmlStreamReader reader(xml);
        try {
            // On a parse error, bytes that are valid UTF-8 mean the XML itself is bad, so the
            // original error is rethrown; only bytes that fail UTF-8 decoding get the second
            // attempt below.
            return parseXml(reader);
        } catch (const Error &) {
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString decoded = utf8.decode(xml);
            if (!utf8.hasError())
                throw;
        }
    }
    // Not valid UTF-8: read the bytes as Windows-1252 and parse the text, ignoring the
    // declared encoding.
    QStringDecoder latin("windows-1252");
    QString text = latin.isValid() ? QString(latin.decode(xml)) : QString::fromLatin1(xml);
    // Only a declaration at the very start is removed, and only when its closing "?>" is found.
    if (text.startsWith(QLatin1String("<?xml"))) {
        const int end = text.indexOf(QLatin1String("?>"));
        if (end > 0)
            text.remove(0, end + 2);
    }
    QXmlStreamReader reader(text);
    return parseXml(reader);
}

void ReportNode::writeTo(QByteArray &out, int depth) const
{
    out += QByteArray(depth * 2, ' ');
    out += '<';
    out += m_name.toUtf8();
    for (const auto &a : m_attributes) {
        out += ' ';
        out += a.name.toUtf8();
        out += "=\"";
        appendEscaped(out, a.value);
        out += '"';
    }
    if (m_children.empty() && m_text.isEmpty()) {
        out += "/>\n";
        return;
    }
    out += '>';
    if (!m_text.isEmpty()) {
        // Named entities cover &, < and >; CR is written as a number because a reader would turn a
        // literal CR into a line feed.
        QString t = m_text;
        t.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        t.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        t.replace(QLatin1Char('>'), QLatin1String("&gt;"));
        t.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
        out += t.toUtf8();
    }
    // Text follows the opening tag directly; children each start on their own line, indented two
    // spaces per level, and only then is the closing tag indented.
    if (!m_children.empty()) {
        out += '\n';
        for (const auto &c : m_children)
            c->writeTo(out, depth + 1);
        out += QByteArray(depth * 2, ' ');
    }
    out += "</";
    out += m_name.toUtf8();
    out += ">\n";
}

QByteArray ReportNode::toXml() const
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\n";
    writeTo(out, 0);
    return out;
}

} // namespace pbb
