/*
 * Turns a text into alternating bar and space widths for Code 128 (set A, B, C or automatic) or
 * Interleaved 2 of 5, and draws them as filled rectangles. encode chooses the symbol values, adds
 * the check value and stop, expands each value into its element widths and totals the modules.
 * path scales those modules to fit a target rectangle. typeFromName maps template type names to
 * Type. An empty or unencodable text gives a barcode with no widths.
 */
#include "reportbarcode.h"

namespace pbb {

namespace {

// Code 128 symbol patterns, values 0 to 106 (106 is the stop pattern with its final bar).
const char *const code128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int startA = 103, startB = 104, startC = 105, stop = 106;
// Only the automatic choice switches sets, between B and C; set A (switch code 101) is only
// ever started, for a text given as set A.
constexpr int codeB = 100, codeC = 99;

bool allDigits(const QString &t, int from, int count)
{
    // A span that would run past the end counts as not all digits, so callers need not check the
    // length.
    if (from + count > t.size())
        return false;
    // isDigit also accepts non-ASCII digits, so the code point check keeps only '0' to '9'.
    for (int i = from; i < from + count; ++i)
        if (!t.at(i).isDigit() || t.at(i).unicode() > 127)
            return false;
    return true;
}

// Symbol values (start, data, without check and stop) for Code 128; empty when not encodable.
QList<int> code128Values(const QString &text, ReportBarcode::Type type)
{
    QList<int> v;
    // A character above 127 makes the text unencodable in every set.
    for (const QChar c : text)
        if (c.unicode() > 127)
            return {};
    if (type == ReportBarcode::Type::Code128C) {
        // Set C packs two digits into each value, so an odd length fails; "1234" gives 105, 12,
        // 34.
        if (text.size() % 2 || !allDigits(text, 0, int(text.size())))
            return {};
        v << startC;
        for (int i = 0; i < text.size(); i += 2)
            v << text.mid(i, 2).toInt();
        return v;
    }
    if (type == ReportBarcode::Type::Code128A) {
        v << startA;
        for (const QChar c : text) {
            const int u = c.unicode();
            if (u >= 96)
                return {};
            // Set A maps control characters 0 to 31 onto 64 to 95 and subtracts 32 from the rest:
            // 'A' (65) gives 33 and a tab (9) gives 73.
            v << (u < 32 ? u + 64 : u - 32);
        }
        return v;
    }
    if (type == ReportBarcode::Type::Code128B) {
        v << startB;
        for (const QChar c : text) {
            const int u = c.unicode();
            if (u < 32)
                return {};
            // Set B covers code points 32 to 127; 'a' (97) gives 65.
            v << u - 32;
        }
        return v;
    }
    // Automatic: set C for runs of four or more digits (the whole text when it is all
    // digits of even length), set B otherwise; control characters are not taken.
    int set = 0; // 'B' or 'C'
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        int run = 0;
        while (i + run < n && text.at(i + run).isDigit())
            ++run;
        // Trace for "12345AB": the run of 5 is odd, so '1' goes in B (104, 17). Code C (99) then
        // carries 23 and 45, and code B (100) carries 'A' 33 and 'B' 34. "12" alone uses C, while
        // "A12" stays in B.
        const bool useC = run >= 4 || (run == n && run >= 2 && run % 2 == 0);
        if (useC) {
            if (run % 2) { // an odd run: its first digit goes in set B
                if (set != 'B') {
                    v << (set == 0 ? startB : codeB);
                    set = 'B';
                }
                v << text.at(i).unicode() - 32;
                ++i;
                --run;
            }
            if (set != 'C') {
                v << (set == 0 ? startC : codeC);
                set = 'C';
            }
            for (; run > 0; run -= 2, i += 2)
                v << text.mid(i, 2).toInt();
            continue;
        }
        const int u = text.at(i).unicode();
        if (u < 32)
            return {};
        if (set != 'B') {
            v << (set == 0 ? startB : codeB);
            set = 'B';
        }
        v << u - 32;
        ++i;
    }
    // Only an empty text leaves no values here.
    if (v.isEmpty())
        return {};
    return v;
}

// Wide or narrow pattern for each digit, five elements each.
const char *const i2of5[] = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                             "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

} // namespace

bool ReportBarcode::typeFromName(const QString &name, Type *type)
{
    const QString n = name.trimmed();
    Type t;
    if (n == QLatin1String("bcCode128"))
        t = Type::Code128;
    else if (n == QLatin1String("bcCode128A"))
        t = Type::Code128A;
    else if (n == QLatin1String("bcCode128B"))
        t = Type::Code128B;
    else if (n == QLatin1String("bcCode128C"))
        t = Type::Code128C;
    else if (n == QLatin1String("bcCode_2_5_interleaved"))
        t = Type::Interleaved2of5;
    else
        return false;
    // type may be null, so a caller can test a name without keeping the result.
    if (type)
        *type = t;
    return true;
}

ReportBarcode ReportBarcode::encode(const QString &textIn, Type type)
{
    ReportBarcode out;
    if (textIn.isEmpty())
        return out;
    if (type == Type::Interleaved2of5) {
        QString text = textIn;
        if (!allDigits(text, 0, int(text.size())))
            return out;
        // Digits are encoded in pairs, so an odd count gets a leading zero: "123" becomes "0123".
        if (text.size() % 2)
            text.prepend(QLatin1Char('0'));
        // The start pattern is four narrow elements.
        out.m_widths = {1, 1, 1, 1};
        for (int i = 0; i < text.size(); i += 2) {
            // In each pair, the first digit sets the five bar widths and the second sets the five
            // spaces between them.
            const char *bars = i2of5[text.at(i).digitValue()];
            const char *spaces = i2of5[text.at(i + 1).digitValue()];
            for (int k = 0; k < 5; ++k)
                out.m_widths << (bars[k] == 'w' ? 3 : 1) << (spaces[k] == 'w' ? 3 : 1);
        }
        // Stop pattern: wide bar, narrow space, narrow bar.
        out.m_widths << 3 << 1 << 1;
    } else {
        QList<int> values = code128Values(textIn, type);
        if (values.isEmpty())
            return out;
        // Check is the start value plus each data value times its position, mod 103. For 105, 12,
        // 34 that is 105 + 12 + 68 = 185, and 185 % 103 = 82.
        int check = values.first();
        for (int i = 1; i < values.size(); ++i)
            check += i * values.at(i);
        values << check % 103 << stop;
        for (int v : values)
            for (const char *p = code128[v]; *p; ++p)
                out.m_widths << (*p - '0');
    }
    // m_modules is the total width in narrow units, which path divides the target width by.
    for (int w : out.m_widths)
        out.m_modules += w;
    return out;
}

QPainterPath ReportBarcode::path(const QRectF &target) const
{
    QPainterPath path;
    if (isNull() || target.isEmpty())
        return path;
    const double module = target.width() / m_modules;
    double x = target.left();
    for (int i = 0; i < m_widths.size(); ++i) {
        const double w = m_widths.at(i) * module;
        // Widths alternate bar and space, starting with a bar, so only even indices are filled;
        // spaces just advance x.
        if (i % 2 == 0)
            path.addRect(QRectF(x, target.top(), w, target.height()));
        x += w;
    }
    return path;
}

} // namespace pbb
