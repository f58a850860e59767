#pragma once

#include "statement.h"

#include <QString>

namespace pbb {

struct Nop;

// The statements the bill generation runs on the national schema for one object. They are
// built here so that the run and the benchmark of their bare cost send the very same texts.
// Objects are picked by district, village, block and serial with the office codes (:P01 to
// :P06, from the NOP's parts).

/// The object with its subject (the generation's "VIEW DATA OBJEK/SUBJEK").
Statement objectWithSubjectStatement(const Nop &object);
/// The land class whose band holds `landPerM2`: the latest definition not later than `billYear`.
Statement landClassStatement(double landPerM2, const QString &billYear);
/// The sum of the object's individually assessed building values.
Statement individualValueStatement(const Nop &object);
/// The building class whose band holds `bngPerM2`, as for the land class.
Statement buildingClassStatement(double bngPerM2, const QString &billYear);
/// The object's bill of `billYear`.
Statement billOfYearStatement(const Nop &object, const QString &billYear);
/// The object's payments of `billYear`.
Statement paymentOfYearStatement(const Nop &object, const QString &billYear);
/// Deletes the object's bill of `billYear`.
Statement deleteBillOfYearStatement(const Nop &object, const QString &billYear);
/// The insert of the bill into PBB.SPPT, with the building columns (classes, area, NJOP and
/// allowance; :P19, :P20, :P23, :P25, :P27) only when `building`. The caller binds :P01 to :P43.
Statement billInsertStatement(bool building);
/// Marks the object assessed (FTTP=1), picked by all seven NOP parts (:P01 to :P07).
Statement assessedMarkStatement(const Nop &object);

} // namespace pbb
