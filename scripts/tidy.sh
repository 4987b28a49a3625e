#!/usr/bin/env bash
# clang-tidy with .clang-tidy over every C++ file of src/, tests/ and bench/ that the dev
# preset compiles, and over the headers of ours they include (not Qt's generated code). Fails on
# a bugprone or performance finding; a function over the size limit is a warning only.
#   scripts/tidy.sh [PATH_REGEX]   only the files whose path from the root matches (src/cli/)
# Configures its own build folder (build/tidy) and runs moc where a source needs it; compiles
# nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh tidy
readonly kMoc=/usr/lib/qt6/libexec/moc  # Debian 12's Qt 6 moc (qt6-base-dev-tools)
root="$PWD"
build="$root/build/tidy"
start=$(date +%s)
cmake --preset dev -B "$build" >/dev/null
# A source that includes its own moc output ("TabStrip.moc") needs it: moc writes it where the
# build's autogen would, which spares compiling the libraries autogen waits for.
python3 - "$build" "$root" "$kMoc" <<'PY'
import json, os, re, shlex, subprocess, sys
build, root, moc = sys.argv[1:4]
for entry in json.load(open(os.path.join(build, "compile_commands.json"))):
    source = entry["file"]
    if os.path.relpath(source, root).split(os.sep)[0] not in ("src", "tests", "bench"):
        continue
    with open(source, encoding="utf-8") as f:
        names = re.findall(r'^#include "([^"/]+\.moc)"', f.read(), re.M)
    if not names:
        continue
    args = entry.get("arguments") or shlex.split(entry["command"])
    flags = [a for a in args if a.startswith(("-I", "-D"))]
    out_dir = next(a[2:] for a in flags if a.endswith("_autogen/include"))
    os.makedirs(out_dir, exist_ok=True)
    for name in names:
        subprocess.run([moc, *flags, source, "-o", os.path.join(out_dir, name)], check=True)
PY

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
