#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#   scripts/test.sh          the dev preset (debug)
#   scripts/test.sh ci       the same optimised, with warnings as errors
#   scripts/test.sh asan     the same under AddressSanitizer and UndefinedBehaviorSanitizer
# Compiles through ccache where it is installed (scripts/ccache-env.sh) and runs as many tests at
# once as the machine has cores.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"

scripts/install-deps.sh
source scripts/ccache-env.sh
cmake --preset "$preset" "${compiler_launcher[@]}"
cmake --build --preset "$preset"
ctest --preset "$preset" -j "$(nproc)"
