#!/usr/bin/env bash
# The survey batch of the demo office, unattended: what an office runs at night.
set -euo pipefail
BIN=$1
INI=$2
echo "pbb-import demo: $INI"
"$BIN" --config "$INI" setup
echo "No display: the desktop program needs one. Batch commands: $BIN --config $INI <setup|import|process|check|print|compare>"
