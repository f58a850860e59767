#pragma once

// Survey sheet rows as the tests write them: cells by column letter, the grids made of them,
// and staging them through the import run.

#include "importruns.h"
#include "sheetgrid.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace pbb::test {

class TestEnv;

/// The cells of one sheet row by column letter ("A", "AB"); columns left out stay blank.
using Cells = QMap<QString, QString>;

/// The cells the SPOP staging needs of object 010.002.003.`urut`.0 of tax year `year`, form
/// 2025.0007.0012, owner `name`, 100 m2 of land in zone AB.
Cells spopKeyCells(const QString &year, const QString &urut, const QString &name);

/// A complete SPOP row of that object: the key cells with the owner's and the object's address,
/// 250 m2 of land and the surveyors.
Cells spopCells(const QString &year, const QString &urut, const QString &name);

/// An LSPOP row of building `bng` of that object: use `jpb`, `area` m2, one storey, built 1998.
Cells lspopCells(const QString &year, const QString &urut, const QString &bng, const QString &jpb,
                 const QString &area, const QString &power = QStringLiteral("1300"));

/// A complete SPOP row of object 010.002.003.`urut`.0 of 2025 (form of 2024) in which no two
/// cells that could be taken for each other hold the same text, so a cell read from the wrong
/// column shows.
Cells distinctSpopCells(const QString &urut);

/// The LSPOP row of building 1 of that object, with the same care.
Cells distinctLspopCells(const QString &urut);

/// `base` with the cells of `changes` over it.
Cells withCells(Cells base, const Cells &changes);

/// A sheet with `heading` in A1 and one row of `rows` below it for each (an empty Cells is a
/// blank row), 31 columns wide.
SheetGrid cellsGrid(const QList<Cells> &rows, const QString &heading = QStringLiteral("HEADING"));

/// A sheet `columns` wide with `heading` across row 0 and `rows` below it, each from column A
/// (an empty list is a blank row).
SheetGrid listGrid(const QStringList &heading, const QList<QStringList> &rows, int columns);

/// Stages `rows` through the import run of `category` in this process, as the office's
/// workbook would.
void stageCells(TestEnv &env, ImportCategory category, const QList<Cells> &rows);

} // namespace pbb::test
