#pragma once

#include "stagingimport.h"

namespace pbb {

/// "LSPOP THOK": stages buildings of objects that exist in the national schema but were never
/// staged. The object's taxpayer and land come from PBB.DAT_OBJEK_PAJAK, DAT_SUBJEK_PAJAK and
/// DAT_OP_BUMI (land number 1), the form number and the building from the sheet. A NOP the
/// national schema does not hold is passed over silently.
///
/// The national session is opened before the first row; when it cannot be opened the run stops
/// with the driver's message before anything is written.
class LspopThokImport : public StagingImport
{
public:
    using StagingImport::StagingImport;

    /// The national look-up of one object, in the eleven lines the office has always used.
    static Statement lookupStatement(const SheetRow &row);

    /// Sets the 130 parameters from the national row `r` of `rows` and the sheet row. Throws
    /// InputError for a sheet cell that does not convert or a national date that is missing.
    static void fillCall(StagingCall &call, const Rows &rows, int r, const SheetRow &row,
                         const QString &kdPropinsi, const QString &kdDati2);

protected:
    void prepare() override;
    void processRow(const SheetRow &row) override;
};

} // namespace pbb
