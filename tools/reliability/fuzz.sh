#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in build/fuzz and runs
# each for a bounded time on a copy of its committed seed corpus, then replays every kept regression input.
#
#   tools/reliability/fuzz.sh [--seconds N] [--runs N] [--jobs N] [--out DIR] [--target content|save]...
#
# --runs stops a target after that many executions in all (or at --seconds, whichever comes first).
# --out keeps a run's corpus, findings and logs apart (default build/fuzz), e.g. for a long run beside ctest's.
# New findings are written to <out>/findings/<target>/; keep each one under fuzz/regressions/<target>/.
# Exit status: 0 = no finding, 1 = a finding or a regression input fails, 2 = cannot build, 77 = no clang.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
SECONDS_PER_TARGET=60
JOBS=2
RUNS=-1
OUT=""
TARGETS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_PER_TARGET="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    --out) OUT="$2"; shift 2 ;;
    --target) TARGETS+=("$2"); shift 2 ;;
    *) echo "fuzz: unknown option $1" >&2; exit 2 ;;
  esac
done
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(content save)
command -v clang++ >/dev/null || { echo "fuzz: skipped (clang++ is not installed; scripts/setup-deps)"; exit 77; }

BUILD="$ROOT/build/fuzz"
CC=clang CXX=clang++ cmake -S "$ROOT/fuzz" -B "$BUILD" -G Ninja >/dev/null || exit 2
cmake --build "$BUILD" >"$BUILD.log" 2>&1 || { tail -n 30 "$BUILD.log" >&2; exit 2; }

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
OUT="${OUT:-$BUILD}"
mkdir -p "$OUT" && OUT="$(cd "$OUT" && pwd)" || exit 2
cd "$OUT" || exit 2   # fork mode writes its worker logs into the current directory
for target in "${TARGETS[@]}"; do
  [ -x "$BUILD/${target}_fuzzer" ] || { echo "fuzz: no target $target" >&2; exit 2; }
  # A private copy, so a rebuild during a long run cannot replace the program under it.
  mkdir -p "$OUT/bin" && cp "$BUILD/${target}_fuzzer" "$OUT/bin/" || exit 2
  exe="$OUT/bin/${target}_fuzzer"
  # A working corpus outside the tree: what the run adds is not committed by accident.
  work="$OUT/corpus/$target"; findings="$OUT/findings/$target"
  rm -rf "$findings"; mkdir -p "$work" "$findings"
  cp -n "$ROOT/fuzz/corpus/$target/"* "$work/" 2>/dev/null
  regressions=("$ROOT/fuzz/regressions/$target/"*)
  if [ -e "${regressions[0]}" ]; then
    "$exe" -runs=0 "${regressions[@]}" >"$OUT/$target-regressions.log" 2>&1 ||
      { echo "fuzz: $target: a kept regression input fails again:" >&2; tail -n 30 "$OUT/$target-regressions.log" >&2; status=1; }
  fi
  # One job runs in-process (it stops at its first finding); fork mode restarts its workers often, which
  # costs the slow save target most of its speed.
  if [ "$JOBS" -gt 1 ]; then mode=(-fork="$JOBS" -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1); else mode=(); fi
  "$exe" -max_total_time="$SECONDS_PER_TARGET" -runs="$RUNS" -timeout=10 -rss_limit_mb=4096 -max_len=1048576 \
    "${mode[@]}" -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$OUT/$target.log" 2>&1
  rc=$?
  # Fork mode keeps going after a finding; its last status line counts every execution.
  runs=$(grep -o "#[0-9]*: cov" "$OUT/$target.log" | tail -n 1 | tr -dc 0-9)
  [ -n "$runs" ] || runs=$(grep -h "stat::number_of_executed_units" "$OUT/$target.log" | awk '{s += $2} END {print s + 0}')
  found=$(ls "$findings" 2>/dev/null | wc -l)
  echo "fuzz: $target: ${SECONDS_PER_TARGET}s, $runs executions, $found findings (exit $rc), log $OUT/$target.log"
  [ "$rc" -eq 0 ] && [ "$found" -eq 0 ] || { status=1; grep -h -m3 -A12 "ERROR:\|runtime error\|not stable\|deadly" "$OUT/$target.log" >&2; }
done
exit "$status"
