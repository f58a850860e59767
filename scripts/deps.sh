#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need (as root; no-op when present).
set -euo pipefail
PKGS=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libqt6sql6-ibase libqt6sql6-sqlite libqt6sql6-psql
  libfbclient2 firebird3.0-server-core firebird3.0-utils firebird-dev
  postgresql-15 libpq-dev
  unixodbc odbc-postgresql libqt6sql6-odbc
  libgsf-1-dev libzip-dev zlib1g-dev libxlsxwriter-dev libqrencode-dev libsqlite3-dev
  fonts-liberation2 xdg-utils
  poppler-utils zbar-tools locales
  python3-xlwt python3-xlrd
  clang-14 libclang-rt-14-dev clang-format
  dpkg-dev desktop-file-utils
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages (run as root to install): ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The export must stay correct under a comma-decimal locale; tests run it under id_ID.
if ! locale -a 2>/dev/null | grep -qi '^id_ID.utf8$'; then
  if [ "$(id -u)" = 0 ]; then
    sed -i 's/^# *id_ID.UTF-8/id_ID.UTF-8/' /etc/locale.gen 2>/dev/null || true
    grep -q '^id_ID.UTF-8' /etc/locale.gen 2>/dev/null || echo 'id_ID.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  fi
fi
