#pragma once

#include "connection.h"

namespace pbb {

/// What the printing window opens with, handed over by the window that opens it: whether that is
/// the executed-process window, and the rows of the print selection (`IBTetap`) its last
/// successful search read: the staged objects (THN_PAJAK_SPPT, KD_KECAMATAN, KD_KELURAHAN,
/// KD_BLOK, NO_URUT, KD_JNS_OP, SUBJEK_PAJAK_ID, ...) whose bills the printing lists on opening.
/// Without rows nothing is listed.
struct PrintSelection
{
    bool fromExecuted = false;
    Rows staged;
};

} // namespace pbb
