/*
 * Builds the "MSK INDIVIDU" export grid from one select on PBB.DAT_NILAI_INDIVIDU, sorted by
 * object and building number. The rows' column names give one ExportColumn each, and each result
 * row becomes one list of values in the same column order. Text values are trimmed, and the
 * assessment date becomes a QDate whether the store returns ISO text or a date-time.
 */
#include "importformat.h"

#include "ibmaster.h"

#include <QDate>

namespace pbb {

ExportGrid mskIndividuFormat(IBMaster &master)
{
    ExportGrid grid;
    const Rows rows = master.dbOra().select(Statement{
        QStringLiteral(
            "SELECT KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,NO_BNG,NO_FORMULIR_INDIVIDU,"
            "NILAI_INDIVIDU,TGL_PENILAIAN_INDIVIDU,NIP_PENILAI_INDIVIDU "),
        QStringLiteral("FROM PBB.DAT_NILAI_INDIVIDU "),
        QStringLiteral("ORDER BY KD_KECAMATAN, KD_KELURAHAN, KD_BLOK, NO_URUT, KD_JNS_OP, NO_BNG ")});
    // The kind follows the column name: NO_BNG is an integer and NILAI_INDIVIDU a float. Every
    // other column keeps the kind an ExportColumn starts with.
    for (const QString &name : rows.columns()) {
        ExportColumn c;
        c.caption = name;
        if (name == QLatin1String("NO_BNG"))
            c.kind = ExportColumn::Kind::Integer;
        else if (name == QLatin1String("NILAI_INDIVIDU"))
            c.kind = ExportColumn::Kind::Float;
        // Code columns (every KD_ column, NO_URUT and NO_BNG) are 64 pixels wide. The form number,
        // value, date and NIP columns are 140.
        c.widthPixels = name.startsWith(QLatin1String("KD_")) || name == QLatin1String("NO_URUT") ||
                                name == QLatin1String("NO_BNG")
                            ? 64
                            : 140;
        grid.columns.append(c);
    }
    for (int r = 0; r < rows.size(); ++r) {
        QVector<QVariant> values;
        for (int c = 0; c < rows.columnCount(); ++c) {
            QVariant v = rows.value(r, c);
            if (v.typeId() == QMetaType::QString) {
                v = v.toString().trimmed();
                // A store without a date type hands the assessment date back as ISO text;
                // the template shows it as every other date.
                if (rows.columns().at(c) == QLatin1String("TGL_PENILAIAN_INDIVIDU")) {
                    // Only the first ten characters are parsed, so an ISO date followed by a time
                    // part still reads as its date. Text that does not parse stays as the trimmed
                    // text.
                    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
                    if (d.isValid())
                        v = d;
                }
            } else if (v.typeId() == QMetaType::QDateTime) {
                // The time part is dropped, so a store with a date type gives the same cell as one
                // that returns ISO text.
                v = v.toDateTime().date();
            }
            values.append(v);
        }
        grid.rows.append(values);
    }
    return grid;
}

} // namespace pbb
