#!/usr/bin/env bash
# The longest function bodies under src/ (or the folders given), from ctags' start and end lines:
#   scripts/longest-functions.sh [COUNT] [FOLDER...]
# Prints "lines  file:line  name", longest first; COUNT defaults to 10.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10}
shift || true
[ $# -gt 0 ] || set -- src
ctags -R --languages=C++ --kinds-C++=f --fields=+ne -o - "$@" |
  awk -F'\t' '{
    start = ""; end = "";
    for (i = 4; i <= NF; i++) {
      if ($i ~ /^line:/) start = substr($i, 6);
      if ($i ~ /^end:/) end = substr($i, 5);
    }
    if (start != "" && end != "") printf "%5d  %s:%s  %s\n", end - start + 1, $2, start, $1;
  }' |
  sort -rn | head -n "$count"
