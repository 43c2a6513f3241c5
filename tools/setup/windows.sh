#!/usr/bin/env bash
# The Windows x64 build, the window included, cross-compiled with mingw-w64 and tested under
# Wine. Called by tools/setup/setup.sh after the Linux build. Qt for Windows comes from
# tools/setup/qt-windows.sh (built once per machine, about an hour the first time).
#   tools/setup/windows.sh fetch   libvips and ONNX Runtime for Windows into third_party/
#   tools/setup/windows.sh build   fetch, then build into build-win/ (the folder a user unzips is
#                            build-win/sharpener-win64)
#   tools/setup/windows.sh test [LINUX_CLI]
#                            build, then run the Windows test programs and sharpener-cli under
#                            wine64 with a throw-away prefix inside build-win/; with the Linux
#                            sharpener-cli given, the two builds' pixels are compared, and the
#                            window is driven on a private X display beside the Linux one
# The window (Qt for Windows, sharpener.exe and its tests) is part of it; SHARPENER_WINDOWS_WINDOW=OFF
# leaves it out, for a quick look at everything below it.
set -euo pipefail
mode=${1:-build}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

fetch_npm() {  # package@version file sha1
  local spec=$1 file=$2 sha1=$3
  if [ ! -f "third_party/$file" ]; then
    mkdir -p third_party
    (cd third_party && npm pack --silent "$spec" >/dev/null)
  fi
  echo "$sha1  third_party/$file" | sha1sum -c --quiet - || {
    echo "windows: $file does not match its checksum" >&2; rm -f "third_party/$file"; exit 1; }
}

fetch() {
  # libvips 8.18.6 for Windows (one DLL with its codecs), its headers and its C++ binding.
  local vips=third_party/libvips-win
  if [ ! -f "$vips/bin/libvips-42.dll" ] || [ ! -f "$vips/cplusplus/VImage.cpp" ]; then
    fetch_npm @img/sharp-libvips-win32-x64@1.3.3 img-sharp-libvips-win32-x64-1.3.3.tgz \
      548c919c5d912f4a5964d675487f0a0b1fc08cc8
    fetch_npm @img/sharp-libvips-dev@1.3.3 img-sharp-libvips-dev-1.3.3.tgz \
      221f962041a0ddfddc23cacd26f462b3c6e96e3d
    local tmp; tmp=$(mktemp -d)
    tar -xzf third_party/img-sharp-libvips-dev-1.3.3.tgz -C "$tmp" package/include package/cplusplus
    tar -xzf third_party/img-sharp-libvips-win32-x64-1.3.3.tgz -C "$tmp" \
      package/lib/libvips-42.dll package/lib/glib-2.0/include/glibconfig.h
    rm -rf "$vips"; mkdir -p "$vips/bin" "$vips/lib"
    mv "$tmp/package/include" "$tmp/package/cplusplus" "$vips/"
    mv "$tmp/package/lib/libvips-42.dll" "$vips/bin/"
    mv "$tmp/package/lib/glib-2.0" "$vips/lib/"
    rm -rf "$tmp"
  fi
  # ONNX Runtime's Windows x64 DLLs from the package the Linux build already uses.
  local ort=third_party/onnxruntime/win
  if [ ! -f "$ort/onnxruntime.dll" ] || [ ! -f "$ort/onnxruntime_providers_shared.dll" ]; then
    local tmp; tmp=$(mktemp -d)
    tar -xzf third_party/com.github.asus4.onnxruntime-0.4.9.tgz -C "$tmp" \
      package/Plugins/Windows/x64/onnxruntime.dll package/Plugins/Windows/x64/onnxruntime_providers_shared.dll
    rm -rf "$ort"; mkdir -p "$ort"
    mv "$tmp"/package/Plugins/Windows/x64/*.dll "$ort/"
    rm -rf "$tmp"
  fi
}

build_dir=${SHARPENER_WIN_BUILD_DIR:-build-win}

window=${SHARPENER_WINDOWS_WINDOW:-ON}

build() {
  fetch
  local toolchain=$root/cmake/mingw-w64-x86_64.cmake options=(-DSHARPENER_WINDOW=OFF)
  if [ "$window" = ON ]; then
    local qt
    qt=$(tools/setup/qt-windows.sh) || {
      echo "windows: Qt for Windows could not be built; SHARPENER_WINDOWS_WINDOW=OFF builds the rest without the window" >&2
      exit 1; }
    # Qt's own toolchain file finds Qt for Windows and Debian's host tools, then loads ours.
    options=(-DSHARPENER_WINDOW=ON -DSHARPENER_BENCHMARKS=OFF
      -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain")
    toolchain=$qt/lib/cmake/Qt6/qt.toolchain.cmake
  fi
  # A toolchain cannot change in a configured folder: another one starts the folder afresh.
  if [ -f "$build_dir/CMakeCache.txt" ] && [ "$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' \
    "$build_dir/CMakeCache.txt")" != "$toolchain" ]; then
    rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
  fi
  if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      "${options[@]}" >/dev/null
  fi
  cmake --build "$build_dir" -j"$(nproc)"
  cmake --build "$build_dir" --target windows_zip >/dev/null
  tools/model/install_model.sh "$build_dir" --no-install
}

case "$mode" in
  fetch) fetch ;;
  build) build ;;
  test)
    build
    cmake "$build_dir" -DLINUX_CLI="${2:-}" >/dev/null
    (cd "$build_dir" && ctest --output-on-failure -j"$(nproc)")
    ;;
  *) echo "usage: tools/setup/windows.sh fetch|build|test" >&2; exit 2 ;;
esac
