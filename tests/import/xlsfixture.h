#pragma once

// Small .xls (BIFF8) workbooks written at test time, record by record: Debian packages no C
// writer of the format, and what such tests are about (a formula without its text, merged
// cells, a hidden sheet) lives in single records anyway.

#include "xlsxfixture.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QRect>
#include <QString>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

namespace pbb::test::xls {

inline QByteArray u16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

inline QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

inline QByteArray record(int id, const QByteArray &data)
{
    return u16(id) + u16(int(data.size())) + data;
}

/// Characters as UTF-16 after the flags byte (bit 0 set).
inline QByteArray wideChars(const QString &text)
{
    QByteArray b;
    for (QChar ch : text)
        b += u16(ch.unicode());
    return b;
}

inline QByteArray label(int row, int col, const QString &text)
{
    return record(0x0204, u16(row) + u16(col) + u16(0) + u16(int(text.size())) + '\x01' + wideChars(text));
}

inline QByteArray number(int row, int col, double value)
{
    QByteArray v(8, '\0');
    qToLittleEndian<double>(value, v.data());
    return record(0x0203, u16(row) + u16(col) + u16(0) + v);
}

/// A formula whose cached result is of `resultType` (0: a text in the following STRING record,
/// 3: an empty text), with the tokens of "=1".
inline QByteArray formula(int row, int col, int resultType)
{
    const QByteArray result = QByteArray(1, char(resultType)) + QByteArray(5, '\0') + u16(0xFFFF);
    const QByteArray tokens = u16(3) + '\x1E' + u16(1); // ptgInt 1
    return record(0x0006, u16(row) + u16(col) + u16(0) + result + u16(0) + u32(0) + tokens);
}

/// MERGEDCELLS; a QRect's x and y are the first column and row (0-based).
inline QByteArray mergedCells(const QList<QRect> &ranges)
{
    QByteArray data = u16(int(ranges.size()));
    for (const QRect &r : ranges)
        data += u16(r.top()) + u16(r.bottom()) + u16(r.left()) + u16(r.right());
    return record(0x00E5, data);
}

/// Cell records for rows of texts, numbers and dates, from sheet row 1.
inline QByteArray cells(const QList<FixtureRow> &rows)
{
    QByteArray out;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QVariant &v = rows.at(r).at(c);
            if (!v.isValid())
                continue;
            if (v.typeId() == QMetaType::QDate) // as the office types a date: text in the sheet
                out += label(r, c, v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
            else if (v.typeId() == QMetaType::QString)
                out += label(r, c, v.toString());
            else
                out += number(r, c, v.toDouble());
        }
    return out;
}

struct Sheet
{
    QString name;
    bool hidden = false;
    QByteArray records; // between the sheet's BOF and EOF
};

inline QByteArray bof(int type)
{
    return record(0x0809, u16(0x0600) + u16(type) + u16(0) + u16(1997) + u32(0) + u32(0x0006));
}

/// The Workbook stream: globals with one BOUNDSHEET per sheet, then the sheets.
inline QByteArray workbookStream(const QList<Sheet> &sheets)
{
    const QByteArray eof = record(0x000A, {});
    auto boundSheet = [](quint32 offset, const Sheet &s) {
        return record(0x0085, u32(offset) + char(s.hidden ? 1 : 0) + '\0' + char(s.name.size()) + '\x01' +
                                  wideChars(s.name));
    };
    qsizetype globalsSize = bof(0x0005).size() + eof.size();
    for (const Sheet &s : sheets)
        globalsSize += boundSheet(0, s).size();
    QByteArray globals = bof(0x0005);
    QByteArray bodies;
    for (const Sheet &s : sheets) {
        globals += boundSheet(quint32(globalsSize + bodies.size()), s);
        bodies += bof(0x0010) + s.records + eof;
    }
    return globals + eof + bodies;
}

/// Writes the sheets as an .xls file; false when the compound file cannot be written.
inline bool writeWorkbook(const QString &path, const QList<Sheet> &sheets)
{
    gsf_init();
    GError *err = nullptr;
    GsfOutput *file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &err);
    if (!file) {
        g_clear_error(&err);
        return false;
    }
    GsfOutfile *ole = gsf_outfile_msole_new(file);
    GsfOutput *child = gsf_outfile_new_child(ole, "Workbook", FALSE);
    const QByteArray stream = workbookStream(sheets);
    bool ok =
        gsf_output_write(child, size_t(stream.size()), reinterpret_cast<const guint8 *>(stream.constData()));
    ok = gsf_output_close(child) && ok;
    g_object_unref(child);
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
    g_object_unref(file);
    return ok;
}

} // namespace pbb::test::xls
