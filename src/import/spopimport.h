#pragma once

#include "stagingimport.h"

namespace pbb {

/// "SPOP": stages one land row per data row of an object sheet. Reads no database.
class SpopImport : public StagingImport
{
public:
    using StagingImport::StagingImport;

    /// Sets all 130 parameters of the staging call from one SPOP row. Throws InputError for a
    /// land area or a date that does not convert, before anything is sent.
    static void fillCall(StagingCall &call, const SheetRow &row, const QString &kdPropinsi,
                         const QString &kdDati2);

protected:
    void processRow(const SheetRow &row) override;
};

} // namespace pbb
