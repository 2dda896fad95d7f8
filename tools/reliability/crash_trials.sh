#!/usr/bin/env bash
# Kills the headless game with SIGKILL at random moments while it autoplays on one data directory, and
# after every kill checks that the save database still opens and passes its integrity check, that nothing
# committed before the kill was lost (the running level number never goes back, stars never decrease, a bought
# item stays bought), that the committed level number and stars agree (the game saves at every level's
# end, so a kill never leaves stars of levels the level number has not reached), and that the game boots
# on the state the kill left behind.
#
#   tools/reliability/crash_trials.sh [--trials N] [--time-limit SECONDS] [--game PATH] [--work DIR]
#                                     [--max-delay-ms MS] [--max-frames N] [--seed N]
#
# Exit status: 0 when every trial passed, 1 when a trial lost or corrupted data, 2 on a usage error.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
TRIALS=1000
TIME_LIMIT=1800
GAME="$ROOT/build/default/bin/vennor"
WORK=""
MAX_DELAY_MS=400
MAX_FRAMES=40000
SEED=$$

usage() { sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --trials) TRIALS="$2"; shift 2 ;;
    --time-limit) TIME_LIMIT="$2"; shift 2 ;;
    --game) GAME="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    --max-delay-ms) MAX_DELAY_MS="$2"; shift 2 ;;
    --seed) SEED="$2"; shift 2 ;;
    --max-frames) MAX_FRAMES="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) echo "crash_trials: unknown option $1" >&2; usage ;;
  esac
done
[[ "$TRIALS" =~ ^[0-9]+$ && "$TIME_LIMIT" =~ ^[0-9]+$ && "$MAX_DELAY_MS" =~ ^[0-9]+$ && "$MAX_FRAMES" =~ ^[1-9][0-9]*$ && "$SEED" =~ ^[0-9]+$ ]] ||
  { echo "crash_trials: --trials, --time-limit, --max-delay-ms and --seed take whole numbers" >&2; exit 2; }
[ -x "$GAME" ] || { echo "crash_trials: no game executable at $GAME (build first)" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "crash_trials: the sqlite3 command is missing (scripts/setup-deps)" >&2; exit 2; }

CLEANUP=0
if [ -z "$WORK" ]; then WORK="$(mktemp -d)"; CLEANUP=1; fi
DATA="$WORK/data"      # the one data directory every trial plays on
COPY="$WORK/after"     # a copy of what a kill left behind, so checking it does not tidy the original
rm -rf "$DATA" "$COPY" "$WORK/bin"; mkdir -p "$DATA" "$WORK/bin"
# A private copy of the executable and its libraries, so a rebuild during the run cannot break a trial.
cp "$GAME" "$(dirname "$GAME")"/lib*.so "$WORK/bin/" 2>/dev/null
GAME="$WORK/bin/$(basename "$GAME")"
RANDOM=$SEED

# One line per watched key, "table|key|value": the running level number (the level number itself wraps
# after the last level, so it may go down), every Stars* preference and every ItemOpen* flag in either
# table.
read_state() {
  sqlite3 -batch -noheader "$1" \
    ".timeout 5000" \
    "SELECT 'v|' || key || '|' || value FROM save_values WHERE key = 'CurrentContinuesLevelKey' OR key LIKE 'ItemOpen%' OR key LIKE 'Stars%';" \
    "SELECT 'p|' || key || '|' || value FROM preferences WHERE key LIKE 'Stars%' OR key LIKE 'ItemOpen%';" 2>&1
}

# The shipped level count, which the level number wraps at.
LEVELS=$(grep -o '"levelsCount": *[0-9]*' "$ROOT/content/scenes/Splash.json" | head -n1 | tr -dc 0-9)
[[ "$LEVELS" =~ ^[1-9][0-9]*$ ]] || { echo "crash_trials: no levelsCount in content/scenes/Splash.json" >&2; exit 2; }

declare -A BEST   # highest value seen committed for each watched key
kills=0; quits=0; losses=0; corrupt=0; bootFailures=0; trials=0; snapshots=0; disagreements=0; agreed=0
failure() { echo "trial $trials: $*" >&2; }

# Compares a state dump against BEST; with $2 = record, raises BEST to it.
check_state() {
  local dump="$1" mode="$2" bad=0 line table key value
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    IFS='|' read -r table key value <<<"$line"
    if ! [[ "$value" =~ ^-?[0-9]+$ ]]; then failure "$table.$key holds \"$value\", not a number"; bad=1; continue; fi
    local id="$table|$key"
    if [ "$mode" = record ]; then
      if [ -z "${BEST[$id]+x}" ] || [ "$value" -gt "${BEST[$id]}" ]; then BEST[$id]=$value; fi
    fi
  done <<<"$dump"
  # Every key seen before must still be there, at a value no lower.
  if [ "$mode" = check ]; then
    local id found
    for id in "${!BEST[@]}"; do
      found=$(grep -F "${id%%|*}|${id#*|}|" <<<"$dump" | head -n1)
      if [ -z "$found" ]; then failure "${id/|/.} is gone (was ${BEST[$id]})"; bad=1; continue; fi
      value="${found##*|}"
      if [[ "$value" =~ ^-?[0-9]+$ ]] && [ "$value" -lt "${BEST[$id]}" ]; then
        failure "${id/|/.} went back from ${BEST[$id]} to $value"; bad=1
      fi
    done
  fi
  return $bad
}

# Every win stars its level and moves on; a loss changes neither. So with C the running level number
# (it never wraps), exactly min(C - 1, LEVELS) levels hold stars and the level number is
# (C - 1) mod LEVELS + 1. Anything else means the level and the stars were committed apart.
check_agreement() {
  local db="$1" level running starred wantStarred wantLevel
  level=$(sqlite3 -batch -noheader "$db" "SELECT value FROM save_values WHERE key = 'CurrentLevelKey';")
  running=$(sqlite3 -batch -noheader "$db" "SELECT value FROM save_values WHERE key = 'CurrentContinuesLevelKey';")
  starred=$(sqlite3 -batch -noheader "$db" "SELECT count(*) FROM preferences WHERE key LIKE 'StarsLevel %' AND value > 0;")
  level=${level:-1}; running=${running:-1}
  [[ "$level" =~ ^[0-9]+$ && "$running" =~ ^[1-9][0-9]*$ && "$starred" =~ ^[0-9]+$ ]] ||
    { failure "unreadable progress: level \"$level\", running level \"$running\", starred \"$starred\""; return 1; }
  wantStarred=$(( running - 1 < LEVELS ? running - 1 : LEVELS ))
  wantLevel=$(( (running - 1) % LEVELS + 1 ))
  if [ "$starred" -ne "$wantStarred" ] || [ "$level" -ne "$wantLevel" ]; then
    failure "level $level and $starred starred levels disagree with the running level $running (want level $wantLevel, $wantStarred starred)"
    return 1
  fi
}

start=$(date +%s)
while [ "$trials" -lt "$TRIALS" ]; do
  if [ $(( $(date +%s) - start )) -ge "$TIME_LIMIT" ]; then
    echo "crash_trials: time limit of ${TIME_LIMIT}s reached after $trials trials"; break
  fi
  trials=$((trials + 1))
  # A random frame count: some runs reach their own quit (and its save) before the kill, some are killed
  # while they play, some in the middle of that last save.
  frames=$(( 1 + (RANDOM * 32768 + RANDOM) % MAX_FRAMES ))
  "$GAME" --headless --autoplay --levels 1000000 --frames "$frames" --seed "$trials" --data-dir "$DATA" \
    >"$WORK/run.log" 2>&1 &
  pid=$!
  delay=$(( RANDOM % (MAX_DELAY_MS + 1) ))
  sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
  # What a second connection sees is committed; it must all survive the kill that follows.
  if [ -f "$DATA/save.db" ] && kill -0 "$pid" 2>/dev/null; then
    before=$(read_state "file:$DATA/save.db?mode=ro")
    if [ $? -eq 0 ] && ! grep -q '^Error\|^Parse error\|locked' <<<"$before"; then
      check_state "$before" record >/dev/null 2>&1 && snapshots=$((snapshots + 1))
    fi
  fi
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
  if [ "$status" -eq 137 ]; then kills=$((kills + 1));
  elif [ "$status" -eq 0 ]; then quits=$((quits + 1));
  else failure "the game exited with status $status:"; tail -n 5 "$WORK/run.log" >&2; bootFailures=$((bootFailures + 1)); fi
  if ls "$DATA"/save.db.damaged-* >/dev/null 2>&1; then
    failure "the game moved its save aside as damaged:"; grep -i "save data" "$WORK/run.log" >&2
    corrupt=$((corrupt + 1)); rm -f "$DATA"/save.db.damaged-*
  fi
  [ -f "$DATA/save.db" ] || continue   # killed before the database was made

  rm -rf "$COPY"; cp -a "$DATA" "$COPY"
  integrity=$(sqlite3 -batch -noheader "$COPY/save.db" "PRAGMA integrity_check;" 2>&1)
  if [ "$integrity" != "ok" ]; then
    failure "integrity check: $integrity"; corrupt=$((corrupt + 1)); continue
  fi
  after=$(read_state "$COPY/save.db")
  if ! check_state "$after" check; then losses=$((losses + 1)); fi
  if check_agreement "$COPY/save.db"; then agreed=$((agreed + 1)); else disagreements=$((disagreements + 1)); fi
  check_state "$after" record >/dev/null 2>&1
  # The game boots on what was left (on a second copy, so its clean exit does not checkpoint the original).
  rm -rf "$COPY"; cp -a "$DATA" "$COPY"
  if ! "$GAME" --headless --frames 3 --data-dir "$COPY" >"$WORK/boot.log" 2>&1 ||
     grep -qi "save data" "$WORK/boot.log" || ls "$COPY"/save.db.damaged-* >/dev/null 2>&1; then
    failure "the game did not boot cleanly:"; tail -n 5 "$WORK/boot.log" >&2; bootFailures=$((bootFailures + 1))
  fi
done

elapsed=$(( $(date +%s) - start ))
echo "crash_trials: $trials trials in ${elapsed}s ($kills killed, $quits quit by themselves first), $snapshots live snapshots, $losses lost, $corrupt corrupt, $agreed with level and stars agreeing, $disagreements disagreeing, $bootFailures boot failures"
if [ "${#BEST[@]}" -gt 0 ]; then
  printf '%s\n' "${!BEST[@]}" | sort | while IFS= read -r id; do echo "  highest ${id/|/.} = ${BEST[$id]}"; done
fi
[ "$CLEANUP" -eq 1 ] && rm -rf "$WORK"
[ $((losses + corrupt + disagreements + bootFailures)) -eq 0 ]
