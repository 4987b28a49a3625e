#!/usr/bin/env bash
# Builds the standard-library core (profile, editing, adaptor with the Windows HID backend) and
# its tests for 64-bit Windows with mingw-w64, so that the Windows branches are compiled, then
# runs those test programs under wine64 without a display: the Windows device calls against a
# link-time stand-in, and against wine's own virtual HID devices. Installs mingw-w64 and wine64 when they are missing. Succeeds only
# when every Windows test ran and passed: a wine that cannot start is a failure, never a skip.
set -euo pipefail
cd "$(dirname "$0")/.."

# Bounds, in seconds: creating the wine prefix, and the whole test run (each test program has
# its own ctest time-out as well).
readonly kWinePrefixTimeout=120
readonly kTestRunTimeout=600

readonly build_dir=build/mingw
readonly wine64=/usr/lib/wine/wine64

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

status=0
timeout "$kTestRunTimeout" ctest --preset mingw || status=$?
echo "cross-build: tests under wine64 took $(($(date +%s) - built)) s"
exit "$status"
