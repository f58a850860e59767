#pragma once

#include "sheetgrid.h"

#include <QString>

namespace pbb {

/// Reads survey workbooks without any spreadsheet program: Excel 97-2003 (.xls) and Excel 2007
/// and later (.xlsx), told apart by their first bytes, not by the file name.
///
/// Only the first worksheet is read, from A1 to its last used cell (the last row and column that
/// hold a value, a formatted empty cell or a formatted row), into a grid of exactly that size.
/// Every cell arrives as text in the program's formats: numbers with the configured decimal
/// separator, up to 15 significant digits and no grouping; cells formatted as dates as the
/// configured short date (with " hh:mm:ss" when they carry a time); texts exactly as typed;
/// booleans as TRUE/FALSE; errors as their text (#N/A); formulas by their last computed value.
///
/// A file that cannot be read throws InputError with an Indonesian message that names the file
/// and the reason (missing, locked, not a workbook, password-protected, cut short, damaged).
/// Damaged or hostile files end in that error, never in a crash or an endless read.
class WorkbookReader
{
public:
    static SheetGrid readFirstSheet(const QString &path);
};

} // namespace pbb
