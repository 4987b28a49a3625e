#!/usr/bin/env bash
# The editor at a desktop: the demo program on its own X server (Xvfb, with openbox as the window
# manager), its own D-Bus session with the accessibility bus (which only says where each control
# is), real files in a folder of its own, and desktop_client.py pressing keys and clicking through
# XTEST (xdotool), dropping a file from a second X client and taking a picture of each new window.
#   tests/desktop/run-desktop-test.sh DEMO HELPER CLI [LANGUAGE [SHOTS]]
#     LANGUAGE: ja (default) or en; SHOTS: the folder the pictures go to (kept)
# Exits with the client's status; 77 when a tool it needs is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
demo="$(realpath "$1")"
helper="$(realpath "$2")"
cli="$(realpath "$3")"
lang="${4:-ja}"
shots="${5:-}"

# shellcheck source=../x11-session.sh
. "$here/../x11-session.sh"
x11_session desktop "$@"

export LANGUAGE="$lang"
export HOME="$work/home"
mkdir -p "$HOME" "$work/files"
[ -z "$shots" ] || mkdir -p "$shots"

/usr/bin/python3 "$here/desktop_client.py" --demo "$demo" --helper "$helper" --cli "$cli" \
  --lang "$lang" --files "$work/files" --config "$XDG_CONFIG_HOME" --shots "${shots:-$work/shots}"
