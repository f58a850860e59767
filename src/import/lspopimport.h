#pragma once

#include "stagingimport.h"

namespace pbb {

/// "LSPOP": stages the buildings of objects staged earlier by an SPOP sheet.
///
/// Each row looks up the object's staged rows of the year on TRANSFER (lowest building number
/// first), stages a building row that copies the land and taxpayer data of that row, and
/// deletes the object's land row. A row whose object is not staged is passed over silently.
class LspopImport : public StagingImport
{
public:
    using StagingImport::StagingImport;

    /// Sets the 130 parameters from the source row `src` (row `r` of `rows`) and the sheet row.
    static void fillCall(StagingCall &call, const Rows &rows, int r, const SheetRow &row,
                         const QString &kdPropinsi, const QString &kdDati2);

protected:
    void processRow(const SheetRow &row) override;
};

} // namespace pbb
