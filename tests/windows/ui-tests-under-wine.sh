#!/usr/bin/env bash
# The window tests of a mingw-ui build under wine64: test_ui.exe and its runs at other scales
# and screens (the ctest label `ui`), on Qt's Windows platform through wine's X11 driver. They
# get an X display of their own (Xvfb, the first free one, large enough for the whole window)
# with openbox as its window manager: without one, wine waits 2 s for the manager at every
# window that is hidden (measured: 2.05 s a test instead of 0.05 s). A crash fails the run at
# once (tests/windows/wine-crash-ends.sh).
#   tests/windows/ui-tests-under-wine.sh BUILD_DIR
# WINEPREFIX names a prefix that wineboot has made; no wine server of it may be running.
set -euo pipefail
readonly build_dir=$1
# Bounds, in seconds: the X server's start, and the whole run.
readonly kDisplayTimeout=30
readonly kRunTimeout=600

fail() { echo "ui-tests-under-wine: FAILED: $*" >&2; exit 1; }
for tool in Xvfb openbox ctest; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

work=$(mktemp -d)
pids=()
end_session() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap end_session EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq $((kDisplayTimeout * 10))); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display within ${kDisplayTimeout} s: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
openbox --sm-disable 2>"$work/openbox.log" &
pids+=($!)

source "$(dirname "$0")/wine-crash-ends.sh"
wine_crash_ends
# The registry writes leave a wine server without the display; the tests start their own.
/usr/lib/wine/wineserver -k 2>/dev/null || true
/usr/lib/wine/wineserver -w 2>/dev/null || true

timeout "$kRunTimeout" ctest --test-dir "$build_dir" -L ui --output-on-failure
