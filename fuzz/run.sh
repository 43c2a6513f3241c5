#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ and runs each one, in one process at low priority, on seeds made in a fresh
# temporary folder. New inputs and any crash land in that folder, whose path is printed.
#   fuzz/run.sh [SECONDS_EACH] [language_file|image_file|bmp ...]     default: 600, all three
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-600}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(language_file image_file bmp)
build=${FUZZ_BUILD_DIR:-build-fuzz}

command -v clang++ >/dev/null || { echo "fuzz: needs clang (apt-get install clang)" >&2; exit 1; }
[ -f third_party/onnxruntime/include/onnxruntime_cxx_api.h ] || tools/setup/setup.sh build

flags="-g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHARPENER_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "${targets[@]}"

work=$(mktemp -d "${TMPDIR:-/tmp}/sharpener-fuzz-XXXXXX")
echo "fuzz: working folder $work"
mkdir -p "$work/seeds-language_file" "$work/seeds-image_file" "$work/seeds-bmp"
cp data/languages.json "$work/seeds-language_file/"
printf '{"languages": {"DE": {"n": 1e400, "s": "\\ud800", "l": [1, {"a": null}]}}}' >"$work/seeds-language_file/odd.json"
/usr/bin/python3 fuzz/make_image_seeds.py "$work/seeds-image_file"
cp data/*.png tests/editor/fixtures/palette.gif "$work/seeds-image_file/"
cp tests/engine/fixtures/*.bmp "$work/seeds-image_file/"*.bmp "$work/seeds-bmp/"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
status=0
for h in "${harnesses[@]}"; do
  mkdir -p "$work/corpus-$h" "$work/artifacts-$h"
  # libvips is not instrumented, so its seeds would look alike and be dropped; keep them all.
  extra=(-keep_seed=1)
  [ "$h" = language_file ] && extra=(-dict=fuzz/json.dict)
  echo "fuzz: $h for $seconds s"
  set +e
  nice -n 10 "$build/fuzz_$h" "${extra[@]}" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=3072 \
    -max_len=262144 -print_final_stats=1 -artifact_prefix="$work/artifacts-$h/" \
    "$work/corpus-$h" "$work/seeds-$h" >"$work/$h.log" 2>&1
  rc=$?
  set -e
  grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::|SUMMARY|==[0-9]+==ERROR)' "$work/$h.log" || true
  echo "fuzz: $h exit status $rc, artifacts: $(ls "$work/artifacts-$h" | wc -l)"
  [ "$rc" -eq 0 ] || status=1
done
exit $status
