#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it; `scripts/check-format.sh --fix`
# rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench fuzz tools -name '*.cpp' -o -name '*.h')
fi
clang-format "${mode[@]}" "${files[@]}"
