#pragma once

#include "reporttemplate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QUndoStack;

namespace pbb {

/// Where a node sits in the template tree: the child index at every level below the root.
/// Undo commands hold paths rather than pointers, because a removed and re-inserted node is a
/// new object; with a linear undo stack a path always names the same node when it is replayed.
using DesignerNodePath = QList<int>;

/// One attribute edit: the node, the attribute, the new value (nullopt: remove the attribute).
struct DesignerAttributeChange
{
    const ReportNode *node = nullptr;
    QString name;
    std::optional<QString> value;
};

/// The template being designed and its undo stack.
///
/// Every edit goes through this class as a QUndoCommand, so that undo and redo restore the
/// tree exactly (attribute values as they were written, absent attributes absent again).
/// Nothing is written back except the attributes an edit touches: a template saved without
/// edits is the loaded document. changed() fires after every edit, undo and redo; page and
/// object definitions read with pages() stay valid until the next change.
///
/// Errors: load() throws ReportTemplateMissing or Error as ReportTemplate::load does; save()
/// throws Error when the backup or the file cannot be written (the file is then untouched).
class DesignerDocument : public QObject
{
    Q_OBJECT

public:
    /// Edits that merge into the previous command of the same kind on the same attributes,
    /// so that a run of arrow presses or keystrokes undoes in one step.
    enum MergeKind { NoMerge = -1, MergeNudge = 1, MergeTyping = 2, MergeProperty = 3 };

    explicit DesignerDocument(ReportTemplate tpl, QObject *parent = nullptr);
    ~DesignerDocument() override;

    static std::unique_ptr<DesignerDocument> load(const QString &path);

    ReportTemplate &reportTemplate() { return m_template; }
    const ReportTemplate &reportTemplate() const { return m_template; }
    QUndoStack *undoStack() const { return m_undo; }
    bool isModified() const;

    /// The page definitions of the current tree (cached until the next change) and what the
    /// renderer does not understand in it.
    const QList<ReportPageDef> &pages() const;
    const QStringList &warnings() const;

    /// The decimal separator of the loaded file; edited numbers are written with it.
    QChar decimalSeparator() const { return m_separator; }
    QString formatNumber(double value) const { return reportFormatNumber(value, m_separator); }

    /// Writes the template to its file after copying the file as it is on disk to
    /// backupPath(); the undo stack's clean state moves to the current state.
    void save();
    /// Saves under another name (no backup unless that file exists); the document then
    /// belongs to that file.
    void saveAs(const QString &path);
    QString path() const { return m_path; }
    /// NAME.FR3.bak beside the template: the file as it was before the last save.
    static QString backupPath(const QString &templatePath);

    // --- edits (each one undoable command) ----------------------------------------------------
    /// Applies attribute changes as one command; changes that set a value already there are
    /// dropped, and nothing is pushed when none is left. Returns whether a command was pushed.
    bool setAttributes(const QString &text, const QList<DesignerAttributeChange> &changes,
                       int merge = NoMerge);
    /// Inserts node as a child of parent at index (append when out of range); returns the new node.
    const ReportNode *insertNode(const QString &text, const ReportNode *parent, int index,
                                 const ReportNode &node);
    /// Removes the nodes (one command); nodes inside others are removed with their ancestor.
    void removeNodes(const QString &text, const QList<const ReportNode *> &nodes);

    /// An object name not used anywhere in the template: prefix + the lowest free number.
    QString freeObjectName(const QString &prefix) const;

    static DesignerNodePath pathOf(const ReportNode *node);
    ReportNode *nodeAt(const DesignerNodePath &path);

    /// Called by the commands after they changed the tree.
    void notifyChanged(bool structural);

signals:
    /// structural: nodes were inserted or removed (pointers to removed nodes are dangling).
    void changed(bool structural);

private:
    ReportTemplate m_template;
    QUndoStack *m_undo = nullptr;
    QString m_path;
    QChar m_separator;
    mutable bool m_pagesValid = false;
    mutable QList<ReportPageDef> m_pages;
    mutable QStringList m_warnings;
};

/// Writes a TColor value as the file format does: decimal $00BBGGRR, 536870911 for none.
QString designerColorValue(const QColor &color);

} // namespace pbb
