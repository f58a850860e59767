#pragma once

#include <QString>
#include <QStringList>

namespace pbb {

class RunSink;

/// What `setup --demo` makes. Only `iniPath` is needed; the rest has the values of the shipped
/// demo office.
struct DemoOptions
{
    QString iniPath;         // the INI of the demo; the office is made in its folder
    QString executablePath;  // its base name names the default database the INI lacks; empty: "pbb-import"
    int thisYear = 0;        // the office's current tax year; 0 takes the year of the workstation clock
    int objects = 10000;     // existing tax objects, spread over every village
    int sampleObjects = 300; // rows of the sample SPOP workbook for next year (0: no samples)
    quint32 seed = 35190001; // same options and seed, same office
};

/// What a run of the demo builder did (or found).
struct DemoSummary
{
    bool dataExisted = false; // the databases held the demo already: nothing was added to them
    int thisYear = 0;
    int districts = 0, villages = 0, blocks = 0, zones = 0;
    int subjects = 0, objects = 0, buildings = 0;
    int billsLastYear = 0, billsThisYear = 0, payments = 0;
    int users = 0;
    QStringList filesWritten; // files made by this run (INI, templates, sample workbooks)
};

/// Fills a folder with a ready-to-use sample office: an INI with the national session on and the
/// embedded national store, both databases made by Setup, reference and rule tables, about ten
/// thousand existing objects with subjects, land, buildings, last year's and this year's bills
/// (some paid), the users, the report templates in the print folder and sample survey
/// workbooks for next year.
///
/// The content is drawn from a seeded generator, so the same options give the same office.
/// Nothing is ever dropped or overwritten: an INI, template or workbook that exists is kept,
/// and when the databases hold the demo already no row is added. Databases that hold only part
/// of it, or data of their own, are left alone and reported with an Error. All rows of one
/// database go in in one transaction, so a failure leaves that database as it was.
///
/// Errors come back as pbb::Error (DbError with the driver's text).
DemoSummary buildDemoOffice(const DemoOptions &options, RunSink &sink);

/// The summary as the lines `setup --demo` prints.
QStringList demoSummaryLines(const DemoSummary &summary);

} // namespace pbb
