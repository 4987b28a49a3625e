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

# shellcheck source=../x11-session.sh
. "$here/../x11-session.sh"
x11_session atspi "$@"

export LANGUAGE="$lang"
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
