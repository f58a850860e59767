#pragma once

#include "connection.h"
#include "runsink.h"
#include "selection.h"
#include "unitgroups.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace pbb {

class IBMaster;

/// "&Proses" of the executed-process window: carries the selected staged rows into the master
/// database and the national schema, values them when asked, assesses them in a second pass
/// and marks every row transferred.
///
/// The writes of one object (its staged rows) form one unit per database, committed on the
/// national side first and then on the master; units are grouped so that commits come at most
/// 0.2 s apart. An error rolls back the open units (so no object is left half written), says how
/// many transferred objects still lack their bill, and is thrown on; the end-of-run steps do not
/// happen. A later run with "Langsung SPPT" bills the objects in its scope that an earlier run
/// transferred without a bill or without its local copy.
class TransferRun
{
public:
    struct Options
    {
        SelectionFilter filter;
        bool nilai = false;         // cbNilai "Penilaian"
        bool langsungSppt = false;  // CheckBox2 "Langsung SPPT (Penetapan)"
        bool langsungCetak = false; // CheckBox4 "Langsung Cetak"
        QString year;               // Edit6, read by the bill generation
    };

    struct Result
    {
        int rows = 0;              // staged rows selected
        bool nothingToDo = false;  // "Data sudah diproses semua...!"
        bool openPrinting = false; // "Langsung Cetak" was checked and the run finished
        QString elapsed;           // of the last progress line
        QStringList nops;          // NOP texts of the transferred objects, in run order, once each
        QStringList billedEarlier; // objects an earlier run transferred without a bill, billed now
    };

    /// The staged row being processed: the run selection and the row's index in it.
    struct RowRef
    {
        const Rows &rows;
        int index;
        QString text(const char *column) const { return rows.text(index, QLatin1String(column)); }
        double number(const char *column) const { return rows.number(index, QLatin1String(column)); }
    };

    using Valuation = std::function<double(IBMaster &, const RowRef &)>;
    /// The bill generation of one staged row (`Input_SPPT`); acts only when the two NOPs differ.
    using Assessment = std::function<void(IBMaster &, const RowRef &, const QString &year,
                                          const QString &currentNop, const QString &previousNop, RunSink &)>;

    TransferRun(IBMaster &master, RunSink &sink);

    /// The land and building valuation and the bill generation; the defaults are the
    /// program's own (set by the constructor), tests may replace them.
    Valuation landValue;
    Valuation buildingValue;
    Assessment assess;

    Result run(Options options);

    /// The national building-use detail table of a code ("02" -> "PBB.DAT_JPB2"), empty when the
    /// code has none (01, 10, 11) or is not a building-use code the national schema knows.
    static QString jpbTable(const QString &code);

private:
    // The steps of one staged row, each named for what it writes, in the order they run.
    void transferRow(const Rows &rows, int i, const Options &o);
    void masterSubject(const RowRef &row);
    void nationalSubject(const RowRef &row);
    void object(const RowRef &row, Connection &c, const QString &table);
    void blockMap(const RowRef &row);
    void land(const RowRef &row, Connection &c, const QString &table, bool withSubject);
    void landValueRows(const RowRef &row, const Options &o);
    void building(const RowRef &row, bool inMaster);
    void jpbDetail(const RowRef &row);
    void electricity(const RowRef &row);
    void allowanceRemoval(const RowRef &row);
    void allowanceRegistration(const RowRef &row);
    void buildingValueRows(const RowRef &row, const Options &o);
    void totals(const RowRef &row);
    void transferredMark(const RowRef &row);

    /// Runs the look-up, then binds (through `values`) and writes `insert` when it found nothing,
    /// `update` otherwise; an update without lines leaves a found row as it is. With the primary
    /// key `key` of a national table whose look-up and update go by that key, a back end that can
    /// does both in one statement instead.
    void upsert(Connection &c, const Statement &look, Statement insert, Statement update,
                const std::function<void(Statement &)> &values, const QString &key = {});
    void write(Connection &c, const Statement &st);
    QString nopOf(const RowRef &row) const;
    /// The bill pass calls the bill generation for this row.
    static bool isBillable(const RowRef &row);
    void transferPass(const Rows &rows, const Options &o, Result &result);
    void billPass(const Rows &rows, const Options &o);
    /// Staged rows in the run's scope already transferred whose object lacks its bill or its local copy.
    Rows unbilledRows(const Options &o);
    void billEarlierObjects(const Options &o, Result &result);
    void reportUnbilled(const Options &o);

    void logStep(const QString &label, const RowRef &row);
    void masterWrite(const Statement &st);
    void progress(int counter, int total);

    IBMaster &m_master;
    RunSink &m_sink;
    QString m_status;
    QString m_nopText;
    QString m_prevNopText;
    double m_runningArea = 0;
    double m_landValue = 0;
    double m_buildingValue = 0;
    RunClock *m_clock = nullptr;
    QString m_lastElapsed;
    UnitGroups m_units;           // each object's writes on both sides, committed in groups
    QSet<QString> m_mappedBlocks; // blocks with a block map entry, known since the run began
};

} // namespace pbb
