#!/bin/sh
# Self-test of the local database scripts: builds a fresh embedded Firebird
# database in a temporary folder from tables.sql and procedures.sql, calls
# each stored procedure with realistic values and reads the rows back.
# Needs isql-fb (package firebird3.0-utils) and the embedded engine
# (firebird3.0-server-core). Takes no arguments; exits non-zero on failure.
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
ISQL=${ISQL:-isql-fb}
command -v "$ISQL" >/dev/null 2>&1 || { echo "selftest: $ISQL not found" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
DB="$WORK/SELFTEST.FDB"
# Embedded access checks no password; keep the engine's lock files private.
export ISC_USER=SYSDBA
mkdir "$WORK/lock"
export FIREBIRD_LOCK="$WORK/lock"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
pass() { echo "PASS $*"; }

# Runs an isql script on the test database; output in $WORK/out.
sql() { "$ISQL" -q -b "$DB" -i "$1" >"$WORK/out" 2>&1; }

# Runs a script of checks that print "PASS name" or "FAIL name" rows.
check() {
    if ! sql "$1"; then
        fail "$1 did not run:"; cat "$WORK/out"; return
    fi
    grep -E '^(PASS|FAIL) ' "$WORK/out" | sed 's/ *$//' > "$WORK/results" || true
    cat "$WORK/results"
    n=$(grep -c '^FAIL ' "$WORK/results" || true)
    failures=$((failures + n))
    if [ "$(grep -c . "$WORK/results" || true)" -eq 0 ]; then
        fail "$1 printed no results:"; cat "$WORK/out"
    fi
}

# The program reads these scripts line by line: "--" lines and blank lines
# between statements are skipped, SET TERM changes the terminator, and a
# statement ends with the line that ends with the terminator. It recognises
# a CREATE TABLE / CREATE INDEX by its first words to skip objects that
# already exist. split SCRIPT OUT KIND writes the statements found that way
# into OUT (re-terminated for isql) and fails when one has an unexpected
# beginning: KIND "tables" allows only CREATE TABLE / CREATE INDEX, KIND
# "procedures" only CREATE OR ALTER PROCEDURE / VIEW.
split() {
    perl -e '
        my ($in, $out, $kind) = @ARGV;
        open my $fh, "<", $in or die "$in: $!\n";
        open my $oh, ">", $out or die "$out: $!\n";
        my ($term, $cur, $bad, $n) = (";", "", 0, 0);
        my $ok = $kind eq "tables"
            ? qr/^CREATE\s+(TABLE|INDEX|UNIQUE\s+INDEX)\s+[A-Z_0-9]+\s/
            : qr/^CREATE\s+OR\s+ALTER\s+(PROCEDURE|VIEW)\s+[A-Z_0-9]+\s/;
        print $oh "SET TERM ^ ;\n";
        while (my $line = <$fh>) {
            $line =~ s/\r?\n$//;
            if ($cur =~ /^\s*$/) {
                if ($line =~ /^\s*SET\s+TERM\s+(\S+)\s+\S+\s*$/i) { $term = $1; $cur = ""; next; }
                next if $line =~ /^\s*--/;
            }
            $cur .= "$line\n";
            (my $t = $line) =~ s/^\s+|\s+$//g;
            next unless length($t) >= length($term) && substr($t, -length($term)) eq $term;
            $cur =~ s/^\s+|\s+$//g;
            substr($cur, -length($term)) = "";
            $cur =~ s/\s+$//;
            if ($cur ne "" && uc($cur) ne "COMMIT") {
                $n++;
                if ($cur !~ $ok) { print "unexpected statement: ", substr($cur, 0, 60), "\n"; $bad = 1; }
                print $oh "$cur\n^\n";
            }
            $cur = "";
        }
        if ($cur !~ /^\s*$/) { print "unterminated text at the end\n"; $bad = 1; }
        print $oh "SET TERM ; ^\n";
        print "$n statements\n";
        exit $bad;' "$1" "$2" "$3"
}
for s in tables procedures; do
    if split "$HERE/$s.sql" "$WORK/split_$s.sql" "$s" >"$WORK/split.out"; then
        pass "$s.sql splits into $(tail -n 1 "$WORK/split.out")"
    else
        fail "$s.sql statement form:"; cat "$WORK/split.out"
    fi
done

cat > "$WORK/create.sql" <<SQL
CREATE DATABASE '$DB' DEFAULT CHARACTER SET UTF8;
SQL
"$ISQL" -q -b -i "$WORK/create.sql" >"$WORK/out" 2>&1 \
    || { cat "$WORK/out"; echo "selftest: cannot create $DB" >&2; exit 1; }
sql "$HERE/tables.sql" || { cat "$WORK/out"; echo "selftest: tables.sql failed" >&2; exit 1; }
sql "$HERE/procedures.sql" || { cat "$WORK/out"; echo "selftest: procedures.sql failed" >&2; exit 1; }
pass "tables.sql and procedures.sql run on a new database"
# The statements as the program splits them build the same database.
cat > "$WORK/create2.sql" <<SQL
CREATE DATABASE '$WORK/SPLIT.FDB' DEFAULT CHARACTER SET UTF8;
SQL
if "$ISQL" -q -b -i "$WORK/create2.sql" >"$WORK/out" 2>&1 \
    && "$ISQL" -q -b "$WORK/SPLIT.FDB" -i "$WORK/split_tables.sql" >>"$WORK/out" 2>&1 \
    && "$ISQL" -q -b "$WORK/SPLIT.FDB" -i "$WORK/split_procedures.sql" >>"$WORK/out" 2>&1; then
    pass "the split statements run one by one"
else
    fail "the split statements:"; cat "$WORK/out"
fi
# Bodies are CREATE OR ALTER so an existing database can be brought up to date.
sql "$HERE/procedures.sql" && pass "procedures.sql runs again" \
    || { fail "procedures.sql second run"; cat "$WORK/out"; }

# --- ADD_SPPT_LSPOP_X: every parameter lands in its own column -------------
# Each parameter gets a value no other parameter has, so a parameter bound
# to the wrong column shows up as a mismatch.
cat > "$WORK/mapping.sql" <<'SQL'
EXECUTE PROCEDURE ADD_SPPT_LSPOP_X (
    '00', 'A', 'V002xxxx', '0003', '04', '05', '006', '007', '008', '0009',
    'B',
    '011', '012', '013', '0014', 'C', '016', '017', '018', '0019', 'D',
    'V021xxxxx', 'V022xxxxx', '0023', '0024', '025', 'V026xxxxx', 'E',
    'V028xxxxx', 'V029xxxxx', '030', '031', 'V032xxxxx', 'V033xxxxx',
    'V034xxxxx',
    'V035xxxxx', 'V036xxxxx', 'V037x', 'V038x', 'V039xxxxx', 'V040xxxxx',
    '041', '042', 43.25, 'F', 'G',
    46.25, '47', '48', '049', 50.25, '2021-03-24 01:15:00', 'V052xxxxx',
    '2021-03-26 03:15:00', 'V054xxxxx', '2021-03-28 05:15:00',
    'V056xxxxx', '57', '58', 59.25, 60.25, '0061', '0062', 'H', 'I',
    'J', 'K', 'L', 'M', 69.25, 70.25, 71.25, 'N', 73.25, '74',
    75.25, 76.25, 77.25, 78.25, 79.25, 80.25, 81.25, 82.25, 83.25,
    84.25, 85.25, 86.25, 87.25, 88.25, 89.25, 90.25, '91', '92', '93', '94',
    95.25, 96.25,
    97.25, '098', 99.25, 100.25, 101.25, 'O', 103.25, 104.25, 105.25,
    'V106xxxxx', 'V107xxxxx', 'V108xxxxx', 'V109xxxxx',
    'V110xxxxx', '0111', 'V112xxxxx', '113', '114', 115.25, '116', 117.25,
    118.25, 119.25,
    'V120xxxxx', '0121', 'V122xxxxx', '123', '124', 125.25, '126', 127.25,
    128.25, 129.25);
COMMIT;
SELECT IIF(COUNT(*) = 1, 'PASS', 'FAIL') || ' mapping: one row staged'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '006';
SELECT IIF(
     JNS_FORM='00' AND JNS_TRANSAKSI_OP='A' AND BUNDEL_URUT='V002xxxx'
     AND THN_PAJAK_SPPT='0003' AND KD_PROPINSI='04' AND KD_DATI2='05'
     AND KD_KECAMATAN='006' AND KD_KELURAHAN='007' AND KD_BLOK='008'
     AND NO_URUT='0009' AND KD_JNS_OP='B' AND KD_KECAMATAN_A='011'
     AND KD_KELURAHAN_A='012' AND KD_BLOK_A='013' AND NO_URUT_A='0014'
     AND KD_JNS_OP_A='C' AND KD_KECAMATAN_B='016' AND KD_KELURAHAN_B='017'
     AND KD_BLOK_B='018' AND NO_URUT_B='0019' AND KD_JNS_OP_B='D'
     AND SUBJEK_PAJAK_ID='V021xxxxx' AND NO_FORMULIR_SPOP='V022xxxxx'
     AND THN_PELAYANAN='0023' AND BUNDEL_PELAYANAN='0024'
     AND NO_URUT_PELAYANAN='025' AND NIK='V026xxxxx'
     AND STATUS_PEKERJAAN_WP='E' AND NPWPD='V028xxxxx'
     AND JALAN_WP='V029xxxxx' AND RW_WP='030' AND RT_WP='031'
     AND KOTA_WP='V032xxxxx' AND NM_WP='V033xxxxx' AND TELP_WP='V034xxxxx'
     AND BLOK_KAV_NO_WP='V035xxxxx' AND KELURAHAN_WP='V036xxxxx'
     AND KD_POS_WP='V037x' AND NO_PERSIL='V038x'
     AND BLOK_KAV_NO_OP='V039xxxxx' AND JALAN_OP='V040xxxxx' AND RW_OP='041'
     AND RT_OP='042' AND KD_STATUS_CABANG=43 AND KD_STATUS_WP='F'
     AND JNS_BUMI='G' AND TOTAL_LUAS_BUMI=46.25 AND ZNT='47' AND JNS_TNH='48'
     AND KD_KLS_TANAH='049' AND NJOP_BUMI=50.25
     AND TGL_PENDATAAN_OP=TIMESTAMP '2021-03-24 01:15:00'
     AND NIP_PENDATA='V052xxxxx'
     AND TGL_PEMERIKSAAN_OP=TIMESTAMP '2021-03-26 03:15:00'
     AND NIP_PEMERIKSA_OP='V054xxxxx'
     AND TGL_PEREKAMAN_OP=TIMESTAMP '2021-03-28 05:15:00'
     AND NIP_PEREKAM_OP='V056xxxxx' AND BNG_KE='57' AND KD_JPB='58'
     AND LUAS_BNG=59.25 AND JML_LANTAI_BNG=60 AND THN_DIBANGUN_BNG='0061'
     AND THN_RENOVASI_BNG='0062' AND KONDISI_BNG='H'
     AND JNS_KONSTRUKSI_BNG='I' AND JNS_ATAP_BNG='J' AND KD_DINDING='K'
     AND KD_LANTAI='L' AND KD_LANGIT_LANGIT='M' AND LISTRIK=69
     AND AC_SPLIT=70 AND AC_WINDOW=71 AND AC_CENTRAL='N' AND LS_KOLAM=73
     AND FS_KOLAM='74' AND LS_KRS_RNG=75 AND LS_KRS_SDG=76 AND LS_KRS_BRT=77
     AND LS_KRS_TTP=78 AND LS_TNS_BTN_LMP=79 AND LS_TNS_ASP_LMP=80
     AND LS_TNS_TNH_LMP=81 AND LS_TNS_BTN_NON=82 AND LS_TNS_ASP_NON=83
     AND LS_TNS_TNH_NON=84 AND LIFT_PNP=85 AND LIFT_KPS=86 AND LIFT_BRG=87
     AND TGG_80=88 AND TGG_70=89 AND PAGAR=90 AND BHN_PGR='91'
     AND FS_HDR='92' AND FS_SPR='93' AND FS_FIRE='94' AND PABX=95
     AND SUMUR=96 AND TOTAL_LUAS_BNG=97.25 AND KD_KLS_BNG='098'
     AND NJOP_BNG=99.25 AND NJOP=100.25 AND NILAI_SISTEM_BNG=101
     AND JNS_TRANSAKSI_BNG='O' AND STATUS_PETA_OP=103 AND NJOPTKP=104.25
     AND NO_BNG=105 AND NO_REG='V106xxxxx' AND KD_MAC='V107xxxxx'
     AND NIP_INPUT='V108xxxxx' AND IDUSER='V109xxxxx'
     AND SUBJEK_PAJAK_ID_A='V110xxxxx' AND THN_PAJAK_SPPT_A='0111'
     AND NM_WP_SPPT_A='V112xxxxx' AND ZNT_A='113' AND KD_KLS_TANAH_A='114'
     AND LUAS_BUMI_SPPT_A=115.25 AND KD_KLS_BNG_A='116'
     AND LUAS_BNG_SPPT_A=117.25 AND NJOP_BUMI_SPPT_A=118.25
     AND NJOP_BNG_SPPT_A=119.25 AND SUBJEK_PAJAK_ID_B='V120xxxxx'
     AND THN_PAJAK_SPPT_B='0121' AND NM_WP_SPPT_B='V122xxxxx' AND ZNT_B='123'
     AND KD_KLS_TANAH_B='124' AND LUAS_BUMI_SPPT_B=125.25
     AND KD_KLS_BNG_B='126' AND LUAS_BNG_SPPT_B=127.25
     AND NJOP_BUMI_SPPT_B=128.25 AND NJOP_BNG_SPPT_B=129.25, 'PASS', 'FAIL') || ' mapping: every parameter in its column'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '006';
SELECT IIF(SNOP = '006.007.008.0009.B' AND FTTP = '0' AND FUPD = '0'
           AND FVER = '0' AND FDATA = '-' AND TANGGAL = CURRENT_DATE
           AND WAKTU IS NOT NULL AND KNIK = 'V026xxxxx'
           AND KNAMA_LGKP = 'V033xxxxx'
           AND S_JPB1 = '-' AND S_JPB5 = '-' AND R_JPB1 = 0 AND R_JPB5 = 0
           AND F1 = '-' AND FX = '-', 'PASS', 'FAIL')
       || ' mapping: columns filled by the procedure'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '006';
SQL
check "$WORK/mapping.sql"

# --- ADD_SPPT_LSPOP_X: the survey workflow on staged rows -------------------
# An object form (land row), then its first building copied from it, the
# land-row delete of the building import, the transfer mark and the
# processed check's duplicate mark, with the program's own statements.
cat > "$WORK/staging.sql" <<'SQL'
SET TERM ^ ;
CREATE PROCEDURE T_SPOP (PBNG_KE VARCHAR(2), PKD_JPB VARCHAR(2),
    PLUAS_BNG NUMERIC(18,2), PLANTAI NUMERIC(18,2), PLISTRIK NUMERIC(18,2),
    PNO_BNG NUMERIC(18,2), PUR VARCHAR(10), PNO_FORM VARCHAR(20),
    PNM_WP VARCHAR(30))
AS
BEGIN
    EXECUTE PROCEDURE ADD_SPPT_LSPOP_X (
        '01', '1', '0001' || RIGHT(:PUR, 3), '2026', '35', '19',
        '010', '002', '003', '0012', '0',
        '010', '002', '003', '0012', '0', '010', '002', '003', '0012', '0',
        '01000200300120', :PNO_FORM, '2026', '0001', :PUR,
        '3519010203040005', '2', '-', 'JL. MERDEKA 12', '004', '002',
        'TORVAN', :PNM_WP, '-',
        '-', 'SUKOREJO', '-', '-', '-', 'JL. PASAR', '001', '003', '0', '1',
        '1',
        250, '12', '1', '-', 0, '2026-03-05', '198001012005011001',
        '2026-03-05', '198202022006021002', '2026-03-05',
        '198202022006021002', :PBNG_KE, :PKD_JPB, :PLUAS_BNG, :PLANTAI,
        '2015', '-', '2', '3', '3', '3', '2', '1',
        :PLISTRIK, 0, 0, '0', 0, '-',
        0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, '-', '0', '0', '0', 0, 0,
        :PLUAS_BNG, '-', 0, 0, 0, '1', '0', 0, :PNO_BNG,
        '01000200300120', '-', '-', '-',
        '01000200300120', '2026', :PNM_WP, '12', '-', 250, '-', 0, 0, 0,
        '01000200300120', '2026', :PNM_WP, '12', '-', 250, '-', 0, 0, 0);
END^
SET TERM ; ^
COMMIT;

EXECUTE PROCEDURE T_SPOP ('0', '-', 0, 0, 0, 0, '012', '20260001012', 'SITI AMINAH');
COMMIT;
SELECT IIF(COUNT(*) = 1 AND MIN(BNG_KE) = '0' AND MIN(BUNDEL_URUT) = '0001012'
           AND MIN(TOTAL_LUAS_BUMI) = 250
           AND MIN(TGL_PENDATAAN_OP) = TIMESTAMP '2026-03-05 00:00:00'
           AND MIN(SNOP) = '010.002.003.0012.0'
           AND MIN(NO_FORMULIR_SPOP) = '20260001012'
           AND MIN(THN_PELAYANAN) = '2026' AND MIN(BUNDEL_PELAYANAN) = '0001'
           AND MIN(NO_URUT_PELAYANAN) = '012'
           AND MIN(KNIK) = '3519010203040005' AND MIN(KNAMA_LGKP) = 'SITI AMINAH',
           'PASS', 'FAIL') || ' staging: object form gives one land row'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '010';

/* the executed-process list of unprocessed rows of a later year */
SELECT IIF(COUNT(*) = 1, 'PASS', 'FAIL') || ' staging: fresh row is listed as unprocessed'
  FROM SPPT_LSPOP WHERE FTTP=0 AND FVER=0 AND FUPD='0' AND THN_PAJAK_SPPT>'2025';

/* first building: staged from the land row, then the land row goes */
EXECUTE PROCEDURE T_SPOP ('1', '02', 120, 1, 1300, 1, '012', '20260001012', 'SITI AMINAH');
DELETE FROM SPPT_LSPOP WHERE KD_KECAMATAN='010' AND KD_KELURAHAN='002' AND KD_BLOK='003'
   AND NO_URUT='0012' AND KD_JNS_OP='0' AND THN_PAJAK_SPPT='2026' AND BNG_KE=0;
COMMIT;
SELECT IIF(COUNT(*) = 1 AND MIN(BNG_KE) = '1' AND MIN(NO_BNG) = 1
           AND MIN(KD_JPB) = '02' AND MIN(LUAS_BNG) = 120 AND MIN(LISTRIK) = 1300
           AND MIN(TOTAL_LUAS_BUMI) = 250 AND MIN(NM_WP) = 'SITI AMINAH',
           'PASS', 'FAIL') || ' staging: building row replaces the land row'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '010';

/* the transfer run marks its row; a second copy of the object form staged
   later is a left-over duplicate that the processed check sets aside */
UPDATE SPPT_LSPOP SET FUPD=1
 WHERE THN_PELAYANAN='2026' AND BUNDEL_URUT='0001012'
   AND SUBJEK_PAJAK_ID='01000200300120' AND BNG_KE='1';
EXECUTE PROCEDURE T_SPOP ('0', '-', 0, 0, 0, 0, '012', '20260001012', 'SITI AMINAH');
UPDATE SPPT_LSPOP SET FUPD=11, FTTP=11
 WHERE FUPD=0 AND FTTP=0 AND KD_KECAMATAN='010' AND KD_KELURAHAN='002'
   AND KD_BLOK='003' AND NO_URUT='0012' AND THN_PAJAK_SPPT='2026';
COMMIT;
SELECT IIF(SUM(IIF(BNG_KE = '1' AND FUPD = '1' AND FTTP = '0', 1, 0)) = 1
           AND SUM(IIF(BNG_KE = '0' AND FUPD = '11' AND FTTP = '11', 1, 0)) = 1
           AND SUM(IIF(FTTP=0 AND FVER=0 AND FUPD='0', 1, 0)) = 0,
           'PASS', 'FAIL') || ' staging: transfer mark and duplicate mark'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '010';

/* building sheets carry the form serial with four digits */
EXECUTE PROCEDURE T_SPOP ('2', '05', 80, 2, 900, 2, '0012', '202600010012', 'SITI AMINAH');
COMMIT;
SELECT IIF(NO_URUT_PELAYANAN = '012' AND NO_FORMULIR_SPOP = '20260001012'
           AND BUNDEL_URUT = '0001012', 'PASS', 'FAIL')
       || ' staging: four-digit form serial kept as three digits'
  FROM SPPT_LSPOP WHERE KD_KECAMATAN = '010' AND BNG_KE = '2';
SQL
check "$WORK/staging.sql"

# A value too long for its column is refused, not cut short.
cat > "$WORK/toolong.sql" <<'SQL'
EXECUTE PROCEDURE T_SPOP ('3', '01', 50, 1, 450, 3, '012', '20260001012',
                          'NAMA WAJIB PAJAK YANG TERLALU PANJANG');
COMMIT;
SQL
if sql "$WORK/toolong.sql"; then
    fail "staging: over-long name was accepted"
elif grep -q 'truncation' "$WORK/out"; then
    pass "staging: over-long name is refused"
else
    fail "staging: over-long name failed for another reason:"; cat "$WORK/out"
fi

# --- ADD_SPPT_LSPOP_2_UPDATE: one journal row per call ----------------------
cat > "$WORK/update.sql" <<'SQL'
EXECUTE PROCEDURE ADD_SPPT_LSPOP_2_UPDATE ('00010012', '2026', '35', '19',
    '010', '002', '003', '0012', '0', '01000200300120', '20260001012',
    '2026', '0001', '0012', '1', '2', 'SITI AMINAH', 'JL. MERDEKA 12',
    '004', '002', 'SUKOREJO', 'TORVAN', 'JL. PASAR', '001', '003', 262.5,
    '1', 1, '-', '-');
EXECUTE PROCEDURE ADD_SPPT_LSPOP_2_UPDATE ('00010012', '2026', '35', '19',
    '010', '002', '003', '0012', '0', '01000200300120', '20260001012',
    '2026', '0001', '0012', '1', '2', 'SITI AMINAH BINTI AHMAD', 'JL. MERDEKA 14',
    '004', '002', 'SUKOREJO', 'TORVAN', 'JL. PASAR', '001', '003', 262.5,
    '1', 2, '-', '-');
COMMIT;
SELECT IIF(COUNT(*) = 2 AND COUNT(DISTINCT ID) = 2
           AND MAX(NM_WP) = 'SITI AMINAH BINTI AHMAD'
           AND MIN(TOTAL_LUAS_BUMI) = 262.5 AND MAX(JML_BNG) = 2
           AND MIN(NO_URUT_PELAYANAN) = '0012' AND MIN(TANGGAL) = CURRENT_DATE
           AND MIN(IDUSER) = '-',
           'PASS', 'FAIL') || ' update: each call adds a journal row'
  FROM SPPT_LSPOP_UPDATE
 WHERE KD_KECAMATAN = '010' AND KD_KELURAHAN = '002' AND KD_BLOK = '003'
   AND NO_URUT = '0012' AND THN_PAJAK_SPPT = '2026';
SQL
check "$WORK/update.sql"

# --- ADD_SPPT_2020_V2: the local bill follows the national one -------------
cat > "$WORK/bill.sql" <<'SQL'
/* a bill with a building ... */
EXECUTE PROCEDURE ADD_SPPT_2020_V2 (
    '35', '19', '010', '002', '003', '0012', '0', '2026', '1', '01', '01', '99',
    'SITI AMINAH', 'JL. MERDEKA 12', '-', '04', '002', 'SUKOREJO', 'TORVAN',
    '-', '-',
    '-', '045', '2011', '020', '2011', '2026-09-30',
    250, 120, 48000000, 61200000, 109200000, 10000000, 99200, 0, 99200,
    '0', '0', '0', '2026-01-10 09:30:00', '2026-01-10 09:30:00',
    '198202022006021002', '-', '3519010203040005', '20260001012',
    0, 0, 99200, 0,
    'a3f1c2e4b5d6978812345678901234567890abcdefabcdefabcdefabcdef0123');
/* ... assessed again as land only: every column is replaced */
EXECUTE PROCEDURE ADD_SPPT_2020_V2 (
    '35', '19', '010', '002', '003', '0012', '0', '2026', '1', '01', '01', '99',
    'SITI AMINAH BINTI AHMAD', 'JL. MERDEKA 14', '-', '04', '002', 'SUKOREJO',
    'TORVAN', '-', '-',
    '-', '045', '2011', '', '', '2026-09-30',
    250, 0, 12345678, 0, 12345678, 0, 12345.678, 0, 11111.1102,
    '0', '0', '0', '2026-02-11 14:05:06', NULL,
    '198202022006021002', '-', '3519010203040005', '20260001012',
    10, 1234.5678, 11111.1102, 1234.5678,
    'b3f1c2e4b5d6978812345678901234567890abcdefabcdefabcdefabcdef0123');
/* the object of kind 1 under the same serial keeps its own bill */
EXECUTE PROCEDURE ADD_SPPT_2020_V2 (
    '35', '19', '010', '002', '003', '0012', '1', '2026', '1', '01', '01', '99',
    'KOPERASI TANI', 'JL. PASAR 1', '-', '01', '003', 'SUKOREJO', 'TORVAN',
    '-', '-',
    '-', '045', '2011', '', '', '2026-09-30',
    100, 0, 4800000, 0, 4800000, 0, 4800, 0, 10000,
    '0', '0', '0', '2026-02-11 14:05:06', '2026-02-11 14:05:06',
    '198202022006021002', '-', '01000200300121', '20260001013',
    0, 0, 4800, 0, 'c3');
COMMIT;
SELECT IIF(COUNT(*) = 1, 'PASS', 'FAIL') || ' bill: a second copy replaces the first'
  FROM SPPT WHERE KD_PROPINSI = '35' AND KD_DATI2 = '19' AND KD_KECAMATAN = '010'
   AND KD_KELURAHAN = '002' AND KD_BLOK = '003' AND NO_URUT = '0012'
   AND KD_JNS_OP = '0' AND THN_PAJAK_SPPT = '2026';
SELECT IIF(NM_WP_SPPT = 'SITI AMINAH BINTI AHMAD' AND JLN_WP_SPPT = 'JL. MERDEKA 14'
           AND KD_KLS_BNG = '' AND THN_AWAL_KLS_BNG = '' AND LUAS_BNG_SPPT = 0
           AND NJOP_BNG_SPPT = 0 AND NJOPTKP_SPPT = 0
           AND PBB_TERHUTANG_SPPT = 12345.678e0
           AND PBB_YG_HARUS_DIBAYAR_SPPT = 11111.1102e0
           AND STX = 10 AND STX_RP = 1234.5678e0 AND SELISIH_STX = 1234.5678e0
           AND TGL_JATUH_TEMPO_SPPT = DATE '2026-09-30'
           AND TGL_TERBIT_SPPT = TIMESTAMP '2026-02-11 14:05:06'
           AND TGL_CETAK_SPPT IS NULL
           AND SIKLUS_SPPT = 1 AND KD_TP = '99' AND F1 = '-'
           AND NIK = '3519010203040005' AND NO_FORMULIR_SPOP = '20260001012'
           AND KNOP = '010.002.003-0012.0' AND QR2CODE STARTING WITH 'b3f1'
           AND CHAR_LENGTH(QR2CODE) = 64,
           'PASS', 'FAIL') || ' bill: the copy holds the latest values'
  FROM SPPT WHERE KD_KECAMATAN = '010' AND KD_KELURAHAN = '002' AND KD_BLOK = '003'
   AND NO_URUT = '0012' AND KD_JNS_OP = '0' AND THN_PAJAK_SPPT = '2026';
SELECT IIF(COUNT(*) = 2 AND MAX(KD_JNS_OP) = '1', 'PASS', 'FAIL')
       || ' bill: object kinds are kept apart'
  FROM SPPT WHERE KD_KECAMATAN = '010' AND KD_KELURAHAN = '002' AND KD_BLOK = '003'
   AND NO_URUT = '0012' AND THN_PAJAK_SPPT = '2026';
/* the printing window's block lookup */
SELECT IIF(COUNT(*) = 1 AND MIN(KODE) = '003', 'PASS', 'FAIL') || ' bill: block lookup'
  FROM (SELECT DISTINCT (KD_BLOK) AS KODE
          FROM SPPT WHERE KD_KECAMATAN='010' AND KD_KELURAHAN='002' AND THN_PAJAK_SPPT='2026'
         ORDER BY KD_BLOK);
SQL
check "$WORK/bill.sql"

# --- TANGGALNOW: the server's date ------------------------------------------
cat > "$WORK/date.sql" <<'SQL'
SELECT IIF(COUNT(*) = 1 AND CAST(MIN(TANGGAL) AS DATE) = CURRENT_DATE, 'PASS', 'FAIL')
       || ' TANGGALNOW gives today'
  FROM TANGGALNOW;
SQL
check "$WORK/date.sql"

if [ "$failures" -ne 0 ]; then
    echo "selftest: $failures check(s) failed" >&2
    exit 1
fi
echo "selftest: all checks passed"
