#include "gridexport.h"

#include "applocale.h"
#include "cnumericlocale.h"
#include "errors.h"
#include "numericvariant.h"
#include "outputfile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaType>

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace pbb {
namespace {

constexpr int HeadingRows = 4;      // title, institution, subtitle, captions
constexpr int MaxColumnWidth = 100; // characters
constexpr int DefaultLetterWidth = 11;
constexpr int MaxCellText = 32767;

QString safeFileStem(const QString &title)
{
    QString stem = title.simplified();
    for (QChar &c : stem)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    if (stem.isEmpty())
        stem = QStringLiteral("EXPORT");
    return stem.left(80);
}

/// A name in `folder` no file has yet, from the title and the time, so that two exports in the
/// same second never write over each other.
QString freshName(const QString &folder, const QString &title)
{
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw Error(QStringLiteral("Folder \"%1\" tidak dapat dibuat untuk menyimpan workbook.")
                        .arg(QDir::toNativeSeparators(folder)));
    const QString base = safeFileStem(title) + QLatin1Char(' ') +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1-%2.xlsx").arg(base).arg(n);
        const QString path = dir.absoluteFilePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
    throw Error(QStringLiteral("Folder \"%1\" sudah penuh dengan workbook bernama \"%2\"")
                    .arg(QDir::toNativeSeparators(folder), base));
}

QString textOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return AppLocale::instance().formatDate(v.toDate());
    case QMetaType::QDateTime:
        return AppLocale::instance().formatDateTime(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return AppLocale::instance().plainNumber(v.toDouble());
    default:
        return v.toString();
    }
}

/// The number a numeric column holds; false for a text that is no number (written as text).
bool numberOf(const QVariant &v, double &out)
{
    if (isNumericVariant(v)) {
        out = v.toDouble();
        return true;
    }
    bool ok = false;
    const QString t = v.toString().trimmed();
    out = AppLocale::instance().parseNumber(t, &ok);
    if (!ok)
        out = QLocale::c().toDouble(t, &ok);
    return ok;
}

class Writer
{
public:
    explicit Writer(OutputFile &out)
    {
        // Rows go to the file as they are written, with their texts inline, instead of into an
        // in-memory tree and a shared-string table: a comparison's 22 000 differing rows are
        // written several times faster and in a fixed amount of memory. The grid is written
        // row by row from the top, as that mode needs.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(out.writePath()).constData(), &options);
        if (!m_book)
            out.fail(QStringLiteral("workbook tidak dapat dibuat"));
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    }
    ~Writer()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    lxw_format *format(bool bold, bool grey, uint8_t align, const char *numFormat = nullptr)
    {
        lxw_format *f = workbook_add_format(m_book);
        if (bold)
            format_set_bold(f);
        if (grey) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, LXW_COLOR_SILVER);
        }
        if (align != LXW_ALIGN_NONE)
            format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (numFormat)
            format_set_num_format(f, numFormat);
        return f;
    }

    lxw_worksheet *sheet() const { return m_sheet; }

    void check(lxw_error err)
    {
        if (err != LXW_NO_ERROR && m_firstError == LXW_NO_ERROR)
            m_firstError = err;
    }
    void text(int row, int col, const QString &value, lxw_format *f)
    {
        const QByteArray utf8 = value.left(MaxCellText).toUtf8();
        check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), utf8.constData(), f));
    }
    void number(int row, int col, double value, lxw_format *f)
    {
        if (!std::isfinite(value))
            return; // the file format has no place for NaN or infinity
        check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, f));
    }

    /// Writes the file; the workbook object is gone afterwards whatever the outcome.
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const lxw_error err = workbook_close(book);
        return m_firstError != LXW_NO_ERROR ? m_firstError : err;
    }

private:
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_error m_firstError = LXW_NO_ERROR;
};

void writeGrid(Writer &w, const ExportGrid &grid, const QString &title, const QString &institution,
               const QString &subtitle)
{
    lxw_format *heading = w.format(false, false, LXW_ALIGN_LEFT);
    lxw_format *caption = w.format(true, true, LXW_ALIGN_CENTER);
    lxw_format *textCell = w.format(false, false, LXW_ALIGN_NONE);
    lxw_format *integerCell = w.format(false, false, LXW_ALIGN_RIGHT);
    lxw_format *floatCell = w.format(false, false, LXW_ALIGN_RIGHT, "0.00");

    const int letter = grid.letterWidthPixels > 0 ? grid.letterWidthPixels : DefaultLetterWidth;
    for (int c = 0; c < grid.columns.size(); ++c) {
        const ExportColumn &col = grid.columns.at(c);
        const bool numeric = col.kind != ExportColumn::Kind::Text;
        const double width =
            col.widthPixels > 0
                ? std::min<double>(MaxColumnWidth, std::round(double(col.widthPixels) / letter * 2.0))
                : LXW_DEF_COL_WIDTH;
        w.check(worksheet_set_column(w.sheet(), lxw_col_t(c), lxw_col_t(c), width,
                                     numeric ? integerCell : textCell));
    }

    w.text(0, 0, title, heading);
    w.text(1, 0, institution, heading);
    w.text(2, 0, subtitle, heading);
    for (int c = 0; c < grid.columns.size(); ++c)
        w.text(3, c, grid.columns.at(c).caption, caption);

    for (int r = 0; r < grid.rows.size(); ++r) {
        const QVector<QVariant> &values = grid.rows.at(r);
        const int row = HeadingRows + r;
        for (int c = 0; c < grid.columns.size(); ++c) {
            const QVariant v = values.value(c);
            if (v.isNull())
                continue;
            const ExportColumn::Kind kind = grid.columns.at(c).kind;
            double number = 0;
            if (kind != ExportColumn::Kind::Text && numberOf(v, number))
                w.number(row, c, number, kind == ExportColumn::Kind::Float ? floatCell : integerCell);
            else
                w.text(row, c, textOf(v), textCell);
        }
    }

    // One page wide, as many pages high as it takes.
    worksheet_fit_to_pages(w.sheet(), 1, 0);
}

} // namespace

void WriteGridWorkbook(const ExportGrid &grid, const QString &title, const QString &institution,
                       const QString &subtitle, const QString &path)
{
    if (grid.columns.size() > LXW_COL_MAX)
        throw Error(QStringLiteral("Terlalu banyak kolom untuk satu sheet (%1).").arg(grid.columns.size()));
    if (qint64(grid.rows.size()) + HeadingRows > LXW_ROW_MAX)
        throw Error(QStringLiteral("Terlalu banyak baris untuk satu sheet (%1).").arg(grid.rows.size()));

    OutputFile out(path, QStringLiteral("Workbook tidak dapat ditulis"));
    lxw_error err = LXW_NO_ERROR;
    int systemError = 0;
    {
        const CNumericLocale numericC;
        Writer writer(out);
        writeGrid(writer, grid, title, institution, subtitle);
        errno = 0;
        err = writer.close();
        systemError = errno;
    }
    if (err != LXW_NO_ERROR) {
        // The library's own text says which step failed; the system's says why (a full disk).
        QString reason = QString::fromUtf8(lxw_strerror(err));
        if (systemError != 0)
            reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
        out.fail(reason);
    }
    out.commit();
}

QString ExportGridToWorkbook(const ExportGrid &grid, const QString &title, const QString &institution,
                             const QString &subtitle, const QString &folder)
{
    const QString path = freshName(folder, title);
    WriteGridWorkbook(grid, title, institution, subtitle, path);
    return path;
}

} // namespace pbb
