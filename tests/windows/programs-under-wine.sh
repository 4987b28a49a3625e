#!/usr/bin/env bash
# The Windows programs of a mingw-ui build under wine64 on a virtual X display:
# quenvar-editor-demo in Japanese and in English, and quenvar-editor without an adaptor. Each
# must open its main window and still be running a few seconds later; a crash fails at once
# (wine's debugger is set not to wait for anyone), and so does a window that never comes. A
# screenshot of each window is kept in OUT_DIR (demo-ja.png, demo-en.png, editor.png).
#   tests/windows/programs-under-wine.sh BIN_DIR OUT_DIR
# Run inside an X server (xvfb-run); WINEPREFIX names the prefix to use.
set -euo pipefail
readonly bin_dir=$1 out_dir=$2
readonly wine64=/usr/lib/wine/wine64
# Bounds, in seconds: the window's coming (wine's first start in a prefix takes longest), and
# how long it must then stay up.
readonly kWindowTimeout=60
readonly kStayUp=3

mkdir -p "$out_dir"
fail() { echo "programs-under-wine: FAILED: $*" >&2; exit 1; }

# No crash dialog and no debugger that waits: an unhandled exception ends the program at once.
source "$(dirname "$0")/wine-crash-ends.sh"
wine_crash_ends

# run NAME TITLE_PATTERN PROGRAM ARGS...: starts it, waits for a window whose title matches,
# checks it stays up, takes the screenshot and ends it.
run() {
  local name=$1 title=$2
  shift 2
  local log="$out_dir/$name.log"
  "$wine64" "$@" >"$log" 2>&1 &
  local pid=$!
  local window="" waited=0
  while [ -z "$window" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || true
      fail "$name ended before its window came; its output:$(printf '\n'; cat "$log")"
    fi
    [ "$waited" -lt "$kWindowTimeout" ] || { kill "$pid"; fail "$name: no window titled '$title' within ${kWindowTimeout} s"; }
    window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1 || true)
    [ -n "$window" ] || { sleep 1; waited=$((waited + 1)); }
  done
  sleep "$kStayUp"
  kill -0 "$pid" 2>/dev/null || fail "$name went away after its window came; its output:$(printf '\n'; cat "$log")"
  import -window "$window" "$out_dir/$name.png"
  echo "programs-under-wine: $name: window '$(xdotool getwindowname "$window")' after ${waited} s, screenshot $out_dir/$name.png"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

run demo-ja 'Quenvar' "$bin_dir/quenvar-editor-demo.exe" --lang ja
run demo-en 'Quenvar' "$bin_dir/quenvar-editor-demo.exe" --lang en
run editor 'Quenvar' "$bin_dir/quenvar-editor.exe" --lang en
