/*
 * Holds a report template tree and its undo stack, and carries out every edit as a QUndoCommand
 * that names nodes by index paths from the root. setAttributes, insertNode and removeNodes turn
 * node pointers into paths with pathOf and push an attribute, insert or remove command. On redo
 * and undo those commands find their nodes again with nodeAt, change the tree, and call
 * notifyChanged, which drops the cached page definitions and emits changed. pages() rebuilds that
 * cache only when it is next read. save() copies the file on disk to a backup, writes the template
 * and marks the stack clean, so isModified follows the stack's clean state.
 */
#include "designerdocument.h"

#include "errors.h"
#include "outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>

namespace pbb {

namespace {

// A nullopt value removes the attribute instead of setting it to an empty string, so undo can make
// an attribute that was absent before an edit absent again.
void applyValue(ReportNode *node, const QString &name, const std::optional<QString> &value)
{
    if (value)
        node->setAttribute(name, *value);
    else
        node->removeAttribute(name);
}

// Reports an absent attribute as nullopt, which is not the same as an empty value, so
// setAttributes and mergeWith can tell "missing" from "empty".
std::optional<QString> currentValue(const ReportNode *node, const QString &name)
{
    if (!node->hasAttribute(name))
        return std::nullopt;
    return node->attribute(name);
}

// One undo step that sets or removes a list of attributes; each item records its value before and
// after, with nullopt meaning absent.
class AttributeCommand : public QUndoCommand
{
public:
    struct Item
    {
        DesignerNodePath path;
        QString name;
        std::optional<QString> before;
        std::optional<QString> after;
    };

    // merge becomes id(). With NoMerge (-1), QUndoStack never tries to compress this command; with
    // the same non-negative id it offers the next pushed command to mergeWith.
    AttributeCommand(DesignerDocument *doc, const QString &text, QList<Item> items, int merge)
        : QUndoCommand(text), m_doc(doc), m_items(std::move(items)), m_merge(merge)
    {
    }

    int id() const override { return m_merge; }

    void redo() override
    {
        for (const Item &i : m_items)
            apply(i, i.after);
        m_doc->notifyChanged(false);
    }

    void undo() override
    {
        // The items are walked backwards, so if one node and attribute appear twice, the first
        // item's before value is the one left at the end.
        for (auto it = m_items.crbegin(); it != m_items.crend(); ++it)
            apply(*it, it->before);
        m_doc->notifyChanged(false);
    }

    bool mergeWith(const QUndoCommand *other) override
    {
        // QUndoStack only passes a command with the same id, and the cast relies on that command
        // being an AttributeCommand.
        const auto *o = static_cast<const AttributeCommand *>(other);
        // A merge needs the same number of items, with the same paths and names in the same order,
        // e.g. two arrow nudges of the same two objects' Left.
        if (o->m_items.size() != m_items.size())
            return false;
        for (int i = 0; i < m_items.size(); ++i)
            if (o->m_items.at(i).path != m_items.at(i).path || o->m_items.at(i).name != m_items.at(i).name)
                return false;
        // Each item keeps its own before value and takes the newer after value: Left 10→11
        // followed by 11→12 becomes 10→12, and a further 12→10 makes same true.
        bool same = true;
        for (int i = 0; i < m_items.size(); ++i) {
            m_items[i].after = o->m_items.at(i).after;
            same = same && m_items.at(i).after == m_items.at(i).before;
        }
        // A run that comes back where it started leaves nothing to undo.
        setObsolete(same);
        return true;
    }

private:
    // A path that no longer resolves makes nodeAt return null, and that item is skipped.
    void apply(const Item &item, const std::optional<QString> &value)
    {
        if (ReportNode *node = m_doc->nodeAt(item.path))
            applyValue(node, item.name, value);
    }

    DesignerDocument *m_doc;
    QList<Item> m_items;
    int m_merge;
};

// Inserts m_node under the node at m_parent; the stored index is what undo and insertedPath use.
class InsertCommand : public QUndoCommand
{
public:
    InsertCommand(DesignerDocument *doc, const QString &text, DesignerNodePath parent, int index,
                  ReportNode node)
        : QUndoCommand(text), m_doc(doc), m_parent(std::move(parent)), m_index(index), m_node(std::move(node))
    {
    }

    void redo() override
    {
        ReportNode *parent = m_doc->nodeAt(m_parent);
        if (!parent)
            return;
        // The index is clamped on the first redo and stored, so undo takes the child back out at
        // the same place: index -1 with 3 children becomes 3.
        if (m_index < 0 || m_index > parent->childCount())
            m_index = parent->childCount();
        parent->insertChild(m_index, m_node);
        m_doc->notifyChanged(true);
    }

    void undo() override
    {
        ReportNode *parent = m_doc->nodeAt(m_parent);
        // Nothing is taken when the parent is gone or the stored index is past its last child.
        if (!parent || m_index >= parent->childCount())
            return;
        parent->takeChild(m_index);
        m_doc->notifyChanged(true);
    }

    // Valid once the command has been pushed, because QUndoStack::push runs redo, and that sets
    // the final index.
    DesignerNodePath insertedPath() const { return m_parent + DesignerNodePath{m_index}; }

private:
    DesignerDocument *m_doc;
    DesignerNodePath m_parent;
    int m_index;
    ReportNode m_node;
};

class RemoveCommand : public QUndoCommand
{
public:
    RemoveCommand(DesignerDocument *doc, const QString &text, QList<DesignerNodePath> paths)
        : QUndoCommand(text), m_doc(doc), m_paths(std::move(paths))
    {
        // Later siblings first, so the paths still to be removed keep their meaning.
        std::sort(m_paths.begin(), m_paths.end(), [](const DesignerNodePath &a, const DesignerNodePath &b) {
            // Swapping a and b sorts in descending order, so [0,5] comes before [0,2]; taking
            // [0,5] first leaves index 2 under [0] unchanged.
            return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
        });
    }

    void redo() override
    {
        m_taken.clear();
        for (const DesignerNodePath &p : m_paths) {
            // mid(0, size-1) is the parent's path and last() the child index. A parent that cannot
            // be found adds an empty ReportNode, so m_taken stays aligned with m_paths by
            // position.
            ReportNode *parent = m_doc->nodeAt(p.mid(0, p.size() - 1));
            m_taken.append(parent ? parent->takeChild(p.last()) : ReportNode());
        }
        m_doc->notifyChanged(true);
    }

    void undo() override
    {
        // Reinserting in reverse (ascending) order puts [0,2] back before [0,5], so each index is
        // valid when it is used.
        for (int i = int(m_paths.size()) - 1; i >= 0; --i) {
            const DesignerNodePath &p = m_paths.at(i);
            if (ReportNode *parent = m_doc->nodeAt(p.mid(0, p.size() - 1)))
                parent->insertChild(p.last(), m_taken.at(i));
        }
        m_taken.clear();
        m_doc->notifyChanged(true);
    }

private:
    DesignerDocument *m_doc;
    QList<DesignerNodePath> m_paths;
    QList<ReportNode> m_taken;
};

// Names are stored in lower case, so freeObjectName treats Memo1 and memo1 as the same name.
void collectNames(const ReportNode &node, QSet<QString> *out)
{
    const QString name = node.objectName();
    if (!name.isEmpty())
        out->insert(name.toLower());
    for (const ReportNode *c : node.children())
        collectNames(*c, out);
}

} // namespace

// The undo stack is a QObject child of the document; the path and decimal separator are taken from
// the template once, and saveAs can later change the path.
DesignerDocument::DesignerDocument(ReportTemplate tpl, QObject *parent)
    : QObject(parent), m_template(std::move(tpl)), m_undo(new QUndoStack(this)), m_path(m_template.path()),
      m_separator(m_template.decimalSeparator())
{
}

DesignerDocument::~DesignerDocument()
{
    // The stack's commands refer to this document: drop them before it goes.
    delete m_undo;
    m_undo = nullptr;
}

// Exceptions from ReportTemplate::load propagate to the caller, and no document is made.
std::unique_ptr<DesignerDocument> DesignerDocument::load(const QString &path)
{
    return std::make_unique<DesignerDocument>(ReportTemplate::load(path));
}

bool DesignerDocument::isModified() const
{
    return !m_undo->isClean();
}

const QList<ReportPageDef> &DesignerDocument::pages() const
{
    // The warnings are cleared before pages() refills them, so they describe only the current
    // tree.
    if (!m_pagesValid) {
        m_warnings.clear();
        m_pages = m_template.pages(&m_warnings);
        m_pagesValid = true;
    }
    return m_pages;
}

const QStringList &DesignerDocument::warnings() const
{
    // Called for its side effect: it makes sure m_warnings belongs to the current cache.
    pages();
    return m_warnings;
}

QString DesignerDocument::backupPath(const QString &templatePath)
{
    return templatePath + QStringLiteral(".bak");
}

void DesignerDocument::save()
{
    // With no path, the function throws before anything is read or written.
    if (m_path.isEmpty())
        throw Error(QStringLiteral("Template belum mempunyai nama file"));
    // A backup is made only when the path is an existing regular file; a first save under a new
    // name makes none.
    if (QFileInfo(m_path).isFile()) {
        QFile old(m_path);
        if (!old.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Template tidak dapat dibaca: %1: %2").arg(m_path, old.errorString()));
        writeOutputFile(backupPath(m_path), old.readAll(),
                        QStringLiteral("Cadangan template tidak dapat disimpan"));
    }
    m_template.save(m_path);
    // Reached only when neither the backup nor the template write threw, so a failed save leaves
    // isModified true.
    m_undo->setClean();
}

void DesignerDocument::saveAs(const QString &path)
{
    // The path is set before save(), so it stays the new one even when save throws.
    m_path = path;
    save();
}

bool DesignerDocument::setAttributes(const QString &text, const QList<DesignerAttributeChange> &changes,
                                     int merge)
{
    QList<AttributeCommand::Item> items;
    for (const DesignerAttributeChange &c : changes) {
        // Changes without a node are skipped. A change equal to the current value, including
        // absent to nullopt, is dropped: setting Left to "10" when it is already "10" adds no
        // item.
        if (!c.node)
            continue;
        const std::optional<QString> before = currentValue(c.node, c.name);
        if (before == c.value)
            continue;
        // The path is taken now, while the pointer is valid; the command does not keep the
        // pointer.
        items.append({pathOf(c.node), c.name, before, c.value});
    }
    if (items.isEmpty())
        return false;
    // push runs redo at once, so the tree is already changed when this returns true.
    m_undo->push(new AttributeCommand(this, text, std::move(items), merge));
    return true;
}

const ReportNode *DesignerDocument::insertNode(const QString &text, const ReportNode *parent, int index,
                                               const ReportNode &node)
{
    auto *cmd = new InsertCommand(this, text, pathOf(parent), index, node);
    m_undo->push(cmd);
    // Returns the node found at the recorded path after the push, not the argument.
    return nodeAt(cmd->insertedPath());
}

void DesignerDocument::removeNodes(const QString &text, const QList<const ReportNode *> &nodes)
{
    QList<DesignerNodePath> paths;
    for (const ReportNode *n : nodes) {
        // Null entries and the root (no parent) are skipped.
        if (!n || !n->parent())
            continue;
        bool inside = false;
        // A node whose ancestor is also listed is dropped, e.g. a selected band together with one
        // of its memos yields only the band's path.
        for (const ReportNode *p = n->parent(); p && !inside; p = p->parent())
            inside = nodes.contains(p);
        if (!inside)
            paths.append(pathOf(n));
    }
    if (!paths.isEmpty())
        m_undo->push(new RemoveCommand(this, text, std::move(paths)));
}

QString DesignerDocument::freeObjectName(const QString &prefix) const
{
    QSet<QString> used;
    collectNames(m_template.root(), &used);
    // Counts up from 1 until a name is free: prefix Memo with Memo1 and memo2 used returns Memo3.
    // The loop ends because the set of used names is finite.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toLower()))
            return name;
    }
}

DesignerNodePath DesignerDocument::pathOf(const ReportNode *node)
{
    DesignerNodePath path;
    // Walks up to the root, putting each index in front. The root and null both give an empty
    // path, which nodeAt reads as the root.
    while (node && node->parent()) {
        path.prepend(node->parent()->indexOf(node));
        node = node->parent();
    }
    return path;
}

ReportNode *DesignerDocument::nodeAt(const DesignerNodePath &path)
{
    ReportNode *node = &m_template.root();
    for (int i : path) {
        // Any index outside the current child range ends the walk with null instead of reaching a
        // wrong node.
        if (i < 0 || i >= node->childCount())
            return nullptr;
        node = node->child(i);
    }
    return node;
}

void DesignerDocument::notifyChanged(bool structural)
{
    // The cache is only marked stale here; pages() rebuilds it when it is next read.
    m_pagesValid = false;
    emit changed(structural);
}

QString designerColorValue(const QColor &color)
{
    // Invalid and fully transparent colours both get the value for no colour.
    if (!color.isValid() || color.alpha() == 0)
        return QStringLiteral("536870911");
    // Red is the low byte, then green, then blue: (255,0,0) gives 255, (0,0,255) gives 16711680.
    const qint64 v = qint64(color.red()) + qint64(color.green()) * 256 + qint64(color.blue()) * 65536;
    return QString::number(v);
}

} // namespace pbb
