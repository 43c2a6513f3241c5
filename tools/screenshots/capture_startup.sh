#!/usr/bin/env bash
# Screenshots of the screen as fast as possible from the program's start until its window has
# settled, under Xvfb with a window manager: proves no half-built window is ever shown.
#   tools/screenshots/capture_startup.sh OUTDIR [SCREEN] [program arguments...]
set -u
out=$1; screen=${2:-1600x1000x24}; shift 2 || shift $#
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"; rm -f "$out"/f*.png
xvfb-run -a -s "-screen 0 $screen" bash -c '
  out=$1; root=$2; shift 2
  openbox >/dev/null 2>&1 & sleep 0.5
  "$root/build/sharpener" "$@" 2>/dev/null & pid=$!
  for i in $(seq -w 0 40); do import -window root "$out/f$i.png" 2>/dev/null; done
  kill $pid' _ "$out" "$root" "$@"
for f in "$out"/f*.png; do echo "$(basename "$f") $(identify -format "%k colours" "$f")"; done | uniq -c -f1
