#!/usr/bin/env bash
# Installs what is missing, builds the editor and opens it.
#   scripts/run-editor.sh         the editor, talking to a Quenvar plugged into this machine
#   scripts/run-editor.sh demo    the same editor with a simulated adaptor, to try it without one
set -euo pipefail
cd "$(dirname "$0")/.."

program=quenvar-editor
if [ "${1:-}" = "demo" ]; then
  program=quenvar-editor-demo
fi

scripts/install-deps.sh
source scripts/ccache-env.sh
cmake --preset dev "${compiler_launcher[@]}" >/dev/null
cmake --build --preset dev --target "$program"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run-editor: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "run-editor: the editor was built as build/dev/src/ui/$program; start it from a desktop session." >&2
  exit 1
fi
exec "build/dev/src/ui/$program"
