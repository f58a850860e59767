/*
 * Reads the payable-amount limits of the bill books from REF_BUKU and builds the bill statement on
 * PBB.SPPT. BookLimits::read fetches books 1 to 5 at once, and BookRange::of takes the lower limit
 * of the first book named and the upper limit of the last. buildBillStatement binds that range as
 * the payable-amount clause, together with the office codes, the year and the levels each caller
 * asks for.
 */
#include "billstatement.h"

#include "connection.h"

namespace pbb {

double lihat_range(Connection &basdat, const QString &kind, const QString &book)
{
    // Only a kind that is "MAX" after trimming and upper-casing reads the upper limit, so "max "
    // does too; anything else reads the lower one.
    Statement st{kind.trimmed().toUpper() == QLatin1String("MAX")
                     ? QStringLiteral("SELECT NILAI_MAX_BUKU AS INFO FROM REF_BUKU WHERE KD_BUKU=:P00")
                     : QStringLiteral("SELECT NILAI_MIN_BUKU AS INFO FROM REF_BUKU WHERE KD_BUKU=:P00")};
    st.bind(QStringLiteral(":P00"), book.trimmed().toUpper());
    const Rows rows = basdat.select(st);
    // Only the first row is used; a book with no row gives 0.
    return rows.isEmpty() ? 0 : rows.number(0, QStringLiteral("INFO"));
}

BookLimits BookLimits::read(Connection &basdat)
{
    // All five books in one statement: each statement on its own is a transaction of its own,
    // and with forced writes on that costs the disk a synchronous write or two every time.
    const Rows rows =
        basdat.select(Statement{QStringLiteral("SELECT KD_BUKU, NILAI_MIN_BUKU, NILAI_MAX_BUKU FROM REF_BUKU "
                                               "WHERE KD_BUKU IN ('1', '2', '3', '4', '5')")});
    BookLimits l;
    // Index 0 is unused so book codes index the arrays directly; seen keeps only the first row of
    // a book code that appears twice.
    bool seen[6] = {};
    for (int i = 0; i < rows.size(); ++i) {
        const int b = rows.text(i, QStringLiteral("KD_BUKU")).trimmed().toInt();
        // Codes outside 1 to 5 after trimming are ignored, including text that does not parse and
        // so gives 0. A book with no row keeps both limits at 0.
        if (b < 1 || b > 5 || seen[b])
            continue;
        seen[b] = true;
        l.min[b] = rows.number(i, QStringLiteral("NILAI_MIN_BUKU"));
        l.max[b] = rows.number(i, QStringLiteral("NILAI_MAX_BUKU"));
    }
    return l;
}

BookRange BookRange::of(const BookLimits &limits, const QString &books)
{
    const QString t = books.trimmed();
    auto book = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('5') ? c.digitValue() : 0; };
    BookRange r;
    // Both limits start as null doubles, so an empty text or a character outside 1 to 5 binds a
    // typed null.
    r.low = QVariant(QMetaType::fromType<double>());
    r.high = QVariant(QMetaType::fromType<double>());
    if (t.isEmpty())
        return r;
    // Only the first and last characters count: "2,3,4" takes book 2's minimum and book 4's
    // maximum, "3" takes both limits of book 3, and "x3" leaves the lower limit null.
    if (const int first = book(t.front()))
        r.low = limits.min[first];
    if (const int last = book(t.back()))
        r.high = limits.max[last];
    return r;
}

Statement buildBillStatement(BillCaller caller, const BillFilter &f, const QString &kdPropinsi,
                             const QString &kdDati2, const BookRange &books)
{
    Statement st{
        QStringLiteral(
            "SELECT NM_WP_SPPT,JLN_WP_SPPT,RT_WP_SPPT,RW_WP_SPPT,KELURAHAN_WP_SPPT,KOTA_WP_SPPT,KD_KLS_TANAH,"
            "KD_KLS_BNG,LUAS_BUMI_SPPT,LUAS_BNG_SPPT,NJOP_BUMI_SPPT,NJOP_BNG_SPPT,NJOP_SPPT,NJOPTKP_SPPT,"),
        QStringLiteral("KD_TP,TGL_JATUH_TEMPO_SPPT,THN_AWAL_KLS_BNG,PBB_TERHUTANG_SPPT,FAKTOR_PENGURANG_SPPT,"
                       "PBB_YG_HARUS_DIBAYAR_SPPT,KD_KANWIL,KD_KANTOR,"),
        QStringLiteral("KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP,BLOK_KAV_NO_WP_SPPT,NIK,NO_"
                       "FORMULIR_SPOP,STX,"
                       "STX_RP,STX_FINAL,QR2CODE FROM PBB.SPPT WHERE KD_PROPINSI=:P01 AND KD_DATI2=:P02"),
        QStringLiteral("AND THN_PAJAK_SPPT=:P07")};
    st.bind(QStringLiteral(":P01"), kdPropinsi);
    st.bind(QStringLiteral(":P02"), kdDati2);
    st.bind(QStringLiteral(":P07"), f.year);

    const bool filter = caller == BillCaller::Filter;
    // By filter a level counts only below a level that counted: a village without a district
    // or a block without a village is no filter at all.
    bool level = !filter || !f.kec.trimmed().isEmpty();
    // Example by filter: district "010", an empty village and block "005" give only the district
    // clause. Other callers always add all three levels.
    if (level) {
        st.add(QStringLiteral("AND KD_KECAMATAN=:P03"));
        st.bind(QStringLiteral(":P03"), f.kec);
        level = !filter || !f.kel.trimmed().isEmpty();
    }
    if (level) {
        st.add(QStringLiteral("AND KD_KELURAHAN=:P04"));
        st.bind(QStringLiteral(":P04"), f.kel);
        level = !filter || !f.blok.trimmed().isEmpty();
    }
    if (level) {
        st.add(QStringLiteral("AND KD_BLOK=:P05"));
        st.bind(QStringLiteral(":P05"), f.blok);
    }

    switch (caller) {
    case BillCaller::Filter:
        // Both serials must be non-blank for the serial range; otherwise a filter read lets every
        // serial through.
        if (!f.urut1.trimmed().isEmpty() && !f.urut2.trimmed().isEmpty()) {
            st.add(QStringLiteral("AND (NO_URUT BETWEEN :P06 AND :P06X)"));
            st.bind(QStringLiteral(":P06"), f.urut1);
            st.bind(QStringLiteral(":P06X"), f.urut2);
        }
        break;
    case BillCaller::Opening:
        st.add(QStringLiteral("AND (NO_URUT =:P06)"));
        st.bind(QStringLiteral(":P06"), f.urut1);
        break;
    case BillCaller::Workbook:
        st.add(QStringLiteral("AND NO_URUT =:P06"));
        st.bind(QStringLiteral(":P06"), f.urut1);
        break;
    }

    if (caller != BillCaller::Opening) {
        st.add(QStringLiteral("AND (PBB_YG_HARUS_DIBAYAR_SPPT BETWEEN :PX1 AND :PX2)"));
        // A default BookRange holds invalid values, and these are bound as null doubles so the
        // parameters keep a numeric type.
        st.bind(QStringLiteral(":PX1"),
                books.low.isValid() ? books.low : QVariant(QMetaType::fromType<double>()));
        st.bind(QStringLiteral(":PX2"),
                books.high.isValid() ? books.high : QVariant(QMetaType::fromType<double>()));
    }
    // This order keeps every kind of one NOP together, lowest kind first, which is why callers
    // that take the first row get the lowest kind.
    st.add(QStringLiteral("ORDER BY KD_KECAMATAN,KD_KELURAHAN,KD_BLOK,NO_URUT,KD_JNS_OP"));
    return st;
}

} // namespace pbb
