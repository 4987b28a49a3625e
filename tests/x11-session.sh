# Sourced by the tests that run the demo at a desktop of their own (tests/atspi, tests/desktop):
# its own D-Bus session with the accessibility bus, its own X server (Xvfb, the first free
# display) and openbox as the window manager, all ended when the sourcing script exits.
#   x11_session NAME "$@"   at the top of the script, with the script's own arguments
# Re-runs the script inside a new D-Bus session; then sets `work` (a folder removed at exit),
# `pids` (processes ended at exit, the last first; add the ones you start), DISPLAY, and the
# environment the demo runs in (its state and settings under $work). Exits 77 when a tool is
# missing.
x11_session() {
  local name=$1 tool
  shift
  for tool in dbus-run-session Xvfb openbox xdotool /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$name: $tool is missing (scripts/install-deps.sh installs it)" >&2
      exit 77
    fi
  done
  if [ -z "${QUENVAR_X11_SESSION:-}" ]; then
    # A D-Bus session of our own, gone with the script.
    exec env QUENVAR_X11_SESSION=1 dbus-run-session -- "$0" "$@"
  fi

  work="$(mktemp -d)"
  pids=()
  trap x11_session_end EXIT

  # A display number of our own: Xvfb takes the first free one and says which, once it takes
  # clients; a loaded machine may take seconds for it.
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "FAIL  start: Xvfb gave no display within 30 s" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$(cat "$work/display")"

  /usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/bus.log" &
  pids+=($!)
  # The window manager, once a client gets in. Under load openbox has been seen to fail to open
  # the display it was given and end at once; it is started again then.
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
  local wm started=""
  for _ in 1 2 3 4 5; do
    openbox --sm-disable 2>>"$work/openbox.log" &
    wm=$!
    sleep 0.5
    if kill -0 "$wm" 2>/dev/null; then
      started=1
      break
    fi
  done
  if [ -z "$started" ]; then
    echo "FAIL  start: openbox would not run on $DISPLAY" >&2
    cat "$work/openbox.log" "$work/xvfb.log" >&2
    exit 1
  fi
  pids+=($wm)

  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb LANG=C.UTF-8
  export XDG_RUNTIME_DIR="$work/runtime" XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

x11_session_end() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
