#!/usr/bin/env bash
# The Windows build, in two stages, each run under wine64:
# 1. the standard-library core (profile, editing, adaptor with the Windows HID backend),
#    quenvar-cli and their tests (the `mingw` preset), the programs linked self-contained; the
#    tests run without a display: the Windows device calls against a link-time stand-in and
#    against wine's own virtual HID devices, quenvar-cli.exe started as a shell would;
# 2. Qt for Windows (scripts/build-qt-mingw.sh, cached outside the clone after its first build),
#    then quenvar-editor.exe, quenvar-editor-demo.exe and quenvar-cli.exe on it with their DLLs
#    (the `mingw-ui` preset), started under wine on a virtual X display
#    (tests/windows/programs-under-wine.sh): screenshots in build/mingw-ui/screenshots; then the
#    window tests (test_ui.exe) under wine on Qt's Windows platform, on a display of their own
#    with a window manager (tests/windows/ui-tests-under-wine.sh).
# Installs mingw-w64, wine64 and the rest when they are missing. Succeeds only when every step
# ran and passed: a wine that cannot start is a failure, never a skip.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bounds, in seconds: creating the wine prefix, and the whole test run (each test program has
# its own ctest time-out as well).
readonly kWinePrefixTimeout=120
readonly kTestRunTimeout=600

readonly build_dir=build/mingw
readonly wine64=/usr/lib/wine/wine64

readonly ui_build_dir=build/mingw-ui

scripts/install-deps.sh cross
start=$(date +%s)
source scripts/ccache-env.sh
cmake --preset mingw "${compiler_launcher[@]}"
cmake --build --preset mingw
built=$(date +%s)
echo "cross-build: built in $((built - start)) s"

# Console programs only: no display, no wine messages, a prefix of our own inside the build folder.
export WINEPREFIX="$PWD/$build_dir/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts
unset DISPLAY WAYLAND_DISPLAY

cannot_run() {
  echo "cross-build: FAILED: the Windows tests cannot run here: $1" >&2
  exit 1
}

if [ ! -x "$wine64" ]; then
  cannot_run "$wine64 is missing (Debian package wine64)"
fi
if ! timeout "$kWinePrefixTimeout" "$wine64" wineboot --init >/dev/null 2>&1; then
  cannot_run "wine64 could not create its prefix in $WINEPREFIX"
fi

# Each test program gets a wine session of its own. Measured here: in the session that wineboot
# leaves running, wine's HID devices were gone for the programs ctest ran after test_adaptor;
# with a fresh session per program they are listed every time (about 2.7 s per program).
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true

# The wine server of this prefix outlives the programs by a few seconds; end it with the run.
stop_wineserver() { /usr/lib/wine/wineserver -k 2>/dev/null || true; }
trap stop_wineserver EXIT

timeout "$kTestRunTimeout" ctest --preset mingw
tested=$(date +%s)
echo "cross-build: tests under wine64 took $((tested - built)) s"
stop_wineserver

# Stage 2: Qt, then the window programs on it. Only the programs are built. Qt for Windows here
# is qtbase alone, without printing (Qt Svg's source cannot be fetched from this machine's
# mirror), so the mingw-ui preset builds the editor without its controller picture, key tester
# and cheat sheet; the rest of the window needs only the modules checked here.
readonly ui_qt_modules=(Core Gui Widgets)
held=$(scripts/build-qt-mingw.sh --modules)
for module in "${ui_qt_modules[@]}"; do
  grep -x "$module" <<<"$held" >/dev/null ||
    cannot_run "the window programs need Qt6$module, which scripts/build-qt-mingw.sh does not build"
done
qt_prefix=$(scripts/build-qt-mingw.sh)
qt_built=$(date +%s)
echo "cross-build: Qt for Windows ready in $((qt_built - tested)) s ($qt_prefix)"
cmake --preset mingw-ui "${compiler_launcher[@]}" \
  --toolchain "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" >/dev/null
cmake --build --preset mingw-ui --target quenvar-editor quenvar-editor-demo quenvar-cli test_ui
ui_built=$(date +%s)
echo "cross-build: the Windows programs and their window tests built in $((ui_built - qt_built)) s"

export WINEPREFIX="$PWD/$ui_build_dir/wineprefix"
if ! timeout "$kWinePrefixTimeout" "$wine64" wineboot --init >/dev/null 2>&1; then
  cannot_run "wine64 could not create its prefix in $WINEPREFIX"
fi
# The session wineboot leaves has no display; the programs start one of their own on Xvfb's.
stop_wineserver
/usr/lib/wine/wineserver -w 2>/dev/null || true
xvfb-run -a -s "-screen 0 1280x900x24" \
  tests/windows/programs-under-wine.sh "$ui_build_dir/bin" "$ui_build_dir/screenshots"
ui_ran=$(date +%s)
echo "cross-build: the Windows programs ran under wine in $((ui_ran - ui_built)) s"
stop_wineserver
/usr/lib/wine/wineserver -w 2>/dev/null || true
tests/windows/ui-tests-under-wine.sh "$ui_build_dir"
echo "cross-build: the window tests ran under wine in $(($(date +%s) - ui_ran)) s"
