#!/usr/bin/env bash
# Fails when a C++ file under src/ or tests/ that git knows is not formatted as .clang-format
# says; clang-format names each file and line. Fix with `clang-format -i FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh dev

mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp')
if [ ${#files[@]} -eq 0 ]; then
  echo "format-check: no files found under src/ or tests/" >&2
  exit 1
fi
if clang-format --dry-run --Werror "${files[@]}"; then
  echo "format-check: ${#files[@]} files formatted"
else
  echo "format-check: the files above differ from .clang-format; run clang-format -i on them" >&2
  exit 1
fi
