#!/usr/bin/env bash
# Builds Qt 6 for 64-bit Windows (Core, Gui, Widgets, Test and the Windows platform and style
# plugins) from Debian's own qt6-base source package, the same version as the host's Qt, so that
# Debian's host tools (moc, rcc, uic) serve the cross build. The result is cached outside the
# clone and reused by later runs; the last line printed is its path.
#
#   scripts/build-qt-mingw.sh            build once, or say where the cached build is
#   scripts/build-qt-mingw.sh --modules  the Qt modules the build holds, one per line
#   QUENVAR_CACHE_DIR=DIR                where the cache lives (default ~/.cache/quenvar)
#   QUENVAR_JOBS=N                       parallel compile jobs (default: every core)
#
# The source is fetched with apt-get through a sources list of the script's own (a deb-src line
# for bookworm), so the machine's apt set-up is left as it was. Needs the `cross` set of
# scripts/install-deps.sh (mingw-w64) and dpkg-dev, which it installs.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly qt_version=6.4.2
readonly debian_version=6.4.2+dfsg-10
readonly mirror=http://deb.debian.org/debian
readonly cache_dir=${QUENVAR_CACHE_DIR:-$HOME/.cache/quenvar}
readonly prefix=$cache_dir/qt-$qt_version-mingw
readonly jobs=${QUENVAR_JOBS:-$(nproc)}

# What this build holds (qtbase's modules that the options below leave on).
readonly modules=(Core Gui Widgets Test OpenGL OpenGLWidgets)
if [ "${1:-}" = "--modules" ]; then
  printf '%s\n' "${modules[@]}"
  exit 0
fi

say() { echo "build-qt-mingw: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

scripts/install-deps.sh cross >&2

host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
[ "$host_qt" = "$debian_version" ] ||
  fail "the host's qt6-base-dev is '${host_qt:-missing}', the cross build needs $debian_version (its moc, rcc and uic)"

# What the build depends on; a different key means a different build.
configure_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  # Debian's repack drops the wintab headers that tablet events need.
  -DFEATURE_tabletevent=OFF
  # OpenGL stays on: "dynamic" picks the system's OpenGL or none at run time, and Widgets'
  # backing store takes the raster path without it.
  -DFEATURE_opengl_dynamic=ON
  # Modules the editor does not use.
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_zstd=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_glib=OFF
  -DFEATURE_sql_sqlite=OFF
)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$debian_version" "$compiler" "${configure_options[@]}" \
  "$(cat cmake/mingw-w64-common.cmake cmake/mingw-w64-shared.cmake)" | sha256sum | cut -c1-16)

mkdir -p "$cache_dir"
# One build at a time per cache; a second caller waits and then finds the result.
exec 9>"$cache_dir/qt-mingw.lock"
flock 9

if [ -f "$prefix/quenvar-build-key" ] && [ "$(cat "$prefix/quenvar-build-key")" = "$key" ]; then
  say "cached: $prefix (built $(sed -n 's/^built //p' "$prefix/quenvar-build-info" 2>/dev/null))"
  echo "$prefix"
  exit 0
fi

work=$cache_dir/qt-$qt_version-mingw-work
# Installed in place; the key file, written last, marks a finished build.
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/quenvar-toolchain"
trap 'rm -rf "$work"' EXIT
# Qt's own toolchain file (lib/cmake/Qt6/qt.toolchain.cmake) chain-loads the one Qt was built
# with: keep a copy with the build, so the build does not depend on where the clone is.
cp cmake/mingw-w64-common.cmake cmake/mingw-w64-shared.cmake "$prefix/quenvar-toolchain/"

t0=$(date +%s)
# The source package, kept in the cache: a rebuild with other options needs no download.
apt_dir=$cache_dir/apt
downloads=$cache_dir/downloads
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$downloads"
echo "deb-src $mirror bookworm main" >"$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::sourcelist=$apt_dir/sources.list"
  -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o APT::Sandbox::User=root
)
dsc=$downloads/qt6-base_$debian_version.dsc
if [ ! -f "$dsc" ]; then
  say "fetching the source of qt6-base $debian_version from $mirror"
  apt-get -q "${apt_options[@]}" update >&2
  (cd "$downloads" && apt-get -q "${apt_options[@]}" source --download-only "qt6-base=$debian_version" >&2)
fi
# dpkg-source checks the files against the .dsc, which apt checked against the signed index.
dpkg-source --no-check -x "$dsc" "$work/src" >/dev/null
t1=$(date +%s)

say "configuring ($jobs jobs)"
cmake -S "$work/src" -B "$work/build" "${configure_options[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/quenvar-toolchain/mingw-w64-shared.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" >"$work/configure.log" 2>&1 ||
  { tail -40 "$work/configure.log" >&2; fail "configure failed (log above)"; }
t2=$(date +%s)

say "building"
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 ||
  { grep -m20 -B2 -A8 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2; fail "build failed"; }
t3=$(date +%s)
cmake --install "$work/build" >/dev/null
t4=$(date +%s)

# The cross compiler's runtime DLLs beside Qt's, so that one folder has every DLL a program needs.
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
for dll in libgcc_s_seh-1.dll libstdc++-6.dll; do cp "$gcc_dir/$dll" "$prefix/bin/"; done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$prefix/bin/"

size=$(du -sm "$prefix" | cut -f1)
{
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ)"
  echo "source qt6-base $debian_version"
  echo "compiler x86_64-w64-mingw32-g++-posix $compiler"
  echo "jobs $jobs of $(nproc) cores"
  echo "seconds fetch+unpack $((t1 - t0)) configure $((t2 - t1)) build $((t3 - t2)) install $((t4 - t3))"
  echo "installed-mb $size"
} >"$prefix/quenvar-build-info"
echo "$key" >"$prefix/quenvar-build-key"
sed 's/^/build-qt-mingw: /' "$prefix/quenvar-build-info" >&2
echo "$prefix"
