#!/usr/bin/env bash
# clang-tidy with .clang-tidy over every C++ file of src/, tests/ and bench/ that the dev
# preset compiles, and over the headers of ours they include (not Qt's generated code). Fails on
# a bugprone or performance finding; a function over the size limit is a warning only.
#   scripts/tidy.sh [PATH_REGEX]   only the files whose path from the root matches (src/cli/)
# Configures its own build folder and generates Qt's moc files there; compiles nothing else.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh tidy
root="$PWD"
build="$root/build/tidy"
start=$(date +%s)
cmake --preset dev -B "$build" >/dev/null
# The window's sources include the moc output, which exists only once autogen has run.
mapfile -t autogen < <(cmake --build "$build" --target help | sed -n 's/^\([A-Za-z0-9_.-]*_autogen\): phony$/\1/p')
if [ ${#autogen[@]} -gt 0 ]; then
  cmake --build "$build" --target "${autogen[@]}" >/dev/null
fi

files="^$root/${1:-(src|tests|bench)/}"
if run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" -header-filter="^$root/(src|tests|bench)/" \
  "$files" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$build/tidy.log"; then
  status=0
else
  status=1
fi
# run-clang-tidy prints each file's command line and "N warnings generated" noise: keep the
# findings and the lines that show them.
grep -vE '^(clang-tidy-14 |Running clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Enabled checks:)' \
  "$build/tidy.log" || true
errors=$(grep -cE ': error: ' "$build/tidy.log" || true)
warnings=$(grep -cE ': warning: ' "$build/tidy.log" || true)
echo "tidy: $errors errors, $warnings warnings in $(($(date +%s) - start)) s"
exit "$status"
