#!/usr/bin/env bash
# The Debian package as an office gets it: packed from the build, unpacked into a scratch root
# (dpkg -x: the runtime dependencies are those of this machine), and run from there without the
# source tree: the version, settings in the user's folders, a demo office in a folder of its
# own and the demo's survey batch with the installed script. Then lintian, when installed.
# Arguments: build folder, the project's version, the packages the package must depend on.
set -euo pipefail
BUILD=$1
VERSION=$2
shift 2
REQUIRED=("$@")

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
field() { # the value of KEY in an INI section: field FILE SECTION KEY
  awk -v s="[$2]" -v k="$3" -F= '/^\[/ {in_s = ($0 == s)} in_s && $1 == k {print substr($0, length(k) + 2); exit}' "$1"
}

echo "== pack"
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || {
  cat "$WORK/cpack.log"
  fail "cpack"
}
DEB=$(ls "$WORK"/out/pbb-import_*.deb)
echo "$DEB"

echo "== control"
[ "$(dpkg-deb -f "$DEB" Package)" = pbb-import ] || fail "package name"
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "version $(dpkg-deb -f "$DEB" Version), not $VERSION"
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
declared=" $(echo "$DEPENDS" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:any//; s/^ +//; s/ +$//' | tr '\n' ' ') "
for p in "${REQUIRED[@]}"; do
  [[ $declared == *" $p "* ]] || fail "the package does not depend on $p"
done
# Every library the program is linked with comes from a package it depends on.
owner() { # the package that installed a file, trying the names a merged /usr gives it
  local f
  for f in "$1" "$(readlink -f "$1")" "${1#/usr}" "/usr$1"; do
    dpkg -S "$f" 2>/dev/null | head -n 1 | cut -d: -f1 && return
  done
  return 0
}
dpkg-deb -x "$DEB" "$WORK/root"
ROOT=$WORK/root
BIN=$ROOT/usr/bin/pbb-import
for need in $(readelf -d "$BIN" | awk -F'[][]' '/NEEDED/ {print $2}'); do
  lib=$(ldd "$BIN" | awk -v n="$need" '$1 == n {print $3} $1 ~ ("/" n "$") {print $1}')
  [ -n "$lib" ] || fail "$need is not found"
  pkg=$(owner "$lib")
  [ -n "$pkg" ] || fail "no package owns $lib"
  [[ $declared == *" $pkg "* ]] || fail "$need comes from $pkg, which the package does not depend on"
done
if command -v apt-get >/dev/null; then
  # The dependencies resolve on this machine (a misspelt or unknown name fails here).
  apt-get -s -o Debug::NoLocking=1 install "$DEB" >"$WORK/apt.log" 2>&1 || {
    cat "$WORK/apt.log"
    fail "apt-get cannot resolve the dependencies"
  }
fi

echo "== contents"
for f in usr/bin/pbb-import usr/share/applications/pbb-import.desktop \
  usr/share/icons/hicolor/scalable/apps/pbb-import.svg usr/share/doc/pbb-import/copyright \
  usr/share/doc/pbb-import/changelog.gz usr/share/man/man1/pbb-import.1.gz usr/share/pbb-import/demo-batch.sh \
  usr/share/pbb-import/templates/SPPT_1_A.FR3 usr/share/pbb-import/templates/SPPT_1_B.FR3 \
  usr/share/pbb-import/templates/SPPT_2_A.FR3 usr/share/pbb-import/templates/SPPT_2_B.FR3 \
  usr/share/pbb-import/templates/SPPT_DEMO.FR3; do
  [ -f "$ROOT/$f" ] || fail "$f is not in the package"
done
[ -x "$BIN" ] && [ -x "$ROOT/usr/share/pbb-import/demo-batch.sh" ] || fail "not executable"
DESKTOP=$ROOT/usr/share/applications/pbb-import.desktop
grep -qx 'Name=PBB Import' "$DESKTOP" && grep -qx 'Exec=pbb-import' "$DESKTOP" && grep -qx 'Icon=pbb-import' "$DESKTOP" ||
  fail "desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$DESKTOP" || fail "desktop entry invalid"; fi

# The installed program, from the scratch root, in a user's home of its own.
export HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/config XDG_DATA_HOME=$WORK/home/data
export XDG_RUNTIME_DIR=$WORK/run QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$WORK"

echo "== --version"
out=$("$BIN" --version)
echo "$out"
[ "$out" = "pbb-import $VERSION" ] || fail "--version printed '$out'"

echo "== setup --demo"
DEMO=$WORK/demo
mkdir "$DEMO"
"$BIN" --config "$DEMO/pbb-import.ini" setup --demo >"$WORK/demo.log" 2>&1 || {
  tail -n 20 "$WORK/demo.log"
  fail "setup --demo"
}
tail -n 1 "$WORK/demo.log"
[ "$(field "$DEMO/pbb-import.ini" Database BASDAT)" = "$DEMO/PBB-IMPORT.GDB" ] || fail "demo database not in its folder"
[ -f "$DEMO/PBB-IMPORT.GDB" ] && [ -f "$DEMO/PBB-NASIONAL.DB" ] || fail "demo databases missing"
for t in "$ROOT"/usr/share/pbb-import/templates/*.FR3; do
  cmp -s "$t" "$DEMO/CETAK PELAYANAN/$(basename "$t")" || fail "the demo's $(basename "$t") differs from the installed one"
done
# --config wins: nothing went to the user's folders.
[ ! -e "$XDG_CONFIG_HOME/pbb-import" ] && [ ! -e "$XDG_DATA_HOME/pbb-import" ] || fail "--config run wrote to the user's folders"

echo "== demo batch"
"$ROOT/usr/share/pbb-import/demo-batch.sh" "$BIN" "$DEMO/pbb-import.ini" >"$WORK/batch.log" 2>&1 || {
  cat "$WORK/batch.log"
  fail "demo batch"
}
sed -n '/^Ringkasan/,$p' "$WORK/batch.log"
PDF=$(ls "$DEMO"/SPPT_*.pdf)
[ -s "$PDF" ] || fail "no PDF"
if command -v pdfinfo >/dev/null; then
  pages=$(pdfinfo "$PDF" | awk '/^Pages:/ {print $2}')
  [ "${pages:-0}" -gt 0 ] || fail "empty PDF"
fi

echo "== settings of the installed program"
# Even root must not write settings or databases into the installed program's folder.
"$BIN" setup >"$WORK/setup.log" 2>&1 || {
  cat "$WORK/setup.log"
  fail "setup without --config"
}
INI=$XDG_CONFIG_HOME/pbb-import/pbb-import.ini
[ -f "$INI" ] || fail "no $INI"
[ "$(field "$INI" Database BASDAT)" = "$XDG_DATA_HOME/pbb-import/PBB-IMPORT.GDB" ] || fail "default database: $(field "$INI" Database BASDAT)"
[ "$(field "$INI" Database Cetak)" = "$XDG_DATA_HOME/pbb-import/CETAK PELAYANAN" ] || fail "default print folder: $(field "$INI" Database Cetak)"
[ -f "$XDG_DATA_HOME/pbb-import/PBB-IMPORT.GDB" ] || fail "default database not made"
[ "$(ls "$ROOT/usr/bin")" = pbb-import ] || fail "files written beside the installed program: $(ls "$ROOT/usr/bin")"

if command -v lintian >/dev/null; then
  # Warnings and notes are shown (some do not apply to a program built for one office);
  # an error is a fault of the package.
  echo "== lintian"
  lintian -I --tag-display-limit 0 "$DEB" 2>&1 | grep -v '^running with root privileges' >"$WORK/lintian.log" || true
  cat "$WORK/lintian.log"
  ! grep -q '^E: ' "$WORK/lintian.log" || fail "lintian reports errors"
fi
echo "package test passed"
