#!/usr/bin/env bash
# Runs the headless game on a data directory whose file system is full (a small tmpfs), then on one with
# no inode left (its side files cannot be made), and checks that the game reports that it cannot save,
# does not crash, leaves the previous save exactly as it was (never moved aside as damaged), and boots on
# it once there is room again.
#
#   tools/reliability/full_disk.sh [--game PATH] [--work DIR]
#
# Needs root for the tmpfs mount; exits 77 (skipped) without it. 0 = passed, 1 = failed.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
GAME="$ROOT/build/default/bin/vennor"
WORK=""
while [ $# -gt 0 ]; do
  case "$1" in
    --game) GAME="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    *) echo "full_disk: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$GAME" ] || { echo "full_disk: no game executable at $GAME" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "full_disk: the sqlite3 command is missing" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "full_disk: skipped (mounting a small tmpfs needs root)"; exit 77; }

[ -n "$WORK" ] || WORK="$(mktemp -d)"
MNT="$WORK/full"
mkdir -p "$MNT"
mountpoint -q "$MNT" && umount "$MNT"
mount -t tmpfs -o size=1m tmpfs "$MNT" || { echo "full_disk: skipped (tmpfs mount refused)"; exit 77; }
trap 'umount "$MNT" 2>/dev/null' EXIT
DATA="$MNT/data"; mkdir -p "$DATA"
failed=0
fail() { echo "full_disk: FAIL: $*" >&2; failed=1; }
dump() { sqlite3 -batch -noheader "$DATA/save.db" "SELECT key, type, value FROM save_values ORDER BY key; SELECT key, value FROM preferences ORDER BY key;"; }

# A save made while there is room, with a marker the game never writes and one of its own keys removed,
# so that the next run has something new to commit.
"$GAME" --headless --autoplay --frames 300 --data-dir "$DATA" >"$WORK/first.log" 2>&1 || fail "first run exited with $?"
sqlite3 "$DATA/save.db" "INSERT OR REPLACE INTO save_values VALUES('ReliabilityMarker', 'int', 424242);
                         DELETE FROM save_values WHERE key = 'CurrentContinuesLevelKey';" || fail "could not seed the save"
before="$(dump)"
cp "$DATA/save.db" "$WORK/save.db.before"

# Fill the file system to the last byte.
dd if=/dev/zero of="$MNT/filler" bs=4k 2>/dev/null
dd if=/dev/zero of="$MNT/filler2" bs=1 2>/dev/null
df -k "$MNT" | tail -n 1

"$GAME" --headless --autoplay --frames 600 --data-dir "$DATA" >"$WORK/full.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the game exited with status $status on a full disk"
if grep -Eiq "save data.*(full|could not|memory only|failed)" "$WORK/full.log"; then
  echo "full_disk: the game reported: $(grep -Ei 'save data' "$WORK/full.log" | head -n 2)"
else
  fail "the game did not report that it could not save"; tail -n 5 "$WORK/full.log" >&2
fi
ls "$DATA"/save.db.damaged-* >/dev/null 2>&1 && fail "the game moved its save aside as damaged"

rm -f "$MNT/filler" "$MNT/filler2"
[ "$(sqlite3 "$DATA/save.db" 'PRAGMA integrity_check;' 2>&1)" = ok ] || fail "integrity check failed after the full disk"
after="$(dump)"
[ "$before" = "$after" ] || { fail "the previous save changed"; diff <(echo "$before") <(echo "$after") >&2; }
"$GAME" --headless --frames 3 --data-dir "$DATA" >"$WORK/boot.log" 2>&1 || fail "the game did not boot afterwards"
grep -qi "save data" "$WORK/boot.log" && fail "boot after the full disk complained: $(grep -i 'save data' "$WORK/boot.log")"

# No inode left: the save file is there, but SQLite cannot make its -wal and -shm files.
INODES="$WORK/inodes"
mkdir -p "$INODES"
mountpoint -q "$INODES" && umount "$INODES"
if mount -t tmpfs -o size=8m,nr_inodes=64 tmpfs "$INODES"; then
  trap 'umount "$MNT" 2>/dev/null; umount "$INODES" 2>/dev/null' EXIT
  DATA="$INODES/data"; mkdir -p "$DATA"
  "$GAME" --headless --autoplay --frames 300 --data-dir "$DATA" >"$WORK/inodes-first.log" 2>&1 || fail "first run on the inode-limited disk exited with $?"
  sqlite3 "$DATA/save.db" "INSERT OR REPLACE INTO save_values VALUES('ReliabilityMarker', 'int', 424242);" || fail "could not seed the save"
  before="$(dump)"
  n=0; while touch "$INODES/f$n" 2>/dev/null; do n=$((n + 1)); done
  echo "full_disk: $n files made until no inode was left"
  "$GAME" --headless --autoplay --frames 600 --data-dir "$DATA" >"$WORK/inodes.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the game exited with status $status with no inode left"
  if grep -Eiq "save data.*kept as it is" "$WORK/inodes.log"; then
    echo "full_disk: the game reported: $(grep -Ei 'save data' "$WORK/inodes.log" | head -n 1)"
  else
    fail "the game did not report that it kept the save and could not write it"; grep -i "save data" "$WORK/inodes.log" | head -n 3 >&2
  fi
  ls "$DATA"/save.db.damaged-* >/dev/null 2>&1 && fail "the game moved a healthy save aside as damaged with no inode left"
  rm -f "$INODES"/f*
  after="$(dump)"
  [ "$before" = "$after" ] || { fail "the previous save changed with no inode left"; diff <(echo "$before") <(echo "$after") >&2; }
  grep -q "ReliabilityMarker|int|424242" <<<"$after" || fail "the seeded progress is gone"
  "$GAME" --headless --frames 3 --data-dir "$DATA" >"$WORK/inodes-boot.log" 2>&1 || fail "the game did not boot once inodes were free"
  grep -qi "save data" "$WORK/inodes-boot.log" && fail "boot after the inode shortage complained: $(grep -i 'save data' "$WORK/inodes-boot.log")"
else
  echo "full_disk: the inode-limited case is skipped (tmpfs mount refused)"
fi

[ "$failed" -eq 0 ] && echo "full_disk: passed (previous save intact, failure reported, game boots)"
exit "$failed"
