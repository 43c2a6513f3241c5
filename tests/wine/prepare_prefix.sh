#!/usr/bin/env bash
# Creates the throw-away Wine prefix (WINEPREFIX, inside the build folder) once, then starts
# Wine's server and system processes for all test programs, with their output away from the test
# runner: started by the first test program, they would hold its output open and the runner
# would wait for them. `prepare_prefix.sh WINE64 stop` ends them after the last test.
set -euo pipefail
wine64=${1:?usage: prepare_prefix.sh WINE64 [stop]}
wineserver=$(dirname "$wine64")/wineserver
if [ "${2:-}" = stop ]; then
  "$wineserver" -k 2>/dev/null || true
  exit 0
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$wine64" wineboot -i </dev/null >/dev/null 2>&1
  "$wineserver" -w
fi
# A server still running from an earlier run of this build folder serves as well.
"$wineserver" -p </dev/null >/dev/null 2>&1 || true
"$wine64" wineboot </dev/null >/dev/null 2>&1
