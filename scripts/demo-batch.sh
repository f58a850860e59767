#!/usr/bin/env bash
# The survey batch of the demo office, unattended, as an office would run it at night:
# import next year's SPOP and LSPOP workbooks, transfer with valuation and assessment, print the
# new bills to a PDF, compare next year with this year and export the differences.
set -euo pipefail
BIN=$1
INI=$2
# Qt wants a private runtime folder and warns on every start when none is named (root shells).
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
DIR=$(cd "$(dirname "$INI")" && pwd)
SPOP=$(ls "$DIR"/SPOP_*.xlsx | sort | tail -n 1)
YEAR=$(basename "$SPOP" .xlsx); YEAR=${YEAR#SPOP_}
PREV=$((YEAR - 1))
LOGS="$DIR/log"
mkdir -p "$LOGS"
PDF="$DIR/SPPT_$YEAR.pdf"
DIFF="$DIR/BEDA_${YEAR}_${PREV}.xlsx"

run() { # name, then the command's arguments
  local name=$1; shift
  echo "== $name"
  if ! "$BIN" --config "$INI" "$@" > "$LOGS/$name.log"; then
    tail -n 5 "$LOGS/$name.log"
    echo "Langkah $name gagal (log: $LOGS/$name.log)" >&2
    exit 1
  fi
  tail -n 2 "$LOGS/$name.log"
}

run import-spop import SPOP "$SPOP"
run import-lspop import LSPOP "$DIR/LSPOP_$YEAR.xlsx"
run process process --year "$YEAR" --value --assess
run print print --year "$YEAR" --pdf "$PDF"
run compare compare --year "$YEAR" --with "$PREV" --export "$DIFF" --diff LUAS_BUMI,LUAS_BNG,NJOP_BUMI,NJOP_BNG,PBB

staged=$(grep -c '^Proses NOP\.' "$LOGS/import-spop.log" || true)
buildings=$(grep -c '^Proses NOP\.' "$LOGS/import-lspop.log" || true)
pages=$({ pdfinfo "$PDF" 2>/dev/null || true; } | awk '/^Pages:/ {print $2}')
echo
echo "Ringkasan demo $YEAR"
echo "  Baris SPOP di-stage     : $staged"
echo "  Bangunan LSPOP di-stage : $buildings"
{ grep -h -E '^(Objek diproses|SPPT ditulis)' "$LOGS/process.log" || true; } | sed 's/^/  /'
echo "  Halaman PDF             : ${pages:-?}"
{ grep -h -E '^(SPPT tahun|Baris beda|Tidak ada baris yang beda)' "$LOGS/compare.log" || true; } | sed 's/^/  /'
echo "  PDF     : $PDF"
echo "  Workbook: $DIFF"
echo "  Log     : $LOGS"
