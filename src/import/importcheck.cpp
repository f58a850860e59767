// The check before an import: the cells "Proses" would stop at, found right after the load.
//
// Conversions go through SheetRow's own (the runs throw with the same reasons); the widths are
// those of the local staging procedures ADD_SPPT_LSPOP_X / ADD_SPPT_LSPOP_2_UPDATE, the tables
// they fill and the master tables the correction updates (sql/local). The tests feed every
// rule into the real run, so a width that drifts from the scripts shows there.
#include "importcheck.h"

#include "runsink.h"
#include "stagingimport.h"

#include <QRegularExpression>
#include <QSet>

namespace pbb {

namespace {

// The NOP parts and their widths, in the columns of each sheet layout.
struct NopColumns
{
    const char *kec, *kel, *blok, *urut, *jenis;
};
constexpr NopColumns kSurveyNop{"G", "H", "I", "J", "K"}; // SPOP, LSPOP, LSPOP THOK, UPDATE OBJ/SBJ
constexpr NopColumns kListNop{"A", "B", "C", "D", "E"};   // the national lists

bool allDigits(const QString &t)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(t).hasMatch();
}

// Characters as the database counts them (UTF8 columns count code points).
int characters(const QString &t)
{
    return int(t.toUcs4().size());
}

class RowCheck
{
public:
    RowCheck(const SheetGrid &grid, int gridRow, QVector<CheckFinding> &out)
        : m_row(grid, gridRow), m_out(out)
    {
    }

    QString text(const char *column) const { return m_row.text(column); }

    void reject(const QString &column, const QString &value, const QString &reason)
    {
        m_out.append(CheckFinding{m_row.sheetRow(), column, value, reason, true});
    }
    void warn(const QString &column, const QString &value, const QString &reason)
    {
        m_out.append(CheckFinding{m_row.sheetRow(), column, value, reason, false});
    }

    // The conversions the runs apply (SheetRow::amount, date, wholeNumber, jpbCode).
    void amount(const char *column)
    {
        if (const QString p = SheetRow::amountProblem(text(column)); !p.isEmpty())
            reject(QLatin1String(column), text(column), p);
    }
    void date(const char *column)
    {
        if (const QString p = SheetRow::dateProblem(text(column)); !p.isEmpty())
            reject(QLatin1String(column), text(column), p);
    }
    // A number the procedure stores in an INTEGER column (floors, buildings): the database
    // refuses one that does not fit once rounded.
    void integerColumn(const char *column)
    {
        bool ok = false;
        const double v = SheetRow::cellNumber(text(column), &ok);
        if (ok && (v >= 2147483647.5 || v < -2147483648.5))
            reject(QLatin1String(column), text(column),
                   QStringLiteral("terlalu besar (paling besar 2147483647)"));
    }
    void optionalDate(const char *column)
    {
        if (!text(column).isEmpty())
            date(column);
    }
    void wholeNumber(const char *column)
    {
        if (const QString p = SheetRow::wholeNumberProblem(text(column)); !p.isEmpty())
            reject(QLatin1String(column), text(column), p);
    }
    void jpbCode(const char *column)
    {
        if (const QString p = SheetRow::jpbProblem(text(column)); !p.isEmpty())
            reject(QLatin1String(column), text(column), p);
    }

    // A staged text longer than its field makes the database refuse the whole row.
    void widths(const QVector<StagedTextWidth> &rules, const NopColumns *nop)
    {
        for (const auto &[column, width] : rules) {
            const QString t = text(column);
            if (characters(t) <= width)
                continue;
            const bool nopPart = nop && isNopColumn(*nop, column);
            reject(QLatin1String(column), t,
                   (nopPart ? QStringLiteral("bagian NOP lebih dari %1 karakter")
                            : QStringLiteral("lebih dari %1 karakter"))
                       .arg(width));
        }
    }

    // Form numbers: the staging procedure shortens twelve digits to the eleven of its column;
    // any other text must fit the eleven as it is.
    void formNumber(const QString &column, const QString &value)
    {
        static const QRegularExpression twelveDigits(QStringLiteral("^[0-9]{12}$"));
        if (characters(value) > 11 && !twelveDigits.match(value).hasMatch())
            reject(column, value, QStringLiteral("nomor formulir lebih dari 11 karakter (atau 12 angka)"));
    }

    // A NOP part that is short or not all digits is taken as it is, and then names no object
    // (or a wrong one); parts longer than their field are the staging widths' business.
    void nopParts(const NopColumns &c)
    {
        for (const auto &[column, width] : {std::pair{c.kec, 3}, std::pair{c.kel, 3}, std::pair{c.blok, 3},
                                            std::pair{c.urut, 4}, std::pair{c.jenis, 1}}) {
            const QString t = text(column);
            if (characters(t) > width && m_nopLengthRejected)
                continue;
            if (characters(t) != width || !allDigits(t))
                warn(QLatin1String(column), t, QStringLiteral("bagian NOP bukan %1 angka").arg(width));
        }
    }
    void name(const char *column)
    {
        if (text(column).isEmpty())
            warn(QLatin1String(column), QString(), QStringLiteral("nama kosong"));
    }

    // Set when the category stages the NOP parts (too long is then a rejection, not a warning).
    void setNopLengthRejected() { m_nopLengthRejected = true; }

private:
    static bool isNopColumn(const NopColumns &c, const char *column)
    {
        for (const char *p : {c.kec, c.kel, c.blok, c.urut, c.jenis})
            if (qstrcmp(p, column) == 0)
                return true;
        return false;
    }

    SheetRow m_row;
    QVector<CheckFinding> &m_out;
    bool m_nopLengthRejected = false;
};

// The building cells N to Z of the LSPOP sheets, as StagingImport::setBuildingFromSheet
// converts them.
void buildingCells(RowCheck &c)
{
    c.wholeNumber("N");
    c.jpbCode("O");
    c.amount("P");
    c.amount("Q");
    c.integerColumn("Q");
    c.amount("T");
}

const QVector<StagedTextWidth> kBuildingWidths{{"N", 2}, {"R", 4}, {"S", 4}, {"U", 1}, {"V", 1},
                                               {"W", 1}, {"X", 1}, {"Y", 1}, {"Z", 1}};

void checkRow(ImportCategory category, RowCheck &c)
{
    const QVector<StagedTextWidth> widths = stagedTextWidths(category);
    switch (category) {
    case ImportCategory::Spop:
        c.setNopLengthRejected();
        c.amount("X");
        c.date("AB");
        c.widths(widths, &kSurveyNop);
        c.formNumber(QStringLiteral("L"), c.text("L"));
        c.nopParts(kSurveyNop);
        c.name("O");
        break;
    case ImportCategory::Lspop:
        // The object's own data come from its staged row; the sheet gives the building.
        buildingCells(c);
        c.widths(widths, nullptr);
        c.nopParts(kSurveyNop);
        break;
    case ImportCategory::LspopThok: {
        buildingCells(c);
        c.widths(widths, nullptr);
        // Cell D is staged whole as the form serial: three characters, or four digits of
        // which the procedure keeps the last three.
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        const QString d = c.text("D");
        if (characters(d) > 3 && !fourDigits.match(d).hasMatch())
            c.reject(QStringLiteral("D"), d, QStringLiteral("lebih dari 3 karakter (atau 4 angka)"));
        c.formNumber(QStringLiteral("B+C+D"), c.text("B") + c.text("C") + d);
        c.nopParts(kSurveyNop);
        break;
    }
    case ImportCategory::UpdateObjSbj:
        c.setNopLengthRejected();
        c.amount("X");
        c.amount("Z");
        c.integerColumn("Z");
        c.widths(widths, &kSurveyNop);
        c.nopParts(kSurveyNop);
        c.name("O");
        break;
    case ImportCategory::MskIndividu:
        c.wholeNumber("F");
        c.amount("H");
        c.optionalDate("I");
        c.nopParts(kListNop);
        break;
    case ImportCategory::Penetapan:
    case ImportCategory::NonAktif:
    case ImportCategory::NilaiBumi:
    case ImportCategory::NilaiBangunan:
        // Look-ups and updates by NOP only: nothing in the sheet can stop these runs.
        c.nopParts(kListNop);
        break;
    }
}

// What the reader saw that the texts cannot tell, for the data rows as the runs walk them: the
// run takes such a cell as empty (a number as 0), and passes a row over whose year is empty.
void readerFindings(const SheetGrid &grid, QVector<CheckFinding> &out)
{
    for (const SheetNote &n : grid.notes()) {
        if (n.kind == SheetNote::HiddenSheet) {
            out.append(CheckFinding{
                1, QStringLiteral("-"), n.text,
                QStringLiteral("lembar tersembunyi yang dibaca; lembar \"%1\" yang terlihat tidak dibaca")
                    .arg(n.other),
                false, false});
            continue;
        }
        if (n.row < 1)
            continue; // the heading
        const bool yearCell = n.col == 0;
        // A data row (column A filled), or a row with data whose year cell reads empty.
        bool data = !yearCell && !grid.cell(n.row, 0).trimmed().isEmpty();
        for (int c = 1; yearCell && c < grid.columnCount() && !data; ++c)
            data = !grid.cell(n.row, c).trimmed().isEmpty();
        if (!data)
            continue;
        QString what;
        switch (n.kind) {
        case SheetNote::FormulaWithoutValue:
            what = QStringLiteral("rumus tanpa nilai tersimpan, dibaca kosong");
            break;
        case SheetNote::FormulaEmptyText:
            what = QStringLiteral("rumus bernilai teks kosong (mungkin belum dihitung), dibaca kosong");
            break;
        default:
            what = QStringLiteral("tertutup sel gabungan (merge), dibaca kosong");
            break;
        }
        out.append(CheckFinding{n.row + 1, SheetGrid::columnName(n.col), QString(), what, false, yearCell});
    }
}

} // namespace

QString CheckFinding::line() const
{
    QString out = QStringLiteral("Baris %1 kolom %2: \"%3\" %4").arg(sheetRow).arg(column, value, reason);
    if (skipped)
        out += QStringLiteral(" (baris dilewati)");
    else if (!rejected)
        out += QStringLiteral(" (tetap di-import)");
    return out;
}

int ImportCheck::rejectedRows() const
{
    QSet<int> rows;
    for (const CheckFinding &f : findings)
        if (f.rejected)
            rows.insert(f.sheetRow);
    return int(rows.size());
}

int ImportCheck::warningRows() const
{
    QSet<int> rejected, warned;
    for (const CheckFinding &f : findings)
        (f.rejected ? rejected : warned).insert(f.sheetRow);
    return int(warned.subtract(rejected).size());
}

QVector<StagedTextWidth> stagedTextWidths(ImportCategory category)
{
    switch (category) {
    case ImportCategory::Spop:
        // ADD_SPPT_LSPOP_X and SPPT_LSPOP: year, form parts, NOP, taxpayer and object texts,
        // zone and land kind, the officers' NIP and the NIK.
        return {{"A", 4},  {"B", 4}, {"C", 4},  {"G", 3},  {"H", 3}, {"I", 3},   {"J", 4},   {"K", 1},
                {"M", 1},  {"N", 1}, {"O", 30}, {"P", 30}, {"Q", 3}, {"R", 3},   {"S", 30},  {"T", 30},
                {"U", 30}, {"V", 3}, {"W", 3},  {"Y", 2},  {"Z", 1}, {"AC", 18}, {"AD", 18}, {"AE", 20}};
    case ImportCategory::Lspop:
        return kBuildingWidths;
    case ImportCategory::LspopThok: {
        QVector<StagedTextWidth> w = kBuildingWidths;
        w.append({{"A", 4}, {"B", 4}, {"C", 4}});
        return w;
    }
    case ImportCategory::UpdateObjSbj:
        // ADD_SPPT_LSPOP_2_UPDATE and SPPT_LSPOP_UPDATE, then the master subject and object.
        return {{"A", 4},  {"B", 4},  {"C", 4},  {"D", 4}, {"G", 3},  {"H", 3},  {"I", 3}, {"J", 4},
                {"K", 1},  {"L", 11}, {"M", 2},  {"N", 1}, {"O", 30}, {"P", 30}, {"Q", 3}, {"R", 3},
                {"S", 30}, {"T", 30}, {"U", 30}, {"V", 3}, {"W", 3},  {"Y", 2}};
    default:
        return {};
    }
}

ImportCheck checkImportSheet(ImportCategory category, const SheetGrid &grid)
{
    ImportCheck result;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cell(r, 0).trimmed().isEmpty())
            continue;
        ++result.checkedRows;
        RowCheck c(grid, r, result.findings);
        checkRow(category, c);
    }
    readerFindings(grid, result.findings);
    return result;
}

void logImportCheck(RunSink &sink, ImportCategory category, const ImportCheck &check)
{
    const QString name = importCategoryName(category);
    sink.log(QStringLiteral("Periksa %1: %2 baris data").arg(name).arg(check.checkedRows));
    // A sheet wrong from top to bottom would otherwise bury the log under a line per cell: the
    // first lines show the pattern, the summary gives the count.
    const qsizetype shown = std::min<qsizetype>(check.findings.size(), MaxLoggedFindings);
    for (qsizetype i = 0; i < shown; ++i)
        sink.log(check.findings.at(i).line());
    if (shown < check.findings.size())
        sink.log(QStringLiteral("... dan %1 temuan lain tidak ditampilkan (%2 temuan seluruhnya)")
                     .arg(check.findings.size() - shown)
                     .arg(check.findings.size()));
    if (check.clean()) {
        sink.log(QStringLiteral("Hasil periksa: semua baris dapat di-import"));
        return;
    }
    sink.log(QStringLiteral("Hasil periksa: %1 baris akan ditolak, %2 baris perlu diperiksa")
                 .arg(check.rejectedRows())
                 .arg(check.warningRows()));
}

} // namespace pbb
