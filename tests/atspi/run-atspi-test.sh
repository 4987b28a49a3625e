#!/usr/bin/env bash
# The editor as a screen reader meets it: the demo program on its own X server (Xvfb, with
# openbox as the window manager) and its own D-Bus session with the accessibility bus, driven
# by a small AT-SPI client that listens for events while it presses keys through XTEST.
#   tests/atspi/run-atspi-test.sh DEMO_PROGRAM [LANGUAGE]   LANGUAGE: ja (default) or en
# Exits with the client's status; 77 when a tool it needs is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
demo="$(realpath "$1")"
lang="${2:-ja}"

for tool in dbus-run-session Xvfb openbox xdotool /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "atspi: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 77
  fi
done

if [ -z "${QUENVAR_ATSPI_INNER:-}" ]; then
  # A D-Bus session of our own, gone with this script.
  exec env QUENVAR_ATSPI_INNER=1 dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A display number of our own: Xvfb takes the first free one and says which.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
# Xvfb writes the number once it takes clients; a loaded machine may take seconds for it.
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  echo "FAIL  start: Xvfb gave no display within 30 s" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"

/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.log" &
pids+=($!)
openbox --sm-disable 2>"$work/openbox.log" &
pids+=($!)

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANGUAGE="$lang" LANG=C.UTF-8
export XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
"$demo" --lang "$lang" >"$work/demo.log" 2>&1 &
demo_pid=$!
pids+=($demo_pid)

status=0
/usr/bin/python3 "$here/atspi_client.py" --pid "$demo_pid" --lang "$lang" || status=$?
if [ $status -ne 0 ]; then
  echo "atspi: the demo said:" >&2
  cat "$work/demo.log" >&2
fi
exit $status
