#!/usr/bin/env bash
# Creates the throw-away Wine prefix (WINEPREFIX, inside the build folder) once.
set -euo pipefail
wine64=${1:?usage: prepare_prefix.sh WINE64}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine64" wineboot -i >/dev/null 2>&1
fi
"$(dirname "$wine64")/wineserver" -w 2>/dev/null || true
