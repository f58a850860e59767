#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and UBSan in a build
# folder of their own and runs each for SECONDS (default 30) on a corpus seeded from the test
# fixtures. The corpus grows in the build folder, so later runs continue where earlier ones
# stopped. Exits non-zero when any target reports a crash, a hang (10 s on one input), memory
# beyond 2 GiB or a sanitizer finding; the input is kept in BUILD/fuzz-artifacts/.
#
#   scripts/fuzz.sh [SECONDS]            all targets
#   PBB_FUZZ_TARGETS="fuzz_workbook" scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
SECONDS_EACH=${1:-30}
BUILD=${PBB_FUZZ_BUILD_DIR:-build-fuzz-clang}
TARGETS=${PBB_FUZZ_TARGETS:-fuzz_workbook fuzz_xlsx_parts fuzz_xls_stream fuzz_report_template}
CLANG_VERSION=${PBB_CLANG_VERSION:-14}

command -v "clang++-$CLANG_VERSION" >/dev/null || { echo "clang++-$CLANG_VERSION missing (scripts/deps.sh)" >&2; exit 1; }
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER="clang-$CLANG_VERSION" -DCMAKE_CXX_COMPILER="clang++-$CLANG_VERSION" \
    -DPBB_FUZZ=ON "${launcher[@]}" >/dev/null
fi
# shellcheck disable=SC2086
cmake --build "$BUILD" --target fuzz_seeds $TARGETS -j"${PBB_BUILD_JOBS:-2}"

SEEDS="$BUILD/fuzz-seeds"
rm -rf "$SEEDS"
"$BUILD/fuzz/fuzz_seeds" "$ROOT" "$SEEDS"

max_len() {
  case "$1" in
    fuzz_workbook | fuzz_xls_stream) echo 131072 ;;
    *) echo 65536 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-allocator_may_return_null=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/fuzz/lsan.supp:print_suppressions=0}
# PBB_FUZZ_RUNS=N runs each target for N inputs from a fixed seed instead of for a time, so a
# check gives the same answer on every machine (the test script uses it).
budget=(-max_total_time="$SECONDS_EACH")
[ -n "${PBB_FUZZ_RUNS:-}" ] && budget=(-runs="$PBB_FUZZ_RUNS" -seed=1)
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for t in $TARGETS; do
  name=${t#fuzz_}
  corpus="$BUILD/fuzz-corpus/$name"
  artifacts="$BUILD/fuzz-artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  dict=()
  [ -f "$ROOT/fuzz/$name.dict" ] && dict=(-dict="$ROOT/fuzz/$name.dict")
  log="$BUILD/fuzz-$name.log"
  echo "== $t: ${budget[*]}"
  if "$BUILD/fuzz/$t" "$corpus" "$SEEDS/$name" "${dict[@]}" \
      "${budget[@]}" -max_len="$(max_len "$t")" -rss_limit_mb=2048 -timeout=10 \
      -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+.*DONE' "$log" | tr '\n' ' '
    echo
  else
    failed+=("$t")
    echo "$t: FINDING (log: $log, inputs: $artifacts)" >&2
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20 >&2 || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz findings in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no findings"
