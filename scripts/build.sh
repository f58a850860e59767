#!/usr/bin/env bash
# Configures and builds into ./build (or $PBB_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${PBB_BUILD_DIR:-build}
LAUNCHER=""; command -v ccache >/dev/null && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$BUILD" -G Ninja $LAUNCHER -DCMAKE_BUILD_TYPE=${PBB_BUILD_TYPE:-RelWithDebInfo} \
  -DPBB_WERROR=${PBB_WERROR:-OFF} >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
