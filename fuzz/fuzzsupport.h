#pragma once

// Helpers shared by the fuzz targets and the seed writer.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace pbb::fuzz {

/// The Qt application the readers expect (offscreen GUI application: fonts and images work
/// without a display). Created once; later calls do nothing.
void initApplication(int *argc, char ***argv);

/// A file path private to this process (in /dev/shm when available), removed at exit. Each
/// call with the same name gives the same path, so a target rewrites one file per input.
QString scratchPath(const QString &name);

/// Writes bytes to a file, replacing it; aborts when the file cannot be written (a broken
/// harness must not pass for a clean run).
void writeFileOrDie(const QString &path, const char *data, size_t size);

/// A named part of a package, as carried in the input of fuzz_xlsx_parts.
struct Part
{
    QByteArray name;
    QByteArray data;
};

/// The input format of fuzz_xlsx_parts: parts one after another, each introduced by a line
/// "--8<-- NAME" (the first at the very start, the others after a line break).
QList<Part> splitParts(const uint8_t *data, size_t size);
QByteArray joinParts(const QList<Part> &parts);

extern const char PartMarker[]; // "--8<-- "

} // namespace pbb::fuzz
