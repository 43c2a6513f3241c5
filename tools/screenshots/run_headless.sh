#!/usr/bin/env bash
# Runs the program in a virtual screen with a window manager, takes screenshots at the given
# times (seconds after start), then closes the window the way a user would and prints the
# exit status.  Usage: tools/screenshots/run_headless.sh OUTDIR "0.3 1 4" [program arguments...]
set -u
out=$1; times=$2; shift 2
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
export SHARPENER_SCREEN=${SHARPENER_SCREEN:-1600x1000x24}
xvfb-run -a -s "-screen 0 $SHARPENER_SCREEN" bash -c '
  out=$1; times=$2; root=$3; shift 3
  openbox >/dev/null 2>&1 &
  sleep 0.5
  "$root/build/sharpener" "$@" &
  pid=$!
  start=$(date +%s.%N)
  i=0
  for t in $times; do
    now=$(date +%s.%N)
    wait_for=$(echo "$t - ($now - $start)" | bc -l)
    if [ "$(echo "$wait_for > 0" | bc -l)" = 1 ]; then sleep "$wait_for"; fi
    import -window root "$out/shot_$i.png" 2>/dev/null
    i=$((i + 1))
  done
  win=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1)
  if [ -n "$win" ]; then xdotool windowactivate --sync "$win" key alt+F4 2>/dev/null; fi
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then echo "still running after close request"; kill "$pid"; fi
  wait "$pid"; echo "exit status $?"
' _ "$out" "$times" "$root" "$@"
