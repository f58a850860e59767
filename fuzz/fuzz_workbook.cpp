// Any bytes as a survey workbook file. The reader must end in a workbook grid or in its
// InputError; anything else (a crash, another exception, a sanitizer report) is a finding.

#include "errors.h"
#include "fuzzsupport.h"
#include "workbookreader.h"

#include <cstdlib>

using namespace pbb;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = fuzz::scratchPath(QStringLiteral("input"));
    fuzz::writeFileOrDie(path, reinterpret_cast<const char *>(data), size);
    try {
        const SheetGrid grid = WorkbookReader::readFirstSheet(path);
        // A read sheet always has at least A1.
        if (grid.rowCount() < 1 || grid.columnCount() < 1)
            std::abort();
    } catch (const InputError &) {
    }
    return 0;
}
