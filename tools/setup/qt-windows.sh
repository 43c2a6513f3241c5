#!/usr/bin/env bash
# Qt 6.4.2 for Windows x64, built once per machine from Debian's qt6-base source package with
# the mingw-w64 cross compilers, into a cache folder outside the clone:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/sharpener/qt-6.4.2-win64-<hash of the configure line>
# The hash covers everything that shapes the build, so a changed line builds a new folder and
# an old one is never half-reused. A finished build carries the stamp file `done`; an
# interrupted one resumes, and a folder whose configure step never finished is built afresh.
#   tools/setup/qt-windows.sh          build if needed, print the install prefix on stdout
#   tools/setup/qt-windows.sh prefix   print the prefix only (no build)
# SHARPENER_QT_WIN_CACHE overrides the cache root; SHARPENER_QT_WIN_MINUTES (70) caps one run
# of the build. Progress goes to stderr, the compilers' output to <folder>/build.log.
set -euo pipefail
mode=${1:-build}

QT_VERSION=6.4.2
ORIG=qt6-base_${QT_VERSION}+dfsg.orig.tar.xz
ORIG_SHA256=4f14b89a9463a540fd84a6718b8519a2297119b454ef547721015a9e9019ae9e
triple=x86_64-w64-mingw32

# Trimmed to what the window loads: Core, Gui, Widgets and their plugins. OpenGL stays on because
# the Windows platform plugin of 6.4.2 does not compile without it; tablet events are off because
# Debian's source lacks wintab.h. With Direct2D off, 6.4.2's Gui leaves out the DirectWrite 3
# font database that the platform plugin still calls, so that goes too (GDI's serves).
CONFIGURE=(
  -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF -DFEATURE_vulkan=OFF -DFEATURE_sql_sqlite=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_opengl=ON -DFEATURE_opengl_desktop=ON
)

# The cross toolchain Qt is configured with; it is part of the hash. It is kept apart from the
# project's cmake/mingw-w64-x86_64.cmake on purpose: a change there (test emulator, static
# programs) must not throw away an hour of Qt's build.
TOOLCHAIN="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_SHARED_LINKER_FLAGS_INIT \"-static-libgcc -static-libstdc++\")
"

key=$(printf '%s\n' "$ORIG_SHA256" "${CONFIGURE[@]}" "$TOOLCHAIN" | sha256sum | cut -c1-12)
cache_root=${SHARPENER_QT_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/sharpener}
dir=$cache_root/qt-${QT_VERSION}-win64-$key
prefix=$dir/install

if [ "$mode" = prefix ]; then echo "$prefix"; exit 0; fi
if [ -f "$dir/done" ] && [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "$prefix"; exit 0
fi

log=$dir/build.log
fail() {
  echo "qt-windows: $*" >&2
  [ -f "$log" ] && { echo "qt-windows: the last lines of $log:" >&2; tail -n 30 "$log" >&2; }
  exit 1
}
for tool in ${triple}-g++-posix ${triple}-windres cmake ninja apt-get xz; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup/setup.sh installs it)"
done
[ -x /usr/lib/qt6/libexec/moc ] || fail "Debian's host Qt (qt6-base-dev-tools) is missing"

# The archive URL the system's own apt sources use for bookworm's main suite.
debian_url() {
  local url
  url=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' |
    grep -v -e security -e updates | grep '/debian/*$' | head -n1 || true)
  [ -n "$url" ] || url=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list |
    awk '{for (i = 2; i <= NF; i++) if ($i ~ /^https?:/) {print $i; exit}}' |
    grep '/debian/*$' | head -n1 || true)
  echo "${url:-http://deb.debian.org/debian}"
}

# The source tarball, through a private source list: the system's apt configuration stays as is.
fetch_source() {
  local dl=$cache_root/download
  [ -f "$dl/$ORIG" ] && echo "$ORIG_SHA256  $dl/$ORIG" | sha256sum -c --quiet - 2>/dev/null && return
  rm -rf "$dl"; mkdir -p "$dl/lists/partial" "$dl/cache/archives/partial" "$dl/src"
  chmod -R a+rwx "$dl"  # apt downloads as its sandbox user
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_url) bookworm main" \
    >"$dl/sources.list"
  local opts=(-o "Dir::Etc::SourceList=$dl/sources.list" -o Dir::Etc::SourceParts=/dev/null
    -o "Dir::State::Lists=$dl/lists" -o "Dir::Cache=$dl/cache" -o Dir::Cache::pkgcache=
    -o Dir::Cache::srcpkgcache=)
  echo "qt-windows: fetching the qt6-base source package" >&2
  apt-get "${opts[@]}" -qq update >>"$log" 2>&1 || fail "apt-get update of the source list failed"
  (cd "$dl/src" && apt-get "${opts[@]}" -qq source --download-only qt6-base) >>"$log" 2>&1 ||
    fail "apt-get source qt6-base failed"
  mv "$dl/src/$ORIG" "$dl/$ORIG" || fail "$ORIG was not in the source package"
  echo "$ORIG_SHA256  $dl/$ORIG" | sha256sum -c --quiet - ||
    fail "$ORIG does not match its checksum"
  rm -rf "$dl/src" "$dl/lists" "$dl/cache"
}

# Another run building the same folder waits for it instead of racing it.
mkdir -p "$cache_root"
exec 9>"$cache_root/qt-${QT_VERSION}-win64-$key.lock"
flock 9
if [ -f "$dir/done" ]; then echo "$prefix"; exit 0; fi

start=$SECONDS
if [ -f "$dir/configured" ] && [ -f "$dir/build/build.ninja" ]; then
  # A configured build that was interrupted: the hash in the folder's name vouches for its
  # configure line, so Ninja goes on where it stopped.
  echo "qt-windows: resuming the build of Qt $QT_VERSION for Windows in $dir" >&2
else
  # Anything else without a stamp is the remains of an interrupted start; begin afresh.
  rm -rf "$dir"; mkdir -p "$dir"
  : >"$log"
  fetch_source
  echo "qt-windows: building Qt $QT_VERSION for Windows into $dir (the first time takes about an hour)" >&2
  tar -xJf "$cache_root/download/$ORIG" -C "$dir" || fail "unpacking $ORIG failed"
  src=$(echo "$dir"/qtbase-*)
  [ -f "$src/CMakeLists.txt" ] || fail "no qtbase source in $ORIG"
  printf '%s' "$TOOLCHAIN" >"$dir/toolchain.cmake"
  cmake -S "$src" -B "$dir/build" "${CONFIGURE[@]}" -DCMAKE_TOOLCHAIN_FILE="$dir/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >>"$log" 2>&1 || fail "configuring Qt failed"
  touch "$dir/configured"
fi
# A build that cannot finish in time ends with a clear message instead of holding the test run;
# the next run resumes it.
minutes=${SHARPENER_QT_WIN_MINUTES:-70}
timeout "${minutes}m" ninja -C "$dir/build" >>"$log" 2>&1 || {
  status=$?
  [ "$status" -eq 124 ] && fail "Qt's build did not finish within $minutes minutes; the next run resumes it"
  fail "building Qt failed"
}
cmake --install "$dir/build" --strip >>"$log" 2>&1 || fail "installing Qt failed"
rm -rf "$dir"/qtbase-* "$dir/build"
echo "qt-windows: built in $((SECONDS - start)) s" >&2
touch "$dir/done"
echo "$prefix"
