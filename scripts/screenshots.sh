#!/usr/bin/env bash
# Regenerates the window pictures of the user guide (docs/screenshots/*.png): builds the
# pbb-screenshots helper, which opens every window offscreen on a small demo office made in a
# temporary folder, walks a survey batch through them and saves each window as a PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${PBB_BUILD_DIR:-build}
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  LAUNCHER=""; command -v ccache >/dev/null && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
  cmake -S . -B "$BUILD" -G Ninja $LAUNCHER -DCMAKE_BUILD_TYPE=${PBB_BUILD_TYPE:-RelWithDebInfo} >/dev/null
fi
cmake --build "$BUILD" --target pbb-screenshots -j"$(nproc)"
OUT=docs/screenshots
mkdir -p "$OUT"
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$BUILD/tools/pbb-screenshots" "$OUT"
