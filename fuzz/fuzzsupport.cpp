/*
 * Support shared by the fuzz targets: one offscreen GUI application, a scratch folder for input
 * files, file writing that aborts on failure, and the parts text form read by splitParts and
 * written by joinParts. The scratch folder is created by mkdtemp on the first scratchPath call,
 * under /dev/shm when it exists and otherwise in the temporary directory, and is removed
 * recursively at exit. The parts form holds one section per part, each opened by a line of
 * PartMarker followed by the part name.
 */
#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace pbb::fuzz {

const char PartMarker[] = "--8<-- ";

void initApplication(int *argc, char ***argv)
{
    // Never destroyed: the fuzzing engine leaves through exit(), after Qt's own statics are gone.
    static QGuiApplication *app = nullptr;
    // Later calls return at once, so only one application is ever created.
    if (app)
        return;
    // Set before the application is constructed, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QGuiApplication(*argc, *argv);
}

namespace {

QString g_scratchFolder;

void removeScratchFolder()
{
    if (!g_scratchFolder.isEmpty())
        QDir(g_scratchFolder).removeRecursively();
}

const QString &scratchFolder()
{
    if (g_scratchFolder.isEmpty()) {
        const QByteArray base = QFile::exists(QStringLiteral("/dev/shm"))
                                    ? QByteArray("/dev/shm")
                                    : QFile::encodeName(QDir::tempPath());
        // mkdtemp replaces the six X characters in place, so pattern then holds the created
        // folder's path.
        QByteArray pattern = base + "/pbb-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_scratchFolder = QFile::decodeName(pattern);
        // Registered only once, when the folder is created.
        std::atexit(removeScratchFolder);
    }
    return g_scratchFolder;
}

} // namespace

QString scratchPath(const QString &name)
{
    return scratchFolder() + QLatin1Char('/') + name;
}

void writeFileOrDie(const QString &path, const char *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data, qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// Example: "--8<-- a\nxy\n--8<-- b\nz" gives at 0, name a, and the next marker at 11, so the data
// is "xy"; then at 12 gives name b and data "z". Text before the first marker is dropped, input
// without a marker gives an empty list, and a name line with no line break gives a part with empty
// data.
QList<Part> splitParts(const uint8_t *data, size_t size)
{
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray marker = QByteArray("\n") + PartMarker;
    QList<Part> parts;
    qsizetype at = text.startsWith(PartMarker) ? 0 : text.indexOf(marker);
    if (at > 0)
        ++at; // skip the line break
    while (at >= 0 && at < text.size()) {
        const qsizetype nameStart = at + qsizetype(sizeof(PartMarker) - 1);
        const qsizetype lineEnd = text.indexOf('\n', nameStart);
        const qsizetype next = lineEnd < 0 ? -1 : text.indexOf(marker, lineEnd);
        Part p;
        p.name = text.mid(nameStart, (lineEnd < 0 ? text.size() : lineEnd) - nameStart);
        if (lineEnd >= 0)
            p.data = text.mid(lineEnd + 1, (next < 0 ? text.size() : next) - lineEnd - 1);
        parts << p;
        at = next < 0 ? -1 : next + 1;
    }
    return parts;
}

// Separates parts with one line break, so splitParts returns the same names and data, as long as
// no data holds a line break followed by the marker and no name holds a line break.
QByteArray joinParts(const QList<Part> &parts)
{
    QByteArray out;
    for (const Part &p : parts) {
        if (!out.isEmpty())
            out += '\n';
        out += PartMarker + p.name + '\n' + p.data;
    }
    return out;
}

} // namespace pbb::fuzz
