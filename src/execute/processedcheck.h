#pragma once

#include "connection.h"
#include "runsink.h"

#include <QString>

namespace pbb {

class IBMaster;

/// "&Cek Double  Proses !!!": sets aside the still-pending staged rows of objects that already
/// have a bill for the year and a transferred staged row (marks them 11/11).
class ProcessedCheck
{
public:
    ProcessedCheck(IBMaster &master, RunSink &sink) : m_master(master), m_sink(sink) {}

    /// `list` is the grid list as the last search left it (KD_KECAMATAN … KD_JNS_OP columns).
    /// `year` is Edit10; blank or "-" becomes the current year, which is written back.
    /// Returns the number of objects marked.
    int run(const Rows &list, QString &year);

private:
    IBMaster &m_master;
    RunSink &m_sink;
};

} // namespace pbb
