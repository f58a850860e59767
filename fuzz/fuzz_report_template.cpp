// A report template as XML text. Loading either gives a template or the loader's Error; a
// loaded template must yield its pages and warnings, and what it saves must load again.

#include "errors.h"
#include "fuzzsupport.h"
#include "reporttemplate.h"

#include <cstdio>
#include <cstdlib>

using namespace pbb;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportTemplate tpl;
    try {
        tpl = ReportTemplate::fromXml(xml);
    } catch (const Error &) {
        return 0;
    }
    QStringList warnings;
    (void)tpl.pages(&warnings);
    (void)tpl.warnings();
    (void)tpl.decimalSeparator();
    if (!tpl.pageNodes().isEmpty()) {
        (void)tpl.firstPageHeight();
        tpl.setFirstPageHeight(330);
    }
    const QByteArray saved = tpl.toXml();
    try {
        const ReportTemplate again = ReportTemplate::fromXml(saved);
        (void)again.pages();
    } catch (const Error &e) {
        std::fprintf(stderr, "a saved template does not load again: %s\n", qPrintable(e.message()));
        std::abort();
    }
    return 0;
}
