#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace pbb {

/// The name under which templates see the print rows.
inline QString reportDataSetName()
{
    return QStringLiteral("frxDBDataset1");
}

/// What a memo's expressions may read while a page is painted.
struct ReportTextContext
{
    const QVariantMap *row = nullptr; ///< the current print row; null outside data bands
    int page = 1;                     ///< 1-based page number
    int totalPages = 1;
    int line = 0;            ///< 1-based number of the row within its data band
    QDateTime now;           ///< what [Date] and [Time] show
    bool showSource = false; ///< texts as written, expressions unevaluated (designer view)
};

/// A value's display format (DisplayFormat.Kind / DisplayFormat.FormatStr of a memo).
///
/// Numeric formats follow the two notations templates use: a "%" format ("%2.2n", "%d",
/// "%.2f", "%g", "%m") or a picture ("#,##0.00", "0.0"); date formats use the day/month/year
/// letters of such templates ("dd/mm/yyyy", "d mmmm yyyy", "hh:nn"). Only values that are
/// numbers or dates (or texts that read as plain numbers with the configured decimal separator)
/// are formatted; any other value shows unchanged.
struct ReportDisplayFormat
{
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString formatStr;
    QChar decimalSeparator;  ///< null: the configured separator
    QChar thousandSeparator; ///< null: the configured separator

    bool isNull() const { return kind == Kind::Text || formatStr.isEmpty(); }
    /// The value as text, formatted when the format applies to it.
    QString apply(const QVariant &value) const;
};

/// A memo text compiled once: literal runs and bracketed expressions.
///
/// Understood expressions, with or without angle brackets: a field of the print rows
/// (frxDBDataset1."NOP", <frxDBDataset1."NOP">), Page#, Page, TotalPages#, TotalPages, Line#,
/// Line, Date, Time. Anything else (script calls such as IIF, arithmetic, other data sets) is
/// kept as its bracketed source text, painted unevaluated and listed by unsupported().
class ReportText
{
public:
    /// Compiles text with the given expression delimiters; with allowExpressions false the
    /// whole text is literal.
    static ReportText parse(const QString &text, const QString &open = QStringLiteral("["),
                            const QString &close = QStringLiteral("]"), bool allowExpressions = true);
    /// A memo bound to one field (DataField + DataSet): the raw value, no expression.
    static ReportText field(const QString &fieldName);

    QString evaluate(const ReportTextContext &context, const ReportDisplayFormat &format = {}) const;

    /// Source texts of the expressions that are painted as they stand.
    QStringList unsupported() const;
    /// Field names referred to, in order of appearance.
    QStringList fields() const;
    bool usesTotalPages() const;
    /// The text as written (a field memo: its bracketed field expression).
    const QString &source() const { return m_source; }

private:
    struct Part
    {
        enum class Kind { Literal, Field, Page, TotalPages, Line, Date, Time, Unsupported };
        Kind kind = Kind::Literal;
        QString text; // literal text, field name or the unsupported source
    };
    static Part compileExpression(const QString &inner, const QString &source);
    QList<Part> m_parts;
    QString m_source;
};

/// A print row's field as text: exact name first, then ignoring case; empty when absent.
QString reportFieldText(const QVariantMap &row, const QString &field);
/// Whether the row has the field (exact or ignoring case).
bool reportHasField(const QVariantMap &row, const QString &field);
/// A value as text: texts unchanged, numbers plain with the configured decimal separator,
/// dates in the configured short date format.
QString reportValueText(const QVariant &value);

} // namespace pbb
