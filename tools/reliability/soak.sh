#!/usr/bin/env bash
# Plays many headless levels of autoplay in one process of the AddressSanitizer + UndefinedBehaviorSanitizer
# build and watches it: the exit status, every sanitizer report (leaks included, checked at exit), and the
# resident memory (VmRSS) sampled as each level ends. Memory that keeps growing level after level is a leak
# the sanitizer cannot see (a cache or a list that is never trimmed), so the least-squares slope of the
# samples after the warm-up levels must stay below a small limit.
#
#   tools/reliability/soak.sh [--levels N] [--seed N] [--game PATH] [--work DIR] [--warmup N]
#                             [--max-slope KIB] [--report-only] [--time-limit SECONDS] [--optimised]
#
# Without --game it builds the asan preset (build/asan/bin/vennor); --optimised builds the same sanitizers
# with optimisation in build/asan-rel (about four times the levels an hour). A run shorter than twice the
# warm-up fits the second half of its samples and, unless --max-slope is given, only reports the slope.
# Exit status: 0 = passed, 1 = a crash, sanitizer report, timeout or memory growth, 2 = usage or build error.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
LEVELS=1000
SEED=$$
GAME=""
WORK=""
WARMUP=100
MAX_SLOPE=""
REPORT_ONLY=0
TIME_LIMIT=0
OPTIMISED=0

usage() { sed -n '2,14p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --levels) LEVELS="$2"; shift 2 ;;
    --seed) SEED="$2"; shift 2 ;;
    --game) GAME="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    --warmup) WARMUP="$2"; shift 2 ;;
    --max-slope) MAX_SLOPE="$2"; shift 2 ;;
    --report-only) REPORT_ONLY=1; shift ;;
    --time-limit) TIME_LIMIT="$2"; shift 2 ;;
    --optimised) OPTIMISED=1; shift ;;
    -h|--help) usage ;;
    *) echo "soak: unknown option $1" >&2; usage ;;
  esac
done
[[ "$LEVELS" =~ ^[1-9][0-9]*$ && "$SEED" =~ ^[0-9]+$ && "$WARMUP" =~ ^[0-9]+$ && "$TIME_LIMIT" =~ ^[0-9]+$ ]] ||
  { echo "soak: --levels, --seed, --warmup and --time-limit take whole numbers" >&2; exit 2; }
[ -z "$MAX_SLOPE" ] || [[ "$MAX_SLOPE" =~ ^[0-9]+([.][0-9]+)?$ ]] ||
  { echo "soak: --max-slope takes a number of KiB per level" >&2; exit 2; }

if [ -z "$GAME" ]; then
  # The sanitizer build runs inside the test suite, beside other builds: it takes the caller's job
  # limit, so a machine shared by several builds does not run out of memory.
  build_jobs=${SOAK_BUILD_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
  mkdir -p "$ROOT/build"
  if [ "$OPTIMISED" -eq 1 ]; then
    echo "soak: building the sanitizers with optimisation in build/asan-rel"
    (cmake -S "$ROOT" -B "$ROOT/build/asan-rel" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVENNOR_SANITIZE=ON \
       -DVENNOR_BUILD_BENCH=OFF -DVENNOR_BUILD_TESTS=OFF >/dev/null &&
     cmake --build "$ROOT/build/asan-rel" --target vennor_game -j"$build_jobs") >"$ROOT/build/asan-soak-build.log" 2>&1 ||
      { tail -n 30 "$ROOT/build/asan-soak-build.log" >&2; exit 2; }
    GAME="$ROOT/build/asan-rel/bin/vennor"
  else
    echo "soak: building the asan preset"
    (cd "$ROOT" && cmake --preset asan >/dev/null && cmake --build --preset asan --target vennor_game -j"$build_jobs") \
      >"$ROOT/build/asan-soak-build.log" 2>&1 ||
      { tail -n 30 "$ROOT/build/asan-soak-build.log" >&2; exit 2; }
    GAME="$ROOT/build/asan/bin/vennor"
  fi
fi
[ -x "$GAME" ] || { echo "soak: no game executable at $GAME" >&2; exit 2; }

if [ -z "$WORK" ]; then WORK="$(mktemp -d)"; fi
mkdir -p "$WORK"
rm -rf "$WORK/data" "$WORK/bin"; mkdir -p "$WORK/bin"
# A private copy of the executable and its libraries, so a rebuild during a long run cannot disturb it.
cp "$GAME" "$(dirname "$GAME")"/lib*.so "$WORK/bin/" 2>/dev/null
GAME="$WORK/bin/$(basename "$GAME")"
LOG="$WORK/game.log"          # everything the game writes, sanitizer reports included
SAMPLES="$WORK/rss.txt"       # "levels-done rss-kib" per finished level
: >"$SAMPLES"

# Leaks are reported at exit; UBSan stops at its first report so it cannot scroll by unnoticed. A small
# quarantine keeps freed memory from counting as growth for the first hundreds of megabytes.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:quarantine_size_mb=16:print_summary=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-}"

START=$(date +%s)
"$GAME" --headless --autoplay --levels "$LEVELS" --seed "$SEED" --data-dir "$WORK/data" >"$LOG" 2>&1 &
PID=$!
echo "soak: $LEVELS levels, seed $SEED, pid $PID, log $LOG"

done_levels=0
timed_out=0
while kill -0 "$PID" 2>/dev/null; do
  n=$(grep -c "Autoplay: level result" "$LOG" 2>/dev/null)
  if [ "${n:-0}" -gt "$done_levels" ]; then
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$PID/status" 2>/dev/null)
    [ -n "$rss" ] && echo "$n $rss" >>"$SAMPLES"
    done_levels=$n
    if [ $((n % 50)) -eq 0 ]; then echo "soak: $n levels, VmRSS $rss KiB, $(($(date +%s) - START)) s"; fi
  fi
  if [ "$TIME_LIMIT" -gt 0 ] && [ $(($(date +%s) - START)) -ge "$TIME_LIMIT" ]; then
    timed_out=1
    kill "$PID" 2>/dev/null
    break
  fi
  sleep 0.2
done
wait "$PID"
rc=$?
elapsed=$(($(date +%s) - START))
played=$(grep -c "Autoplay: level result" "$LOG")
won=$(grep -c "Autoplay: level result Win" "$LOG")

status=0
reports=$(grep -cE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)Sanitizer" "$LOG")
echo "soak: $played of $LEVELS levels played ($won won) in ${elapsed}s, exit status $rc, $reports sanitizer report lines"
if [ "$timed_out" -eq 1 ]; then echo "soak: stopped after the time limit of ${TIME_LIMIT}s" >&2; status=1; fi
if [ "$rc" -ne 0 ] && [ "$timed_out" -eq 0 ]; then echo "soak: the game exited with status $rc" >&2; status=1; fi
if [ "$reports" -gt 0 ]; then
  grep -m5 -B2 -A20 -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$LOG" >&2
  status=1
fi
if [ "$played" -lt "$LEVELS" ] && [ "$timed_out" -eq 0 ]; then
  echo "soak: only $played of $LEVELS levels finished" >&2; status=1
fi

# Least-squares slope of VmRSS over levels. Long runs skip the warm-up (first templates, caches, pools);
# short runs fit their second half.
samples=$(wc -l <"$SAMPLES")
from=$WARMUP
long=1
if [ "$played" -lt $((WARMUP * 2)) ]; then from=$((played / 2)); long=0; fi
fit=$(awk -v from="$from" '$1 > from { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2; if (!first) first = $1; last = $1 }
  END { if (n < 3) { print "none"; exit }
        d = n * sxx - sx * sx; if (d == 0) { print "none"; exit }
        printf "%.2f %d %d %d\n", (n * sxy - sx * sy) / d, n, first, last }' "$SAMPLES")
first_rss=$(head -n 1 "$SAMPLES" | awk '{print $2}')
last_rss=$(tail -n 1 "$SAMPLES" | awk '{print $2}')
if [ "$fit" = "none" ]; then
  echo "soak: too few samples ($samples) for a memory slope"
else
  read -r slope n first last <<<"$fit"
  limit="$MAX_SLOPE"
  if [ -z "$limit" ]; then if [ "$long" -eq 1 ] && [ "$REPORT_ONLY" -eq 0 ]; then limit=4; else limit=""; fi; fi
  [ "$REPORT_ONLY" -eq 1 ] && limit=""
  echo "soak: VmRSS ${first_rss} KiB after the first level, ${last_rss} KiB after the last;" \
       "slope ${slope} KiB/level over levels ${first}..${last} ($n samples)${limit:+, limit ${limit} KiB/level}"
  if [ -n "$limit" ] && awk -v s="$slope" -v l="$limit" 'BEGIN { exit !(s > l) }'; then
    echo "soak: resident memory grows by ${slope} KiB per level (limit ${limit})" >&2
    status=1
  fi
fi
echo "soak: samples $SAMPLES"
exit "$status"
