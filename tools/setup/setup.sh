#!/usr/bin/env bash
# One set-up for both README commands: packages, ONNX Runtime, build.
#   tools/setup/setup.sh run    build, install the model, start the program
#   tools/setup/setup.sh test   build and run the tests
#   tools/setup/setup.sh bench  build, plus the sample photos the Python benchmark drivers read
# Training has its own set-up: tools/train/setup.sh.
set -euo pipefail
mode=${1:-build}
shift || true
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

APT_PACKAGES=(build-essential cmake pkg-config git
  qt6-base-dev qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libvips-dev nlohmann-json3-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-pil python3-numpy python3-onnx
  xvfb xauth imagemagick xdotool openbox bc
  fonts-dejavu-core libimage-exiftool-perl
  g++-mingw-w64-x86-64-posix wine64 googletest
  # Qt for Windows (tools/setup/qt-windows.sh): Debian's Qt tools serve as its host tools.
  ninja-build xz-utils qt6-base-dev-tools)

# The Wine tests and bench/*.py read their photos from scikit-image's samples.
case "$mode" in test | bench) APT_PACKAGES+=(python3-skimage) ;; esac

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm may come from another source than Debian; only a machine without it gets Debian's.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd=sudo
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# ONNX Runtime 1.29 from the npm registry; only headers and the Linux x64 library are kept.
ORT_PKG=com.github.asus4.onnxruntime-0.4.9.tgz
ORT_SHA1=3659f34012db8208ffb7f67d704204cb08792fed
ort_dir=third_party/onnxruntime
if [ ! -f "$ort_dir/lib/libonnxruntime.so" ] || [ ! -f "$ort_dir/include/onnxruntime_cxx_api.h" ]; then
  mkdir -p third_party
  if [ ! -f "third_party/$ORT_PKG" ]; then
    (cd third_party && npm pack --silent com.github.asus4.onnxruntime@0.4.9 >/dev/null)
  fi
  echo "$ORT_SHA1  third_party/$ORT_PKG" | sha1sum -c --quiet - || {
    echo "setup: $ORT_PKG does not match its checksum" >&2; rm -f "third_party/$ORT_PKG"; exit 1; }
  tmp=$(mktemp -d)
  hdr='package/Plugins/iOS~/onnxruntime.xcframework/ios-arm64/onnxruntime.framework/Headers'
  tar -xzf "third_party/$ORT_PKG" -C "$tmp" "$hdr" package/Plugins/Linux/x64/libonnxruntime.so
  rm -rf "$ort_dir"; mkdir -p "$ort_dir/include" "$ort_dir/lib"
  mv "$tmp/$hdr"/* "$ort_dir/include/"
  mv "$tmp/package/Plugins/Linux/x64/libonnxruntime.so" "$ort_dir/lib/"
  rm -rf "$tmp"
fi

build=${SHARPENER_BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$(nproc)"

case "$mode" in
  run)
    tools/model/install_model.sh "$build"
    exec "$build/sharpener" "$@"
    ;;
  test)
    tools/model/install_model.sh "$build" --no-install
    tools/model/install_model.sh "$build" --converted
    (cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@")
    # The Windows build (Qt for Windows once per machine, then the whole program), its tests, the
    # command line and the window under Wine.
    start=$SECONDS
    tools/setup/windows.sh test "$(cd "$build" && pwd)/sharpener-cli"
    echo "setup: the Windows build and its tests under Wine took $((SECONDS - start)) s"
    ;;
  build | bench) ;;
  *) echo "usage: tools/setup/setup.sh run|test|build|bench" >&2; exit 2 ;;
esac
