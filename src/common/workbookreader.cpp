#include "workbookreader.h"

#include "workbookcells.h"

#include <QFile>
#include <QFileInfo>

namespace pbb {

SheetGrid WorkbookReader::readFirstSheet(const QString &path)
{
    using namespace workbook;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        fail(path, Failure::NotFound);
    if (info.isDir())
        fail(path, Failure::NotWorkbook, QStringLiteral("sebuah folder"));
    // A pipe or a device would leave the read below waiting forever (a pipe without a writer)
    // or reading without end; a workbook is always a plain file.
    if (!info.isFile())
        fail(path, Failure::NotWorkbook, QStringLiteral("bukan file biasa"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, Failure::Locked);
    const QByteArray head = file.read(8);
    file.close();

    static const char compoundMagic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return readXlsx(path);
    if (head == QByteArray::fromRawData(compoundMagic, 8))
        return readCompoundFile(path);
    if (head.isEmpty())
        fail(path, Failure::NotWorkbook, QStringLiteral("file kosong"));
    fail(path, Failure::NotWorkbook);
}

} // namespace pbb
