#pragma once

class QWidget;

namespace pbb {

class IBMaster;

/// Creates the printing window owned by `parent`, shows it modally and frees it. The caller sets
/// the data module's printing mode flags before and clears them after.
void openPrintingWindow(IBMaster &master, QWidget *parent);

} // namespace pbb
