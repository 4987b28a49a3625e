#!/usr/bin/env bash
# Runs the fuzz targets, each for the given number of seconds, one after another.
#
#   scripts/fuzz.sh TARGET|all SECONDS [extra libFuzzer options...]
#
# Targets: hsp_load json_import device_ops adaptor_probe key_capture evdev_decoder. Builds the
# `fuzz` preset first (clang with -fsanitize=fuzzer,address,undefined). Each target grows its own
# corpus in build/fuzz/corpus/TARGET, seeded from tests/fuzz/corpus/TARGET, and writes what it finds to
# build/fuzz/findings/TARGET. Exits non-zero when any target crashed or broke an invariant; the
# input that did it is in the findings folder (rerun: build/fuzz/tests/fuzz/fuzz_TARGET FILE).
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(hsp_load json_import device_ops adaptor_probe key_capture evdev_decoder win_hid)
# Beyond the run's own time limit: the last input's run and libFuzzer's report.
readonly grace_seconds=60
# One input that runs longer than this counts as a hang, which is a failure too.
readonly input_timeout_seconds=30

if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 TARGET|all SECONDS [libFuzzer options...]" >&2
  echo "targets: ${all_targets[*]}" >&2
  exit 2
fi
which_target=$1
seconds=$2
shift 2

if [ "$which_target" = all ]; then
  targets=("${all_targets[@]}")
else
  targets=("$which_target")
fi

scripts/install-deps.sh fuzz
source scripts/ccache-env.sh
cmake --preset fuzz "${compiler_launcher[@]}" >/dev/null
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-2}" --target "${targets[@]/#/fuzz_}"

failed=()
for target in "${targets[@]}"; do
  binary=build/fuzz/tests/fuzz/fuzz_$target
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  log=build/fuzz/logs/$target.log
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  options=(-max_total_time="$seconds" -timeout="$input_timeout_seconds"
           -artifact_prefix="$findings/" -print_final_stats=1)
  if [ -f "tests/fuzz/$target.dict" ]; then
    options+=(-dict="tests/fuzz/$target.dict")
  fi
  echo "fuzz: $target for ${seconds}s (log: $log)"
  status=0
  timeout $((seconds + grace_seconds)) "$binary" "${options[@]}" "$@" \
    "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  # The final lines: executions, coverage, features.
  grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $target FAILED (status $status); the last lines of $log:" >&2
    tail -n 30 "$log" >&2
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no crash and no broken invariant in: ${targets[*]}"
