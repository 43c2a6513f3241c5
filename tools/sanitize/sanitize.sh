#!/usr/bin/env bash
# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build
# folder so the normal build stays as it is.
#   tools/sanitize/sanitize.sh [ctest options]      e.g. tools/sanitize/sanitize.sh -R test_storage
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${SANITIZE_BUILD_DIR:-build-asan}

# Packages and ONNX Runtime come from the normal set-up.
[ -f third_party/onnxruntime/lib/libonnxruntime.so ] || tools/setup/setup.sh build

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build" -j"${SANITIZE_JOBS:-$(nproc)}"
tools/model/install_model.sh "$build" --no-install
tools/model/install_model.sh "$build" --converted

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_init_order=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/sanitize/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"${SANITIZE_JOBS:-$(nproc)}" "$@"
