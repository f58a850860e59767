// The template designer, offscreen: saving unchanged and edited templates, keyboard and mouse
// edits with undo, the property editor, new objects and the modal opener.

#include "reporttesttools.h"

#include "applocale.h"
#include "designeropener.h"
#include "designerwindow.h"
#include "reportfiles.h"
#include "reportspecimen.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QtTest>

using namespace pbb;
using namespace pbb::test;

namespace {

// An element as the plain XML reader sees it: the yardstick the designer's files are held to.
struct XmlElement
{
    // Qualified element name, including any prefix.
    QString name;
    // Attributes by qualified name. Namespace declarations are kept here too, as xmlns:prefix
    // entries.
    QMap<QString, QString> attributes;
    // All non-whitespace character data directly inside the element, concatenated even when child
    // elements split it.
    QString text;
    // Child elements in document order; diffTrees compares them by position.
    QList<XmlElement> children;
};

// Builds the tree with a stack of open elements. A start tag pushes an element, and an end tag
// pops it and appends it to the new top. An element closed while the stack is empty becomes the
// root. On a parse error it warns and returns what it has built so far; for empty input that is an
// element with no name.
XmlElement parseTree(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    QList<XmlElement> stack;
    XmlElement root;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            XmlElement e;
            e.name = r.qualifiedName().toString();
            // namespaceDeclarations are not part of attributes(), so they are added as
            // xmlns:prefix keys. A default namespace gives the key xmlns: with nothing after it.
            for (const auto &ns : r.namespaceDeclarations())
                e.attributes.insert(QStringLiteral("xmlns:") + ns.prefix().toString(),
                                    ns.namespaceUri().toString());
            for (const auto &a : r.attributes())
                e.attributes.insert(a.qualifiedName().toString(), a.value().toString());
            stack.append(e);
        } else if (t == QXmlStreamReader::EndElement) {
            XmlElement e = stack.takeLast();
            if (stack.isEmpty())
                root = e;
            else
                stack.last().children.append(e);
        } else if (t == QXmlStreamReader::Characters && !r.isWhitespace() && !stack.isEmpty()) {
            stack.last().text += r.text().toString();
        }
    }
    if (r.hasError())
        qWarning("XML error: %s", qPrintable(r.errorString()));
    return root;
}

// Equal strings match. Otherwise both must parse as numbers once commas become points, and they
// must agree within a relative 1e-9. "304,6299" and "304.6299" match, but "abc" and "ABC" do not.
bool sameValue(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // Numbers may be written with either decimal separator.
    bool okA = false, okB = false;
    // Copies are taken because replace changes a string in place.
    const double x = QString(a).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okA);
    const double y = QString(b).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okB);
    return okA && okB && qAbs(x - y) <= 1e-9 * qMax(1.0, qAbs(x));
}

// Appends one line per difference to out. Each line starts with a path of element names, with
// [Name] added where a Name attribute exists, such as /TfrxReport/TfrxReportPage[Page1].
void diffTrees(const XmlElement &a, const XmlElement &b, const QString &where, QStringList *out)
{
    const QString here = where + QLatin1Char('/') + a.name +
                         (a.attributes.contains("Name") ? "[" + a.attributes.value("Name") + "]" : QString());
    // Different element names end the walk here, so their attributes and children are not
    // compared.
    if (a.name != b.name) {
        *out << here + " element " + a.name + " != " + b.name;
        return;
    }
    // The union of both attribute-name lists, deduplicated and sorted, so each attribute is
    // reported once and in a stable order.
    QStringList names = a.attributes.keys() + b.attributes.keys();
    names.removeDuplicates();
    names.sort();
    for (const QString &n : names) {
        if (!a.attributes.contains(n) || !b.attributes.contains(n))
            *out << here + "@" + n + " " + (a.attributes.contains(n) ? "removed" : "added");
        else if (!sameValue(a.attributes.value(n), b.attributes.value(n)))
            *out << here + "@" + n + " " + a.attributes.value(n) + " -> " + b.attributes.value(n);
    }
    // A text difference is flagged without the values.
    if (a.text != b.text)
        *out << here + " text";
    // Children are matched by position. A different count gives one line and stops the descent, so
    // an added object does not also report every later sibling as changed.
    if (a.children.size() != b.children.size()) {
        *out << here + QStringLiteral(" children %1 -> %2").arg(a.children.size()).arg(b.children.size());
        return;
    }
    for (int i = 0; i < a.children.size(); ++i)
        diffTrees(a.children.at(i), b.children.at(i), here, out);
}

// An unreadable file gives an empty array. parseTree turns that into a nameless root, so fileDiffs
// then reports one element mismatch.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

/// What changed from one file to another, one line per element, attribute or child list.
QStringList fileDiffs(const QByteArray &before, const QString &afterPath)
{
    QStringList out;
    diffTrees(parseTree(before), parseTree(readAll(afterPath)), QString(), &out);
    return out;
}

// PBB_SOURCE_DIR is a string macro supplied at build time and joined to the literal by the
// compiler.
QString defaultTemplate(const QString &name)
{
    return QStringLiteral(PBB_SOURCE_DIR "/templates/") + name;
}

// Any existing target is removed first, because QFile::copy does not overwrite. The copy is then
// made readable and writable by its owner, whatever the source's permissions.
QString copyInto(const QTemporaryDir &dir, const QString &source)
{
    const QString target = dir.filePath(QFileInfo(source).fileName());
    QFile::remove(target);
    if (!QFile::copy(source, target))
        qWarning("cannot copy %s", qPrintable(source));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// Looks the object up by name in the designer's current document, so the result reflects every
// edit and undo so far. Returns null when no object has that name.
const ReportNode *object(TemplateDesigner &d, const QString &name)
{
    return d.document()->reportTemplate().root().findObject(name);
}

QString attr(TemplateDesigner &d, const QString &name, const QString &attribute)
{
    const ReportNode *n = object(d, name);
    return n ? n->attribute(attribute) : QStringLiteral("<none>");
}

// Replaces the scene's selection with the named nodes, in the order given.
void select(TemplateDesigner &d, const QStringList &names)
{
    QList<const ReportNode *> nodes;
    for (const QString &n : names)
        nodes << object(d, n);
    d.scene()->selectNodes(nodes);
}

// Finds a descendant by objectName. When there is none it only warns and returns null.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// Fires an action found by objectName, as a menu or toolbar click would. A missing action only
// produces the warning.
void trigger(QWidget &w, const char *name)
{
    if (auto *a = child<QAction>(w, name))
        a->trigger();
}

// The view position of a point given in template pixels.
QPoint viewPoint(TemplateDesigner &d, const QPointF &scene)
{
    return d.view()->mapFromScene(scene);
}

// Counts every element at any depth whose name starts with Tfrx and ends with View. The designer's
// object items are compared against this count.
int countViews(const XmlElement &e)
{
    int n = e.name.startsWith("Tfrx") && e.name.endsWith("View") ? 1 : 0;
    for (const XmlElement &c : e.children)
        n += countViews(c);
    return n;
}

} // namespace

class TestDesigner : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void opensEveryTemplateWithoutRows_data();
    void opensEveryTemplateWithoutRows();
    void arrowKeysMoveAndUndo();
    void keyboardResizeDeleteAndGridSteps();
    void mouseMoveResizeAndRubberBand();
    void alignment();
    void insertField();
    void addQrCodeAndRender();
    void propertyEditsUndoToTheOriginal();
    void unknownContentSurvivesEdits();
    void livePreview();
    void addAndDeleteEveryKind_data();
    void addAndDeleteEveryKind();
    void bandsAndBoundMemos();
    void closingWithEditsAsks();
    void typedValueWithoutEnterIsKept_data();
    void typedValueWithoutEnterIsKept();
    void backupThatCannotBeWrittenStopsTheSave();
    void missingTemplate();
    void lengthsUseTheConfiguredDecimalSeparator();
};

// One row per default template, plus a file with elements and attributes the designer does not
// know.
void TestDesigner::roundTrip_data()
{
    QTest::addColumn<QString>("source");
    for (const QString &name : reportDefaultTemplateNames())
        QTest::newRow(qPrintable(name)) << defaultTemplate(name);
    QTest::newRow("unknown elements and attributes")
        << QStringLiteral(PBB_TEST_DATA "/report/unknown_elements.FR3");
}

void TestDesigner::roundTrip()
{
    QFETCH(QString, source);
    QTemporaryDir dir;
    const QString path = copyInto(dir, source);
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    // A freshly loaded template is unmodified, so the save below writes the document exactly as
    // loaded.
    QVERIFY(!d.document()->isModified());
    d.save();
    // The first save is compared as a tree, not as bytes. It may reformat the file but must keep
    // every element, attribute and text.
    const QStringList diffs = fileDiffs(original, path);
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join('\n')));
    // The backup is the file as it was, byte for byte.
    QCOMPARE(DesignerDocument::backupPath(path), path + ".bak");
    QCOMPARE(readAll(path + ".bak"), original);
    // A template written by the designer loads and saves to the same bytes again.
    const QByteArray first = readAll(path);
    // A second designer opens the saved file, and its save must reproduce the first save's bytes.
    TemplateDesigner again(path);
    again.save();
    QCOMPARE(readAll(path), first);
    // A backup is taken at each save, so it now holds the first save's output.
    QCOMPARE(readAll(path + ".bak"), first);
}

void TestDesigner::opensEveryTemplateWithoutRows_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : reportDefaultTemplateNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestDesigner::opensEveryTemplateWithoutRows()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate(name));
    const XmlElement tree = parseTree(readAll(path));
    const ReportTemplate tpl = ReportTemplate::load(path);
    // The expected figures come from the template loader, independently of the designer window.
    const ReportPageDef page = tpl.pages().first();

    bool checked = false;
    // openTemplateDesigner runs the designer modally and does not return until it closes. The
    // checks therefore run from a zero timer inside its event loop and end it with reject. checked
    // proves the timer fired, because a failing QVERIFY returns only from the lambda.
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<TemplateDesigner *>(QApplication::activeModalWidget());
        QVERIFY(d);
        checked = true;
        QVERIFY(d->isModal());
        QCOMPARE(d->windowTitle(), "Desain Template - " + name);
        // Every object of the template is an item; every band has one.
        QCOMPARE(d->scene()->objectItems().size(), countViews(tree));
        QCOMPARE(d->scene()->bandItems().size(), page.bands.size());
        const QRectF paper = d->scene()->pageItem()->paperRect();
        // Scene units are pixels at 96 per inch, computed as mm * 96 / 25.4, so 25.4 mm is 96
        // pixels.
        QVERIFY(qAbs(paper.width() - page.paperMm.width() * 96 / 25.4) < 1e-6);
        QVERIFY(qAbs(paper.height() - page.paperMm.height() * 96 / 25.4) < 1e-6);
        const QRectF printable = d->scene()->pageItem()->printableRect();
        QVERIFY(qAbs(printable.left() - page.marginsMm.left() * 96 / 25.4) < 1e-6);
        QVERIFY(qAbs(printable.top() - page.marginsMm.top() * 96 / 25.4) < 1e-6);
        // An object sits at its band's place plus its own Left/Top.
        const ReportBandDef &band = page.bands.first();
        const ReportObjectDef &first = band.objects.first();
        // The test expects items for page-level objects to come first, so the first band object's
        // item sits at index page.objects.size().
        DesignerObjectItem *item = d->scene()->objectItems().at(int(page.objects.size()));
        QCOMPARE(item->def().name, first.name);
        // The item's position is the printable top-left plus the band's top plus the object's own
        // Left and Top.
        QVERIFY((item->pos() - (printable.topLeft() + QPointF(0, band.top) + first.rect.topLeft()))
                    .manhattanLength() < 1e-6);
        // No print rows: the preview shows one specimen row.
        QCOMPARE(d->previewRows().size(), 1);
        QCOMPARE(d->previewRows().first(), reportSpecimenRow(1, true));
        QVERIFY(!d->previewImage().isNull());
        // Reject ends the modal loop so that openTemplateDesigner returns.
        d->reject();
    });
    openTemplateDesigner(path, nullptr);
    QVERIFY(checked);
    QVERIFY(!QFile::exists(path + ".bak")); // nothing saved
}

void TestDesigner::arrowKeysMoveAndUndo()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_A.FR3"));
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // It fits a 1280x720 screen with a title bar and a panel, and its toolbar does not move
    // when undo and redo have something to do.
    QVERIFY2(d.width() <= 1280 && d.height() <= 680,
             qPrintable(QStringLiteral("%1x%2").arg(d.width()).arg(d.height())));
    // The geometry of the toolbar buttons is recorded before any edit.
    auto *bar = child<QToolBar>(d, "tbDesigner");
    QVERIFY(bar);
    // Collects the geometry of every widget the toolbar shows for its actions, in action order.
    const auto buttonPlaces = [bar] {
        QList<QRect> places;
        for (QAction *a : bar->actions())
            if (QWidget *w = bar->widgetForAction(a))
                places << w->geometry();
        return places;
    };
    const QList<QRect> barBefore = buttonPlaces();
    select(d, {"Memo4"});
    // Lengths are stored with a comma as decimal separator. Each Right press adds one pixel, so
    // ten presses give 314,6299 and move the item by 10.
    QCOMPARE(attr(d, "Memo4", "Left"), "304,6299");
    const QPointF before = d.scene()->itemFor(object(d, "Memo4"))->pos();
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(d.view(), Qt::Key_Right);
    QCOMPARE(attr(d, "Memo4", "Left"), "314,6299");
    QCOMPARE(d.scene()->itemFor(object(d, "Memo4"))->pos(), before + QPointF(10, 0));
    // With KEEP_SHOT set, a screenshot of the window is saved to the path it names.
    if (qEnvironmentVariableIsSet("KEEP_SHOT")) {
        QCoreApplication::processEvents();
        d.grab().save(qEnvironmentVariable("KEEP_SHOT"));
    }
    QVERIFY(d.document()->isModified());
    // A trailing " *" in the title marks unsaved edits.
    QVERIFY(d.windowTitle().endsWith(" *"));
    // A run of presses is one step to undo.
    QCOMPARE(d.document()->undoStack()->count(), 1);
    // Pending layout requests are flushed, so any toolbar relayout caused by enabling undo happens
    // before the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(buttonPlaces(), barBefore);

    d.save();
    // The save changed only this one attribute.
    QCOMPARE(fileDiffs(original, path),
             QStringList{"/TfrxReport/TfrxReportPage[Page1]/TfrxMasterData[MasterData1]/"
                         "TfrxMemoView[Memo4]@Left 304,6299 -> 314,6299"});
    // The attribute is rewritten in place, so Name, Left and Top keep their order in the file.
    QVERIFY(readAll(path).contains("Name=\"Memo4\" Left=\"314,6299\" Top=\"42\""));
    QVERIFY(!d.windowTitle().endsWith(" *"));

    // Undo after a save leaves the document modified, because the saved state is now the moved
    // one.
    trigger(d, "actUndo");
    QCOMPARE(attr(d, "Memo4", "Left"), "304,6299");
    QCOMPARE(d.scene()->itemFor(object(d, "Memo4"))->pos(), before);
    QVERIFY(d.document()->isModified());
    d.save();
    QVERIFY(fileDiffs(original, path).isEmpty());
    // The backup was taken before this save, so it still has the moved memo, which is exactly one
    // difference from the file now.
    QCOMPARE(fileDiffs(readAll(path + ".bak"), path).size(), 1); // the backup has the moved memo

    trigger(d, "actRedo");
    QCOMPARE(attr(d, "Memo4", "Left"), "314,6299");
    // Left and back again cancels out: nothing left to undo for that run.
    d.save();
    // Counts the undo steps after a fresh save. The three Left and three Right presses below may
    // add at most one more.
    const int steps = d.document()->undoStack()->count();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(d.view(), Qt::Key_Left);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(d.view(), Qt::Key_Right);
    QCOMPARE(attr(d, "Memo4", "Left"), "314,6299");
    QVERIFY(d.document()->undoStack()->count() <= steps + 1);
}

void TestDesigner::keyboardResizeDeleteAndGridSteps()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_A.FR3"));
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    select(d, {"Memo6", "Memo8"});
    // Shift+arrow resizes every selected object by one pixel per press. Two Right presses widen
    // both memos from 294,6299 to 296,6299, and one Up lowers each height by one.
    QTest::keyClick(d.view(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(d.view(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(d.view(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(attr(d, "Memo6", "Width"), "296,6299");
    QCOMPARE(attr(d, "Memo8", "Width"), "296,6299");
    QCOMPARE(attr(d, "Memo6", "Height"), "13");
    QCOMPARE(attr(d, "Memo8", "Height"), "15");
    // Ctrl moves by a grid step.
    d.findChild<QSpinBox *>("edGrid")->setValue(5);
    QTest::keyClick(d.view(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(attr(d, "Memo6", "Top"), "83");
    QCOMPARE(attr(d, "Memo8", "Top"), "99");
    // A resize never goes below one pixel (a line's thickness may be zero).
    select(d, {"Memo6"});
    // Twenty presses from 13 would reach -7, but the height stops at 1.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(d.view(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(attr(d, "Memo6", "Height"), "1");

    select(d, {"Memo6", "Line5"});
    // Delete removes every selected object, here a memo and a line together.
    QTest::keyClick(d.view(), Qt::Key_Delete);
    QVERIFY(!object(d, "Memo6"));
    QVERIFY(!object(d, "Line5"));
    // Deleted nodes leave the selection and no longer have a scene item.
    QVERIFY(d.scene()->selectedNodes().isEmpty());
    QVERIFY(!d.scene()->itemFor(object(d, "Memo6")));

    // Undo everything: the document is the loaded one again.
    d.document()->undoStack()->setIndex(0);
    // The deleted objects come back together with their scene items.
    QVERIFY(object(d, "Memo6") && object(d, "Line5"));
    QVERIFY(d.scene()->itemFor(object(d, "Line5")));
    d.save();
    // The file is compared as a tree, so a save after full undo must keep every element and
    // attribute of the loaded file.
    QVERIFY2(fileDiffs(original, path).isEmpty(), qPrintable(fileDiffs(original, path).join('\n')));
}

void TestDesigner::mouseMoveResizeAndRubberBand()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_A.FR3"));
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The template opens with a 4-pixel grid and snapping on, which the expected values below
    // depend on.
    QCOMPARE(d.scene()->gridStep(), 4.0);
    QVERIFY(d.scene()->snapToGrid());
    QWidget *vp = d.view()->viewport();

    // Drag Memo6 (Left 0, Top 78) by about 21, 9 pixels: it lands on the 4-pixel grid.
    DesignerObjectItem *memo6 = d.scene()->itemFor(object(d, "Memo6"));
    // Grabs the memo at its centre. centerOn scrolls that point into the viewport so the mapped
    // view point is on screen.
    const QPointF grab = memo6->sceneRectOfObject().center();
    d.view()->centerOn(grab);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, viewPoint(d, grab));
    // An intermediate move comes first so that the press becomes a drag before the final position.
    QTest::mouseMove(vp, viewPoint(d, grab + QPointF(10, 4)));
    QTest::mouseMove(vp, viewPoint(d, grab + QPointF(21, 9)));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, viewPoint(d, grab + QPointF(21, 9)));
    // Snapped to the grid: 0 + 21 = 21 lands on 20, and 78 + 9 = 87 lands on 88.
    QCOMPARE(attr(d, "Memo6", "Left"), "20");
    QCOMPARE(attr(d, "Memo6", "Top"), "88");
    // The whole drag is one undo step and leaves the memo selected.
    QCOMPARE(d.document()->undoStack()->count(), 1);
    QCOMPARE(d.scene()->selectedNodes(), QList<const ReportNode *>{object(d, "Memo6")});

    // Its right-hand handle widens it, on the grid.
    memo6 = d.scene()->itemFor(object(d, "Memo6"));
    const QRectF r = memo6->sceneRectOfObject();
    const QPointF handle(r.right(), r.center().y());
    // The middle point of the right edge is handle 3.
    QCOMPARE(memo6->handleAt(memo6->mapFromScene(handle)), 3);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, viewPoint(d, handle));
    QTest::mouseMove(vp, viewPoint(d, handle + QPointF(12, 0)));
    QTest::mouseMove(vp, viewPoint(d, handle + QPointF(25, 30)));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, viewPoint(d, handle + QPointF(25, 30)));
    QCOMPARE(attr(d, "Memo6", "Left"), "20");
    QCOMPARE(attr(d, "Memo6", "Width"), "320"); // right edge 20 + 294.63 + 25 = 339.63 -> 340 on the grid
    // Only a side handle was pulled, so the vertical 30 pixels leave the height unchanged.
    QCOMPARE(attr(d, "Memo6", "Height"), "14");

    // Ctrl+click adds an object to the selection.
    DesignerObjectItem *memo7 = d.scene()->itemFor(object(d, "Memo7"));
    d.view()->centerOn(memo7->sceneRectOfObject().center());
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier,
                      viewPoint(d, memo7->sceneRectOfObject().center()));
    QCOMPARE(d.scene()->selectedNodes().size(), 2);

    // A rubber band over the two title lines selects them and nothing else.
    d.scene()->clearSelection();
    const QPointF origin = d.scene()->bandOrigin(object(d, "MasterData1"));
    d.view()->centerOn(origin + QPointF(200, 20));
    // The band starts 4 pixels above and to the left of the band's origin and ends at 300, 30
    // inside it.
    const QPoint from = viewPoint(d, origin + QPointF(-4, -4));
    const QPoint to = viewPoint(d, origin + QPointF(300, 30));
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(vp, from + QPoint(20, 10));
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
    // The result lists Memo1 and Memo2, in that order, and no other object of the band.
    QCOMPARE(d.scene()->selectedNodes(), (QList<const ReportNode *>{object(d, "Memo1"), object(d, "Memo2")}));
}

void TestDesigner::alignment()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_A.FR3"));
    TemplateDesigner d(path);
    // Memo4 right edge 585.8268, Memo6 294.6299, Memo8 294.6299.
    select(d, {"Memo4", "Memo6", "Memo8"});
    // Align right moves each memo to the rightmost edge: 585.8268 - 294.6299 = 291.1969 for Memo6
    // and Memo8. Memo4 already ends there.
    trigger(d, "actAlignRight");
    QCOMPARE(attr(d, "Memo4", "Left"), "304,6299");
    QCOMPARE(attr(d, "Memo6", "Left"), "291,1969");
    QCOMPARE(attr(d, "Memo8", "Left"), "291,1969");
    // Align top takes the topmost Top of the selection, which is Memo4's 42.
    trigger(d, "actAlignTop");
    QCOMPARE(attr(d, "Memo6", "Top"), "42");
    QCOMPARE(attr(d, "Memo8", "Top"), "42");
    // Each alignment is one undo step, so two undos bring back Memo6 Left 0 and Memo8 Top 94.
    trigger(d, "actUndo");
    trigger(d, "actUndo");
    QCOMPARE(attr(d, "Memo6", "Left"), "0");
    QCOMPARE(attr(d, "Memo8", "Top"), "94");
    // One object centres in its band.
    select(d, {"Memo6"});
    trigger(d, "actAlignHCenter");
    // Centring a single object uses its band's width: Left = (band width - 294.6299) / 2.
    const double band = object(d, "MasterData1")->number("Width");
    QVERIFY(qAbs(object(d, "Memo6")->number("Left") - (band - 294.6299) / 2) < 1e-4);
    // The alignment leaves unsaved changes on the stack.
    QVERIFY(!d.document()->undoStack()->isClean());
}

void TestDesigner::insertField()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_A.FR3"));
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, {"Memo6"});
    auto *text = child<QPlainTextEdit>(d, "edText");
    // edText shows the selected memo's text.
    QVERIFY(text && text->isVisibleTo(&d));
    QCOMPARE(text->toPlainText(), "LETAK OBJEK PAJAK");
    QTextCursor c = text->textCursor();
    // The cursor moves to the end so the field goes after the typed space.
    c.movePosition(QTextCursor::End);
    text->setTextCursor(c);
    text->insertPlainText(" ");
    auto *field = child<QComboBox>(d, "cbField");
    // The field list starts with AKUN, ends with PBB_HTGX and includes the second bill's STX_X.
    QCOMPARE(field->itemText(0), "AKUN");
    QCOMPARE(field->itemText(field->count() - 1), "PBB_HTGX");
    QVERIFY(field->findText("STX_X") >= 0);
    field->setCurrentIndex(field->findText("NOP"));
    child<QPushButton>(d, "btInsertField")->click();
    // Insert places [frxDBDataset1."NOP"] at the text box's cursor, and the memo takes the box's
    // whole text.
    QCOMPARE(attr(d, "Memo6", "Text"), "LETAK OBJEK PAJAK [frxDBDataset1.\"NOP\"]");
    // Typing and inserting is one step.
    QCOMPARE(d.document()->undoStack()->count(), 1);

    // Line breaks are written as the file writes them.
    text->insertPlainText("\nRT");
    // A typed \n is stored as \r\n.
    QCOMPARE(attr(d, "Memo6", "Text"), "LETAK OBJEK PAJAK [frxDBDataset1.\"NOP\"]\r\nRT");
    d.save();
    // In the file, the quotes are written as &#34; and the line break as &#13;&#10;.
    QVERIFY(readAll(path).contains("Text=\"LETAK OBJEK PAJAK [frxDBDataset1.&#34;NOP&#34;]&#13;&#10;RT\""));

    // The saved memo shows the specimen's NOP.
    ReportRenderer renderer(ReportTemplate::load(path));
    const QString pdf = dir.filePath("memo.pdf");
    // Rendering the saved file with specimen row 1 replaces the field with that row's NOP.
    renderer.renderToPdf({reportSpecimenRow(1)}, pdf);
    QVERIFY2(pdfText(pdf).contains("LETAK OBJEK PAJAK " + reportSpecimenRow(1)["NOP"].toString()),
             qPrintable(pdfText(pdf)));

    // A single undo takes back everything typed and inserted into the memo here, and the text box
    // follows.
    trigger(d, "actUndo");
    QCOMPARE(attr(d, "Memo6", "Text"), "LETAK OBJEK PAJAK");
    QCOMPARE(text->toPlainText(), "LETAK OBJEK PAJAK");
}

void TestDesigner::addQrCodeAndRender()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_B.FR3"));
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Take the template's own QR code away so that the new one is the only one.
    select(d, {"Qr32"});
    QTest::keyClick(d.view(), Qt::Key_Delete);
    QVERIFY(!object(d, "Qr32"));

    select(d, {"Memo1"}); // the new object goes into this memo's band
    // The new object is named Barcode2D1, selected, and placed in the band of the selected memo.
    trigger(d, "actAddQr");
    const QList<const ReportNode *> selected = d.scene()->selectedNodes();
    QCOMPARE(selected.size(), 1);
    const ReportNode *qr = selected.first();
    QCOMPARE(qr->name(), "TfrxBarcode2DView");
    QCOMPARE(qr->objectName(), "Barcode2D1");
    QCOMPARE(qr->parent()->objectName(), "MasterData1");
    QVERIFY(d.scene()->itemFor(qr));

    // Bound to QR2CODE through the property editor, error level H.
    auto *source = child<QComboBox>(d, "cbQrField");
    QVERIFY(source->isVisibleTo(&d));
    // setCurrentIndex alone does not edit the object; the emitted activated signal, as from a
    // user's choice, does. NOP is chosen first and then QR2CODE, so the second choice replaces the
    // first.
    source->setCurrentIndex(source->findText("NOP"));
    emit source->activated(source->currentIndex());
    QCOMPARE(qr->attribute("DataField"), "NOP");
    source->setCurrentIndex(source->findText("QR2CODE"));
    emit source->activated(source->currentIndex());
    auto *level = child<QComboBox>(d, "cbQrLevel");
    // Index 3 is saved as ErrorLevels ecH.
    level->setCurrentIndex(3);
    emit level->activated(3);
    // Somewhere clear of the texts.
    child<QDoubleSpinBox>(d, "edLeftPx")->setValue(440);
    child<QDoubleSpinBox>(d, "edTopPx")->setValue(400);
    d.save();

    const ReportTemplate saved = ReportTemplate::load(path);
    const ReportNode *node = saved.root().findObject("Barcode2D1");
    QVERIFY(node);
    QCOMPARE(node->attribute("BarType"), "bcCodeQR");
    QCOMPARE(node->attribute("DataField"), "QR2CODE");
    QCOMPARE(node->attribute("DataSetName"), "frxDBDataset1");
    QCOMPARE(node->attribute("BarProperties.ErrorLevels"), "ecH");
    QCOMPARE(node->number("Left"), 440.0);
    // The saved file loads without warnings.
    QVERIFY(saved.warnings().isEmpty());

    ReportRenderer renderer(saved);
    const QString pdf = dir.filePath("qr.pdf");
    const QVariantMap row = reportSpecimenRow(3);
    // The PDF's only QR code carries the row's QR2CODE value.
    QCOMPARE(renderer.renderToPdf({row}, pdf), 1);
    QCOMPARE(pdfQrCodes(pdf), QStringList{row["QR2CODE"].toString()});
    // The live preview has it too.
    QVERIFY(imageCodes([&] {
                const QString png = dir.filePath("preview.png");
                d.previewImage().scaled(d.previewImage().size() * 2).save(png);
                return png;
            }())
                .contains("QR-Code:" + reportSpecimenRow(1, true)["QR2CODE"].toString()));
}

void TestDesigner::propertyEditsUndoToTheOriginal()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_DEMO.FR3"));
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Attributes here are written with a comma as decimal separator, as the 7,5 below shows.
    const QChar sep = d.document()->decimalSeparator();
    QCOMPARE(sep, QChar(','));

    // Nothing selected: the page.
    d.scene()->clearSelection();
    QVERIFY(child<QWidget>(d, "gbPage")->isVisibleTo(&d));
    const ReportNode *page = d.document()->reportTemplate().pageNodes().first();
    // A left margin of 7.5 mm is stored as 7,5.
    child<QDoubleSpinBox>(d, "edMarginLeft")->setValue(7.5);
    QCOMPARE(page->attribute("LeftMargin"), "7,5");
    // The bands follow the printable width: 165 - 7.5 - 5 mm.
    QVERIFY(qAbs(object(d, "MasterData1")->number("Width") - 152.5 * 96 / 25.4) < 1e-4);
    child<QDoubleSpinBox>(d, "edPaperHeight")->setValue(250);
    // Setting the paper height also changes PaperSize.
    QCOMPARE(page->attribute("PaperHeight"), "250");
    QCOMPARE(page->attribute("PaperSize"), "256");

    // A band: its height.
    d.scene()->selectNodes({object(d, "MasterData1")});
    QVERIFY(child<QWidget>(d, "gbBand")->isVisibleTo(&d));
    QVERIFY(!child<QWidget>(d, "gbPage")->isVisibleTo(&d));
    // A band height typed in millimetres is stored in pixels: 190 mm is about 718.11.
    child<QDoubleSpinBox>(d, "edBandHeightMm")->setValue(190);
    QVERIFY(qAbs(object(d, "MasterData1")->number("Height") - 190 * 96 / 25.4) < 1e-5);

    // One memo: size in millimetres, font, alignment, frame.
    select(d, {"Memo7"});
    QVERIFY(child<QWidget>(d, "gbGeometry")->isVisibleTo(&d));
    child<QDoubleSpinBox>(d, "edWidthMm")->setValue(50);
    // A width typed in millimetres is stored in pixels as the document formats it. 50 mm is
    // 188.9764 px, which the pixel box also shows.
    QCOMPARE(attr(d, "Memo7", "Width"), d.document()->formatNumber(50 * 96 / 25.4));
    QVERIFY(qAbs(child<QDoubleSpinBox>(d, "edWidthPx")->value() - 188.9764) < 1e-3);
    child<QCheckBox>(d, "chItalic")->setChecked(true);
    QCOMPARE(attr(d, "Memo7", "Font.Style"), "3");
    child<QDoubleSpinBox>(d, "edFontHeight")->setValue(15);
    // The font height is stored negated: 15 becomes -15.
    QCOMPARE(attr(d, "Memo7", "Font.Height"), "-15");
    auto *h = child<QComboBox>(d, "cbHAlign");
    h->setCurrentIndex(2);
    emit h->activated(2);
    QCOMPARE(attr(d, "Memo7", "HAlign"), "haRight");
    child<QCheckBox>(d, "chWordWrap")->setChecked(true);
    QCOMPARE(attr(d, "Memo7", "WordWrap"), "True");
    child<QCheckBox>(d, "chFrameBottom")->setChecked(true);
    child<QCheckBox>(d, "chFrameTop")->setChecked(true);
    // Top and bottom frame lines together are stored as Frame.Typ 12.
    QCOMPARE(attr(d, "Memo7", "Frame.Typ"), "12");
    child<QDoubleSpinBox>(d, "edFrameWidth")->setValue(2.5);
    QCOMPARE(attr(d, "Memo7", "Frame.Width"), "2,5");
    child<QCheckBox>(d, "chFillNone")->setChecked(false);
    // Unticking the no-fill box gives the memo a BackColor.
    QCOMPARE(attr(d, "Memo7", "Fill.BackColor"), "16777215");

    // Two memos: style edits reach both, the place is not offered.
    select(d, {"Memo7", "Memo9"});
    QVERIFY(!child<QWidget>(d, "gbGeometry")->isVisibleTo(&d));
    child<QCheckBox>(d, "chUnderline")->setChecked(true);
    // Underline adds to each memo's own style, taking Memo7 from 3 to 7. Memo9 keeps its own font
    // height and name.
    QCOMPARE(attr(d, "Memo7", "Font.Style"), "7");
    QCOMPARE(attr(d, "Memo9", "Font.Style"), "4");
    QCOMPARE(attr(d, "Memo9", "Font.Height"), "-12");
    QCOMPARE(attr(d, "Memo9", "Font.Name"), "Courier New");

    // More than eight steps are all undone by setIndex(0), after which the save must match the
    // loaded file.
    QVERIFY(d.document()->undoStack()->count() > 8);
    d.document()->undoStack()->setIndex(0);
    d.save();
    QVERIFY2(fileDiffs(original, path).isEmpty(), qPrintable(fileDiffs(original, path).join('\n')));
}

void TestDesigner::unknownContentSurvivesEdits()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, QStringLiteral(PBB_TEST_DATA "/report/unknown_elements.FR3"));
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // The gauge is not painted, but it is an item that can be moved like any other.
    QVERIFY(d.scene()->itemFor(object(d, "Gauge1")));
    // Down moves both selected objects by one pixel: Top 10 becomes 11 and Top 40 becomes 41.
    select(d, {"mNop", "Gauge1"});
    QTest::keyClick(d.view(), Qt::Key_Down);
    select(d, {"mNop"});
    auto *text = child<QPlainTextEdit>(d, "edText");
    text->moveCursor(QTextCursor::End);
    // The text box appends " !" to mNop's text.
    text->insertPlainText(" !");
    // The second page, a dot-matrix one, has its own objects.
    auto *pages = child<QComboBox>(d, "cbPage");
    QCOMPARE(pages->count(), 2);
    const QImage firstPage = d.previewImage();
    // Switching to the second page rebuilds the scene with that page's single object, and the
    // preview takes that page's paper size.
    pages->setCurrentIndex(1);
    QCOMPARE(d.scene()->objectItems().size(), 1);
    QCOMPARE(d.scene()->objectItems().first()->def().name, "DMPMemo1");
    QVERIFY(d.previewImage().size() != firstPage.size()); // 210 x 140 mm
    select(d, {"DMPMemo1"});
    // Right moves DMPMemo1 from 9,6 to 10,6.
    QTest::keyClick(d.view(), Qt::Key_Right);
    d.save();
    QStringList diffs = fileDiffs(original, path);
    // The list is sorted so the expected value does not depend on diff order. Exactly these four
    // differences mean the unknown elements and attributes were written back as loaded.
    diffs.sort();
    const QString band = "/TfrxReport/TfrxReportPage[Page1]/TfrxMasterData[MasterData1]/";
    QCOMPARE(
        diffs,
        (QStringList{
            "/TfrxReport/TfrxDMPPage[Page2]/TfrxDMPMemoView[DMPMemo1]@Left 9,6 -> 10,6",
            band + "TfrxGaugeView[Gauge1]@Top 40 -> 41",
            band + "TfrxMemoView[mNop]@Text NOP [frxDBDataset1.\"NOP\"] -> NOP [frxDBDataset1.\"NOP\"] !",
            band + "TfrxMemoView[mNop]@Top 10 -> 11"}));
}

void TestDesigner::livePreview()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_A.FR3"));
    ReportRows rows;
    for (int i = 1; i <= 12; ++i)
        rows << reportSpecimenRow(100 + i);
    // The rows passed to the designer drive its preview.
    TemplateDesigner d(path, rows);
    // The first rows of those given.
    QCOMPARE(d.previewRows().size(), 10);
    QCOMPARE(d.previewRows().first(), rows.first());
    const QImage before = d.previewImage();
    QVERIFY(!before.isNull());
    const QSizeF mm = ReportTemplate::load(path).pages().first().paperMm;
    // The preview keeps the paper's aspect ratio within 1 %.
    QVERIFY(qAbs(before.width() / double(before.height()) - mm.width() / mm.height()) < 0.01);
    // The row's QR code is on it.
    const QString png = dir.filePath("p.png");
    // The image is scaled to twice its size before the codes are read from it.
    before.scaled(before.size() * 2).save(png);
    QVERIFY(imageCodes(png).contains("QR-Code:" + rows.first()["QR2CODE"].toString()));

    select(d, {"Memo1"});
    // Forty Down presses move Memo1; the preview changes but keeps its size.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(d.view(), Qt::Key_Down);
    const QImage after = d.previewImage();
    QCOMPARE(after.size(), before.size());
    QVERIFY(after != before);
    trigger(d, "actUndo");
    // One undo takes back all forty presses, and the preview is the identical image again.
    QCOMPARE(d.previewImage(), before);
}

void TestDesigner::addAndDeleteEveryKind_data()
{
    // Each row gives the kind to add, the element name it writes, its name prefix and the
    // ReportObjectKind the scene item reports. Enums are stored as int and cast back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("objectKind");
    using K = TemplateDesigner::NewObject;
    QTest::newRow("memo") << int(K::Memo) << "TfrxMemoView"
                          << "Memo" << int(ReportObjectKind::Memo);
    QTest::newRow("line") << int(K::Line) << "TfrxLineView"
                          << "Line" << int(ReportObjectKind::Line);
    QTest::newRow("shape") << int(K::Shape) << "TfrxShapeView"
                           << "Shape" << int(ReportObjectKind::Shape);
    QTest::newRow("picture") << int(K::Picture) << "TfrxPictureView"
                             << "Picture" << int(ReportObjectKind::Picture);
    QTest::newRow("qr code") << int(K::QrCode) << "TfrxBarcode2DView"
                             << "Barcode2D" << int(ReportObjectKind::QrCode);
}

void TestDesigner::addAndDeleteEveryKind()
{
    QFETCH(int, kind);
    QFETCH(QString, element);
    QFETCH(QString, prefix);
    QFETCH(int, objectKind);
    QTemporaryDir dir;
    const QString path = copyInto(dir, QStringLiteral(PBB_TEST_DATA "/report/all_elements.FR3"));
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Item count before adding, to check each addition and removal against.
    const int items = int(d.scene()->objectItems().size());

    // Into the selected band, with a name of its own.
    d.scene()->selectNodes({object(d, "Footer1")});
    // Footer1 is selected, so the new object goes into that band.
    const ReportNode *added = d.addObject(TemplateDesigner::NewObject(kind));
    QVERIFY(added);
    QCOMPARE(added->name(), element);
    QCOMPARE(added->parent()->objectName(), "Footer1");
    const QString name = added->objectName();
    // The name is the prefix followed by a positive number, and it does not appear in the loaded
    // file.
    QVERIFY2(name.startsWith(prefix) && name.mid(prefix.size()).toInt() > 0, qPrintable(name));
    QCOMPARE(ReportTemplate::load(path).root().findObject(name), nullptr);
    QCOMPARE(d.scene()->objectItems().size(), items + 1);
    QCOMPARE(d.scene()->selectedNodes(), QList<const ReportNode *>{added});
    // The scene item classifies the new element as the expected kind.
    QCOMPARE(int(d.scene()->itemFor(added)->def().kind), objectKind);
    // Inside the band: Footer1 is 22 pixels high, so the object starts at its top.
    QVERIFY(added->number("Left") >= 0 && added->number("Top") == 0);

    // A second one gets the next free name.
    const ReportNode *second = d.addObject(TemplateDesigner::NewObject(kind));
    QVERIFY(second->objectName() != name);
    QCOMPARE(second->parent()->objectName(), "Footer1");

    d.save();
    const ReportTemplate saved = ReportTemplate::load(path);
    QVERIFY(saved.root().findObject(name));
    bool found = false;
    const QList<ReportPageDef> pages = saved.pages();
    // Searches the bands of the saved first page for the object and checks that its kind survives
    // the reload.
    for (const ReportBandDef &b : pages.first().bands)
        for (const ReportObjectDef &o : b.objects)
            if (o.name == name) {
                found = true;
                QCOMPARE(int(o.kind), objectKind);
            }
    QVERIFY(found);

    // Deleting both and undoing the additions leave the loaded document.
    d.scene()->selectNodes({object(d, name), object(d, second->objectName())});
    // One delete removes both objects, and one undo brings both back.
    trigger(d, "actDelete");
    QVERIFY(!object(d, name));
    QCOMPARE(d.scene()->objectItems().size(), items);
    trigger(d, "actUndo");
    QVERIFY(object(d, name));
    QCOMPARE(d.scene()->objectItems().size(), items + 2);
    // Two more undos remove the second addition and then the first.
    trigger(d, "actUndo");
    trigger(d, "actUndo");
    QCOMPARE(d.scene()->objectItems().size(), items);
    d.save();
    // With everything undone, the save must keep the file's structure.
    QVERIFY2(fileDiffs(original, path).isEmpty(), qPrintable(fileDiffs(original, path).join('\n')));
}

void TestDesigner::bandsAndBoundMemos()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, QStringLiteral(PBB_TEST_DATA "/report/all_elements.FR3"));
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // all_elements.FR3 has eight bands.
    QCOMPARE(d.scene()->bandItems().size(), 8);

    // A click on a band's caption selects the band.
    DesignerBandItem *header = nullptr;
    for (DesignerBandItem *b : d.scene()->bandItems())
        if (b->node()->objectName() == "Header1")
            header = b;
    QVERIFY(header);
    const QPointF caption = header->captionRect().center();
    d.view()->centerOn(caption);
    // Clicking the caption selects the band and shows its group with the height in pixels.
    QTest::mouseClick(d.view()->viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(d, caption));
    QCOMPARE(d.scene()->selectedBand(), object(d, "Header1"));
    QVERIFY(child<QWidget>(d, "gbBand")->isVisibleTo(&d));
    QCOMPARE(child<QDoubleSpinBox>(d, "edBandHeightPx")->value(), 22.0);

    // A taller band pushes the bands below it down; those above stay.
    child<QDoubleSpinBox>(d, "edBandHeightPx")->setValue(32);
    QCOMPARE(attr(d, "Header1", "Height"), "32");
    QCOMPARE(attr(d, "MasterData1", "Top"), "210");
    QCOMPARE(attr(d, "PageFooter1", "Top"), "670");
    QCOMPARE(attr(d, "Child1", "Top"), "120");
    QCOMPARE(attr(d, "ReportTitle1", "Top"), "18,89765");
    QCOMPARE(d.document()->undoStack()->count(), 1);
    // The band item's area follows the new height.
    QCOMPARE(header->area().height(), 32.0);

    // A memo bound to a field shows the field and takes no text until it is unbound.
    select(d, {"mRaw"});
    auto *text = child<QPlainTextEdit>(d, "edText");
    auto *source = child<QComboBox>(d, "cbDataField");
    // mRaw is bound to PBB: the box shows the field expression and is read-only, and field
    // insertion is disabled.
    QCOMPARE(source->currentText(), "PBB");
    QCOMPARE(text->toPlainText(), "[frxDBDataset1.\"PBB\"]");
    QVERIFY(text->isReadOnly());
    QVERIFY(!child<QPushButton>(d, "btInsertField")->isEnabled());
    source->setCurrentIndex(0);
    // Index 0 unbinds the memo. DataField is removed, and the memo gets editable text made of the
    // old expression followed by " tidak dipakai".
    emit source->activated(0);
    QVERIFY(!object(d, "mRaw")->hasAttribute("DataField"));
    QCOMPARE(attr(d, "mRaw", "Text"), "[frxDBDataset1.\"PBB\"] tidak dipakai");
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->toPlainText(), "[frxDBDataset1.\"PBB\"] tidak dipakai");
    source->setCurrentIndex(source->findText("NOPX"));
    // Choosing a field binds the memo to it and to the dataset frxDBDataset1.
    emit source->activated(source->currentIndex());
    QCOMPARE(attr(d, "mRaw", "DataField"), "NOPX");
    QCOMPARE(attr(d, "mRaw", "DataSetName"), "frxDBDataset1");
}

void TestDesigner::closingWithEditsAsks()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_2_B.FR3"));
    const QByteArray original = readAll(path);
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    // Moving the first object by one pixel makes the document modified.
    d.scene()->selectNodes({d.scene()->objectItems().first()->node()});
    QTest::keyClick(d.view(), Qt::Key_Down);

    // Schedules a click on the given button of the modal message box and copies the box's text. If
    // no box is up when the timer fires, it does nothing. The text pointer must outlive the timer.
    auto answer = [](QMessageBox::StandardButton button, QString *text) {
        QTimer::singleShot(0, [button, text] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            *text = box->text();
            box->button(button)->click();
        });
    };
    QString asked;
    answer(QMessageBox::Cancel, &asked);
    // Cancel to the question keeps the window open and the file as it was.
    trigger(d, "actClose");
    QCOMPARE(asked, "Template SPPT_2_B.FR3 sudah diubah.\rSimpan perubahan?");
    QVERIFY(d.isVisible());
    QCOMPARE(readAll(path), original);

    asked.clear();
    answer(QMessageBox::Save, &asked);
    // Save to the question writes the edit, which is one difference, and closes the window.
    trigger(d, "actClose");
    QVERIFY(!asked.isEmpty());
    QVERIFY(!d.isVisible());
    QCOMPARE(fileDiffs(original, path).size(), 1);

    // Nothing to save: no question.
    TemplateDesigner again(path);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    asked.clear();
    answer(QMessageBox::Cancel, &asked);
    // An unmodified designer closes without asking. processEvents lets the pending timer run and
    // find no box, so asked stays empty.
    again.reject();
    QVERIFY(!again.isVisible());
    QCoreApplication::processEvents();
    QVERIFY(asked.isEmpty());
}

void TestDesigner::typedValueWithoutEnterIsKept_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<bool>("byClosing"); // Tutup and "Save" to the question, else Simpan

    // Six boxes, each tried once by saving and once by closing, give twelve rows.
    for (bool closing : {false, true}) {
        const char *how = closing ? "close" : "save";
        QTest::addRow("Left %s", how) << "edLeftPx"
                                      << "Memo1"
                                      << "123"
                                      << "Left" << closing;
        QTest::addRow("Top %s", how) << "edTopPx"
                                     << "Memo1"
                                     << "45"
                                     << "Top" << closing;
        QTest::addRow("Width %s", how) << "edWidthPx"
                                       << "Memo1"
                                       << "200"
                                       << "Width" << closing;
        QTest::addRow("Height %s", how) << "edHeightPx"
                                        << "Memo1"
                                        << "30"
                                        << "Height" << closing;
        QTest::addRow("font %s", how) << "cbFontName"
                                      << "Memo1"
                                      << "Tahoma"
                                      << "Font.Name" << closing;
        QTest::addRow("QR text %s", how) << "edQrText"
                                         << "Qr32"
                                         << "KODE-123"
                                         << "Text" << closing;
    }
}

// A value typed into a property box and left there (no Enter, no Tab) is what the user sees,
// so it is what Simpan saves and what Tutup asks about.
void TestDesigner::typedValueWithoutEnterIsKept()
{
    QFETCH(QString, box);
    QFETCH(QString, object);
    QFETCH(QString, typed);
    QFETCH(QString, attribute);
    QFETCH(bool, byClosing);
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_B.FR3"));
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, {object});
    // Index 0 of cbQrField unbinds the code, so edQrText edits the code's own text.
    if (object.startsWith("Qr")) {
        // Its own text rather than a field.
        auto *source = child<QComboBox>(d, "cbQrField");
        source->setCurrentIndex(0);
        emit source->activated(0);
    }
    QWidget *editor = child<QWidget>(d, qPrintable(box));
    QVERIFY(editor && editor->isVisibleTo(&d));
    QLineEdit *line = nullptr;
    // The typed text replaces the spin box's selected value. Its text may carry a suffix after the
    // typed digits, hence startsWith.
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(editor)) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        QVERIFY(spin->text().startsWith(typed));
    } else {
        line = qobject_cast<QLineEdit *>(editor);
        // An editable combo box such as the font name is typed into through its line edit.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            line = combo->lineEdit();
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), typed);
    }
    // Nothing is committed yet: the attribute does not hold the typed value, so the save or close
    // below has to take it from the box.
    QVERIFY(attr(d, object, attribute) != typed);

    if (byClosing) {
        QString asked;
        QTimer::singleShot(0, [&asked] {
            auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!question)
                return;
            asked = question->text();
            question->button(QMessageBox::Save)->click();
        });
        trigger(d, "actClose");
        QCOMPARE(asked, "Template SPPT_1_B.FR3 sudah diubah.\rSimpan perubahan?");
        // Save to the question saves the document and closes the window.
        QVERIFY(!d.isVisible());
    } else {
        trigger(d, "actSave");
        // actSave takes in the pending value and leaves the document unmodified.
        QVERIFY(!d.document()->isModified());
    }
    const ReportTemplate saved = ReportTemplate::load(path);
    const ReportNode *node = saved.root().findObject(object);
    QVERIFY(node);
    QCOMPARE(node->attribute(attribute), typed);
}

void TestDesigner::backupThatCannotBeWrittenStopsTheSave()
{
    QTemporaryDir dir;
    const QString path = copyInto(dir, defaultTemplate("SPPT_1_B.FR3"));
    const QByteArray original = readAll(path);
    // A directory at the backup path makes writing the backup fail.
    QVERIFY(QDir().mkpath(path + ".bak")); // a folder where the backup should go
    TemplateDesigner d(path);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, {"Memo1"});
    QTest::keyClick(d.view(), Qt::Key_Left);
    // save throws Error when the backup cannot be written, and the message starts with the backup
    // path.
    try {
        d.save();
        QFAIL("saved without a backup");
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith("Cadangan template tidak dapat disimpan: " + path + ".bak"),
                 qPrintable(e.message()));
    }
    // The template is left untouched, and the edit is still unsaved.
    QCOMPARE(readAll(path), original);
    QVERIFY(d.document()->isModified());
}

void TestDesigner::missingTemplate()
{
    QTemporaryDir dir;
    try {
        // The temporary folder is empty, so the template does not exist and the opener throws
        // ReportTemplateMissing instead of showing a window.
        openTemplateDesigner(dir.filePath("SPPT_1_A.FR3"), nullptr);
        QFAIL("opened a missing template");
    } catch (const ReportTemplateMissing &e) {
        QCOMPARE(e.message(), reportMissingTemplateMessage());
        QCOMPARE(e.message(), "File tidak ditemukan...\rMohon cek parameter...");
    }
}

// A length in millimetres is shown and typed with the configured decimal separator.
void TestDesigner::lengthsUseTheConfiguredDecimalSeparator()
{
    QTemporaryDir dir;
    TemplateDesigner d(copyInto(dir, defaultTemplate("SPPT_1_B.FR3")));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    select(d, {"Memo1"});
    auto *mm = child<QDoubleSpinBox>(d, "edLeftMm");
    QVERIFY(mm && mm->isVisibleTo(&d));
    // The configured separator is a comma.
    QCOMPARE(AppLocale::instance().decimalSeparator(), QLatin1Char(','));
    mm->setValue(12.5);
    // The value is shown with two decimals and the mm suffix, so 12.5 appears as 12,50 mm.
    QCOMPARE(mm->text(), QStringLiteral("12,50 mm"));
    mm->setFocus();
    mm->selectAll();
    QTest::keyClicks(mm, QStringLiteral("7,25"));
    // Typed with a comma and confirmed with Return, the entry becomes the value 7.25.
    QTest::keyClick(mm, Qt::Key_Return);
    QCOMPARE(mm->value(), 7.25);
}

// QTEST_MAIN creates a full QApplication, which the designer's widgets need.
QTEST_MAIN(TestDesigner)
#include "test_designer.moc"
