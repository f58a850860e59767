/*
 * Assembles the staged-row query line by line from the filter, binding each parameter as its
 * clause is added, and runs it on the staging connection. The date, user, FUPD and location
 * clauses are added only when their controls are on, so the shape of the statement varies with the
 * filter.
 */
#include "selection.h"

namespace pbb {

Statement buildSelection(SelectionFilter &f, SelectionPurpose purpose, const QString &currentYear)
{
    Statement st;
    st.add(QStringLiteral("SELECT * FROM SPPT_LSPOP"));
    // FVER=0 is always required; FTTP picks finished (1) or pending (0) rows.
    st.add(f.jadi ? QStringLiteral("WHERE FTTP=1") : QStringLiteral("WHERE FTTP=0"));
    st.add(QStringLiteral("AND FVER=0"));
    if (f.byDate) {
        // Bound as dates: the database would read a date text in its own order.
        st.add(QStringLiteral("AND (TANGGAL BETWEEN :PTG1 AND :PTG2)"));
        st.bind(QStringLiteral(":PTG1"), f.from);
        st.bind(QStringLiteral(":PTG2"), f.to);
    }
    if (f.byUser) {
        // The grid and the run match the user on IDUSER; the printing selection matches NIP_INPUT
        // with the NIP field.
        if (purpose == SelectionPurpose::GridAndRun) {
            st.add(QStringLiteral("AND IDUSER=:PNIP"));
            st.bind(QStringLiteral(":PNIP"), f.idUser.trimmed());
        } else {
            st.add(QStringLiteral("AND NIP_INPUT=:PNIP"));
            st.bind(QStringLiteral(":PNIP"), f.nip.trimmed());
        }
    }
    // Without "Awal" only rows not yet transferred (FUPD=0) are listed.
    if (!f.awal) {
        st.add(QStringLiteral("AND FUPD=:PXX"));
        st.bind(QStringLiteral(":PXX"), QStringLiteral("0"));
    }
    if (f.terpilih) {
        if (!f.nopel.trimmed().isEmpty()) {
            // CONTAINING matches a substring of the form number.
            st.add(QStringLiteral("AND NO_FORMULIR_SPOP CONTAINING :PPEL"));
            st.bind(QStringLiteral(":PPEL"), f.nopel.trimmed());
        }
        if (!f.year.trimmed().isEmpty()) {
            st.add(QStringLiteral("AND THN_PAJAK_SPPT=:P00"));
            st.bind(QStringLiteral(":P00"), f.year.trimmed());
        }
        // Each narrower part counts only under the wider one.
        if (!f.kec.trimmed().isEmpty()) {
            st.add(QStringLiteral("AND KD_KECAMATAN=:PKEC"));
            st.bind(QStringLiteral(":PKEC"), f.kec.trimmed());
            if (!f.kel.trimmed().isEmpty()) {
                st.add(QStringLiteral("AND KD_KELURAHAN=:PKEL"));
                st.bind(QStringLiteral(":PKEL"), f.kel.trimmed());
                if (!f.blok.trimmed().isEmpty()) {
                    st.add(QStringLiteral("AND KD_BLOK=:PBLK"));
                    st.bind(QStringLiteral(":PBLK"), f.blok.trimmed());
                    if (!f.urutFrom.trimmed().isEmpty()) {
                        // A blank upper bound makes a one-serial range: from "0012" gives BETWEEN
                        // "0012" AND "0012". The trimmed value is stored back into the filter.
                        if (f.urutTo.trimmed().isEmpty())
                            f.urutTo = f.urutFrom.trimmed();
                        st.add(QStringLiteral("AND (NO_URUT BETWEEN :PNO1 AND :PNO2)"));
                        st.bind(QStringLiteral(":PNO1"), f.urutFrom.trimmed());
                        st.bind(QStringLiteral(":PNO2"), f.urutTo.trimmed());
                    }
                }
            }
        }
    } else {
        // Without "TERPILIH" only rows of later years are taken: with currentYear "2024", rows of
        // 2025 onward.
        st.add(QStringLiteral("AND THN_PAJAK_SPPT>:P00"));
        st.bind(QStringLiteral(":P00"), currentYear);
    }
    // Keeps each subject's rows together in building order. The run's passes detect a new object
    // by comparing consecutive rows.
    st.add(QStringLiteral("ORDER BY SUBJEK_PAJAK_ID, BNG_KE"));
    return st;
}

Rows selectStaged(Connection &transfer, SelectionFilter &filter, SelectionPurpose purpose,
                  const QString &currentYear)
{
    return transfer.select(buildSelection(filter, purpose, currentYear));
}

} // namespace pbb
