#!/usr/bin/env bash
# The Windows window from the folder a user unzips, under Wine on a private X display with a
# window manager (the window is an X11 window there, so xdotool and import work as on Linux):
#   1. standalone in German with a photo: the layout matches the Linux window's, Sharpen runs
#      to 100 %, the English flag switches the language;
#   2. integrated mode: Sharpen, then the apply button writes the PNG and ends with status 0;
#      its pixels equal the Linux command line's within one level;
#   3. a Win32 host window passes its child's handle: the window is owned by the host's
#      top-level window;
#   4. without the model, Sharpen shows the missing-model box.
# A tiny x4 model keeps the runs short. Screenshots go to SHOTS.
#   window_under_wine.sh WINE64 FOLDER OWNER_HOST SHOTS PREFIX [LINUX_CLI]
# PREFIX is this test's own Wine prefix (kept between runs); LINUX_CLI's folder holds the Linux
# window, which gives the reference screenshot.
set -euo pipefail
wine64=${1:?usage: window_under_wine.sh WINE64 FOLDER OWNER_HOST SHOTS PREFIX [LINUX_CLI]}
folder=$2
owner_host=$3
shots=$4
export WINEPREFIX=$5
linux_cli=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
shot_tool="/usr/bin/python3 $here/window_shots.py"
wineserver=$(dirname "$wine64")/wineserver
photo_source=/usr/lib/python3/dist-packages/skimage/data/chelsea.png
model_source=$here/../engine/models/x4_nearest.onnx
model_name=realesr-general-x4v3.onnx
screen=1600x1000x24

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
rm -rf "$shots"
mkdir -p "$shots" "$WINEPREFIX"
fail() { echo "window_under_wine: $*" >&2; exit 1; }
cp "$photo_source" "$work/photo.png"

# The private display and its window manager.
exec 7>"$work/display"
Xvfb -displayfd 7 -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 7>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The prefix is made once; its server runs on this display for this test only.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  timeout 300 "$wine64" wineboot -i </dev/null >/dev/null 2>&1 || fail "the Wine prefix was not made"
fi
timeout 120 "$wine64" wineboot </dev/null >/dev/null 2>&1 || true
appdata_win=$(timeout 60 "$wine64" cmd /c echo %APPDATA% </dev/null 2>/dev/null | tr -d '\r')
appdata=$(timeout 60 "$wine64" winepath -u "$appdata_win" 2>/dev/null | tr -d '\r')
[ -n "$appdata" ] || fail "no APPDATA in the Wine prefix"
model_dir="$appdata/VELQUORA/AI-Bibliothek"
win() { printf 'Z:%s' "$1"; }

# Waits for a visible window whose name matches, up to SECONDS; prints its id.
wait_window() {
  local name=$1 seconds=$2 id
  for _ in $(seq $((seconds * 2))); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | tail -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.5
  done
  return 1
}
shoot() { import -window root "$shots/$1.png" 2>/dev/null; }
# Clicks the button in COLOUR inside the sidebar; retries while it is not found or disabled.
click_button() {
  local colour=$1 what=$2 seconds=${3:-30} found
  for _ in $(seq "$seconds"); do
    import -window root "$work/now.png" 2>/dev/null || true
    found=$($shot_tool button "$work/now.png" "$colour" 0 330 2>/dev/null || true)
    if [ "${found##* }" = enabled ]; then
      read -r x y _ <<<"$found"
      xdotool mousemove "$x" "$y" click 1
      return 0
    fi
    sleep 1
  done
  cp "$work/now.png" "$shots/missing_$what.png" 2>/dev/null || true
  fail "the $what button did not appear enabled within $seconds s"
}
wait_progress_done() {
  local percent=0
  for _ in $(seq 120); do
    import -window root "$work/now.png" 2>/dev/null || true
    percent=$($shot_tool progress "$work/now.png" 2>/dev/null || echo 0)
    [ "$percent" -ge 100 ] && return 0
    sleep 1
  done
  cp "$work/now.png" "$shots/progress_stuck.png"
  fail "the progress bar stopped at $percent %"
}
settle() { sleep "${1:-3}"; }
stop_program() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }
sharpen_colour='#1d9b67'
apply_colour='#6c5ce7'

install_model() { mkdir -p "$model_dir"; cp "$model_source" "$model_dir/$model_name"; }
install_model
# Each scenario starts from the same settings: no remembered language or folder.
reset_settings() { rm -rf "$appdata/mresreg"; }

# 1. Standalone, German, a photo: layout, sharpening, the language flag.
reset_settings
"$wine64" "$folder/sharpener.exe" --language DE --input "$(win "$work/photo.png")" >"$work/standalone.log" 2>&1 &
program=$!
wait_window "KI-Sch.*rfen" 120 >/dev/null || { shoot standalone_timeout; fail "the German window did not appear"; }
settle 4
shoot windows_de_start
click_button "$sharpen_colour" sharpen 60
wait_progress_done
settle 2
shoot windows_de_sharpened
# The flags sit left of the help button (72 pixels wide), 44 pixels each, in the order
# DE EN ES FR IT; the English one is the fourth from the right.
read -r help_x help_y _ <<<"$($shot_tool button "$shots/windows_de_sharpened.png" '#54b948' 1000 1600)" ||
  fail "no help button in the header"
xdotool mousemove $((help_x - 36 - 8 - 3 * 44 - 22)) "$help_y" click 1
wait_window "AI Sharpen" 20 >/dev/null || { shoot language_not_switched; fail "the English flag did not switch the language"; }
settle 2
shoot windows_en_sharpened
stop_program "$program"

# The Linux window beside it, in the same screen, for the layout comparison.
if [ -n "$linux_cli" ] && [ -x "$(dirname "$linux_cli")/sharpener" ]; then
  mkdir -p "$work/linux-appdata/VELQUORA/AI-Bibliothek"
  cp "$model_source" "$work/linux-appdata/VELQUORA/AI-Bibliothek/$model_name"
  APPDATA=$work/linux-appdata HOME=$work QT_QPA_PLATFORM=xcb "$(dirname "$linux_cli")/sharpener" \
    --language DE --input "$work/photo.png" >"$work/linux.log" 2>&1 &
  linux_program=$!
  wait_window "KI-Sch.*rfen" 60 >/dev/null || fail "the Linux window did not appear"
  settle 4
  shoot linux_de_start
  click_button "$sharpen_colour" sharpen-linux 60
  wait_progress_done
  settle 2
  shoot linux_de_sharpened
  stop_program "$linux_program"
  $shot_tool layout "$shots/windows_de_start.png" "$shots/linux_de_start.png" ||
    fail "the Windows window's layout differs from the Linux window's"
fi

# 2. Integrated mode: sharpen, apply, the PNG and the exit status.
reset_settings
"$wine64" "$folder/sharpener.exe" --integrated --language EN --input "$(win "$work/photo.png")" \
  --output "$(win "$work/result.png")" >"$work/integrated.log" 2>&1 &
program=$!
wait_window "Sharpen" 120 >/dev/null || { shoot integrated_timeout; fail "the integrated window did not appear"; }
settle 4
click_button "$sharpen_colour" sharpen 60
wait_progress_done
shoot windows_integrated_sharpened
click_button "$apply_colour" apply 30
status=0
for _ in $(seq 60); do kill -0 "$program" 2>/dev/null || break; sleep 0.5; done
if kill -0 "$program" 2>/dev/null; then shoot integrated_no_exit; stop_program "$program"; fail "the program did not end after apply"; fi
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "integrated mode ended with status $status"
[ -s "$work/result.png" ] || fail "result.png was not written"
if [ -n "$linux_cli" ]; then
  "$linux_cli" --model "$model_source" --strength 80 --input "$work/photo.png" \
    --output "$work/linux.png" >/dev/null 2>&1 || fail "the Linux command line failed"
  $shot_tool pixels "$work/result.png" "$work/linux.png" || fail "the Windows window's result differs from Linux"
fi

# 3. Owned by the host's top-level window.
reset_settings
owned=$(timeout 180 "$wine64" "$owner_host" 90 "$(win "$folder/sharpener.exe")" --integrated --language EN \
  --input "$(win "$work/photo.png")" 2>/dev/null | tr -d '\r' || true)
echo "$owned"
case "$owned" in *"owned "*) ;; *) fail "the window was not owned by the host window" ;; esac
case "$owned" in *"not owned"*) fail "the window was not owned by the host window" ;; esac

# 4. Without the model, Sharpen names the file it expects.
rm -f "$model_dir/$model_name"
reset_settings
"$wine64" "$folder/sharpener.exe" --language EN --input "$(win "$work/photo.png")" >"$work/nomodel.log" 2>&1 &
program=$!
wait_window "Sharpen" 120 >/dev/null || fail "the window without model did not appear"
settle 4
click_button "$sharpen_colour" sharpen 60
wait_window "AI model missing" 30 >/dev/null || { shoot no_model_box_missing; fail "no missing-model box"; }
settle 1
shoot windows_model_missing
stop_program "$program"
install_model
echo "window_under_wine: all scenarios passed; screenshots in $shots"
