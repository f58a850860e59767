#pragma once

#include <QStringList>
#include <QVariantMap>

namespace pbb {

/// The print-row fields templates can show: the first bill's fields (AKUN ... PBB_HTG) and,
/// with secondBill, the second bill's (AKUNX ... PBB_HTGX; its STX is STX_X).
QStringList reportPrintFieldNames(bool secondBill = true);

/// A made-up print row with every field filled with a plausible value, for the designer's and
/// the preview's specimen data, benchmarks and tests. serial varies the object number, the
/// taxpayer and the verification link. With secondBill the X fields hold a second bill
/// (serial + 1); otherwise they hold "-" as a single bill's print row does.
QVariantMap reportSpecimenRow(int serial = 1, bool secondBill = false);

} // namespace pbb
