// A fuzzed BIFF8 Workbook stream inside a well-formed compound file, so that mutations reach
// the record reader (strings split over CONTINUE records, shared strings, formats, cells)
// rather than the container's sector tables.

#include "errors.h"
#include "fuzzsupport.h"
#include "workbookreader.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

using namespace pbb;

namespace {

void writeCompoundFile(const QString &path, const uint8_t *data, size_t size)
{
    static bool ready = false;
    if (!ready) {
        gsf_init();
        ready = true;
    }
    GError *err = nullptr;
    GsfOutput *file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!file) {
        std::fprintf(stderr, "gsf_output_stdio_new: %s\n", err ? err->message : "?");
        std::abort();
    }
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    GsfOutput *stream = gsf_outfile_new_child(ole, "Workbook", FALSE);
    if (!stream || (size > 0 && !gsf_output_write(stream, size, data)))
        std::abort();
    const bool written = gsf_output_close(stream) && gsf_output_close(GSF_OUTPUT(ole)); // closes `file` too
    g_object_unref(stream);
    g_object_unref(ole);
    g_object_unref(file);
    if (!written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = fuzz::scratchPath(QStringLiteral("input.xls"));
    writeCompoundFile(path, data, size);
    try {
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        if (grid.rowCount() < 1 || grid.columnCount() < 1)
            std::abort();
    } catch (const InputError &) {
    }
    return 0;
}
