#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <variant>

namespace pbb {

/// One cell of a sample workbook: blank, a text cell (codes keep their leading zeros), a
/// number, or a date shown as dd/mm/yyyy.
using SampleCell = std::variant<std::monostate, QString, double, QDate>;
using SampleRow = QVector<SampleCell>;

/// Writes a one-sheet .xlsx workbook at `path`, as the office's templates look: the headings in
/// row 1 (bold, grey, centred), the rows from row 2; empty texts stay blank cells. Throws Error
/// when the workbook cannot be created or written. Safe under any C locale.
void writeSampleBook(const QString &path, const QStringList &headings, const QVector<SampleRow> &rows);

/// `value` in decimal with leading zeros up to `width` digits ("0007").
QString zeroPadded(int value, int width);

} // namespace pbb
