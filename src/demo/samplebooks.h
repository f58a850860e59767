#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace pbb {

/// A block of the demo office in which new objects are surveyed.
struct SurveyBlock
{
    QString kdKecamatan; // "010"
    QString kdKelurahan; // "001"
    QString kdBlok;      // "001"
    QString nmKelurahan; // written as the taxpayer's village; empty gives "KELURAHAN " + code
    int firstUrut = 0;   // first free serial of the block; 0 takes SurveySampleOptions::firstUrut
    QStringList zones;   // zone codes (ZNT) valid in the block; empty takes SurveySampleOptions::zones
};

/// A building of an existing object as the office holds it.
struct SurveyedBuilding
{
    int noBng = 1;
    int jpb = 1;
    double area = 0;
    int floors = 1;
    QString built, renovated;
    QString kondisi = QStringLiteral("1"), konstruksi = QStringLiteral("1"), atap = QStringLiteral("1");
    QString dinding = QStringLiteral("1"), lantai = QStringLiteral("1"), langit = QStringLiteral("1");
};

/// An existing object whose survey forms are filled in again: same NOP, taxpayer and address.
/// The writer changes what a surveyor finds changed, in turn: the land area, the area of the
/// first building, a building added, the land smaller and a floor added.
struct ResurveyObject
{
    QString kdKecamatan, kdKelurahan, kdBlok, noUrut, kdJnsOp = QStringLiteral("0");
    QString name, street, rw, rt, village, nik;
    QString streetOp, rwOp, rtOp, zone;
    double landArea = 0;
    QList<SurveyedBuilding> buildings;
};

/// What the sample survey workbooks contain. Only `folder`, `year` and `blocks` are needed;
/// the rest has sensible defaults.
struct SurveySampleOptions
{
    QString folder; // where the two workbooks are written (must exist)
    QString year;   // tax year of the survey, column A ("2026")
    QString kdPropinsi = QStringLiteral("35");
    QString kdDati2 = QStringLiteral("19");
    QList<SurveyBlock> blocks;      // new objects are spread over these in turn
    int objects = 300;              // rows of the SPOP sheet
    QList<ResurveyObject> resurvey; // every fourth row re-surveys the next of these, while they last
    int firstUrut = 5001;           // first serial of a block without its own
    QStringList zones{QStringLiteral("AA"), QStringLiteral("AB"), QStringLiteral("AC")};
    QList<int> jpbCodes{1, 1, 1, 1, 1, 2, 3, 4, 5, 7}; // building-use codes drawn from (repeats weigh)
    QString kota = QStringLiteral("TORVAN");
    QStringList staffNips;   // surveyors and checkers; empty gives three made-up numbers
    QDate surveyDate;        // first survey day; invalid gives 1 July of the year before `year`
    quint32 seed = 20240701; // same options and seed, same workbooks
};

/// The written workbooks and what they hold.
struct SurveySampleBooks
{
    QString spopPath;   // folder + "/SPOP_" + year + ".xlsx"
    QString lspopPath;  // folder + "/LSPOP_" + year + ".xlsx"
    int objects = 0;    // data rows of the SPOP sheet
    int buildings = 0;  // data rows of the LSPOP sheet
    int landOnly = 0;   // new objects without a building
    int resurveyed = 0; // rows of existing objects
};

/// Writes a sample SPOP sheet of new objects (and of existing ones surveyed again) and an LSPOP
/// sheet with their buildings, laid out as the survey forms are (heading row, codes as text
/// cells, areas as numbers, survey dates as date cells), so the "SPOP" and then the "LSPOP" import stage
/// them. The content is drawn from a seeded generator: the same options always give the same cells.
///
/// Throws Error when the options name no block, a block runs out of serials (past 9999), or a
/// workbook cannot be written (the message names the file).
SurveySampleBooks writeSurveySampleBooks(const SurveySampleOptions &options);

} // namespace pbb
