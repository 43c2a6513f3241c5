#!/usr/bin/env bash
# The Windows sharpener-cli under Wine never replaces a source photo, whatever spelling of its
# name the target takes: another letter case (Wine looks names up without case, as a FAT memory
# card does), a trailing dot or space, a short 8.3 name, a folder named with a trailing dot, or a
# hard link. Device names (NUL.png) are refused by name. Each case runs the real program and
# compares the source's checksum before and after.
set -euo pipefail
wine64=${1:?usage: cli_originals_under_wine.sh WINE64 CLI_EXE MODEL}
cli=$2
model=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$1"; }
failures=0

# expect NAME STATUS TEXT -- ARGUMENTS: runs the program, checks its exit status, a text it must
# print, and that none of the three source photos changed; results written beside them go.
expect() {
  local name=$1 status=$2 text=$3; shift 4
  local before after output code=0
  before=$(cd "$work/src" && sha1sum IMG_0001.JPG src.png "a long photo name.png")
  output=$("$wine64" "$cli" --model "$(win "$model")" "$@" 2>&1) || code=$?
  after=$(cd "$work/src" && sha1sum IMG_0001.JPG src.png "a long photo name.png")
  find "$work/src" -type f ! -name IMG_0001.JPG ! -name src.png ! -name "a long photo name.png" -delete
  if [ "$code" != "$status" ] || [[ "$output" != *"$text"* ]] || [ "$before" != "$after" ]; then
    echo "FAILED: $name (status $code, expected $status; sources unchanged: $([ "$before" = "$after" ] && echo yes || echo NO))" >&2
    echo "$output" >&2
    failures=$((failures + 1))
  else
    echo "ok: $name (status $code)"
  fi
}

mkdir -p "$work/src" "$work/out"
cp /usr/lib/python3/dist-packages/skimage/data/astronaut.png "$work/astronaut.png"
# Small photos keep the runs short: the first 64 x 48 pixels of a real one.
/usr/bin/python3 - "$work/astronaut.png" "$work/src" <<'PY'
import sys
from PIL import Image
photo = Image.open(sys.argv[1]).convert("RGB").crop((0, 0, 64, 48))
photo.save(f"{sys.argv[2]}/IMG_0001.JPG", quality=90)
photo.save(f"{sys.argv[2]}/src.png")
photo.save(f"{sys.argv[2]}/a long photo name.png")
PY
src=$(win "$work/src")

expect "another letter case (a FAT card)" 1 "would overwrite a source photo" -- \
  "$src" --output-dir "$src" --format jpg
expect "trailing dot" 1 "would overwrite a source photo" -- \
  --input "$src\\src.png" --output "$src\\src.png."
expect "trailing space" 1 "would overwrite a source photo" -- \
  --input "$src\\src.png" --output "$src\\src.png "
expect "output folder named with a trailing dot" 1 "would overwrite a source photo" -- \
  "$src" --output-dir "$src." --format png
ln "$work/src/src.png" "$work/out/src.png"
expect "hard link to the source in the output folder" 1 "would overwrite a source photo" -- \
  "$src\\src.png" --output-dir "$(win "$work/out")"
rm "$work/out/src.png"
expect "device name" 2 "keeps this name for a device" -- \
  --input "$src\\src.png" --output "$(win "$work/out")\\NUL.png"
# cmd's own spelling of the short name; a batch file keeps the quotes as written.
printf '@for %%%%I in ("%s\\a long photo name.png") do @echo %%%%~sI\r\n' "$src" >"$work/short.bat"
short=$("$wine64" cmd /c "$(win "$work/short.bat")" 2>/dev/null | tr -d '\r')
if [ -n "$short" ] && [ "$short" != "$src\\a long photo name.png" ]; then
  expect "short 8.3 name ($short)" 1 "would overwrite a source photo" -- \
    --input "$src\\a long photo name.png" --output "$short"
else
  echo "skipped: short 8.3 name (cmd gave none: '$short')"
fi

[ "$failures" = 0 ] || { echo "cli_originals_under_wine: $failures case(s) failed" >&2; exit 1; }
