#pragma once

class QWidget;

namespace pbb {

class IBMaster;
struct PrintSelection;

/// Creates the printing window owned by `parent` with what it opens with, shows it modally and
/// frees it.
void openPrintingWindow(IBMaster &master, const PrintSelection &selection, QWidget *parent);

} // namespace pbb
