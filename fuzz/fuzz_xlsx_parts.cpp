// An .xlsx package built from fuzzed parts ("--8<-- NAME" lines, see fuzzsupport.h), stored
// uncompressed with correct checksums, so that mutations reach the relationship, workbook,
// shared-string, style and sheet readers.

#include "errors.h"
#include "fuzzsupport.h"
#include "workbookreader.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <zip.h>

using namespace pbb;

namespace {

void writePackage(const QString &path, const QList<fuzz::Part> &parts)
{
    QFile::remove(path);
    int err = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!zip) {
        std::fprintf(stderr, "zip_open failed: %d\n", err);
        std::abort();
    }
    for (const fuzz::Part &p : parts) {
        if (p.name.isEmpty() || p.name.contains('\0'))
            continue;
        zip_source_t *src = zip_source_buffer(zip, p.data.constData(), zip_uint64_t(p.data.size()), 0);
        if (!src)
            std::abort();
        const zip_int64_t index =
            zip_file_add(zip, p.name.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src); // a name libzip refuses: leave the part out
            continue;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    if (zip_close(zip) != 0) {
        std::fprintf(stderr, "zip_close failed: %s\n", zip_strerror(zip));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = fuzz::scratchPath(QStringLiteral("input.xlsx"));
    const QList<fuzz::Part> parts = fuzz::splitParts(data, size);
    if (parts.isEmpty())
        return -1; // not in the parts format: keep it out of the corpus
    writePackage(path, parts);
    try {
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        if (grid.rowCount() < 1 || grid.columnCount() < 1)
            std::abort();
    } catch (const InputError &) {
    }
    return 0;
}
