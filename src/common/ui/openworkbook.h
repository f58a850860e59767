#pragma once

#include "gridexport.h"

#include <QString>

class QTableView;

namespace pbb {

/// Opens a written workbook in the desktop's spreadsheet program. Does nothing without a display
/// (offscreen or minimal platform). True means only that a launcher was started.
bool openWorkbook(const QString &path);

/// The grid a table view shows, ready for ExportGridToWorkbook: the visible columns with their
/// header captions and widths, every row of the model (display texts; numbers stay numbers),
/// and the column kinds taken from the first non-empty value of each column (whole numbers
/// Integer, other numbers Float, everything else Text). `letterWidthPixels` comes from the
/// view's font.
ExportGrid exportGridFromView(const QTableView &view);

} // namespace pbb
