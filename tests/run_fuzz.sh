#!/usr/bin/env bash
# Random differential testing in CI: a fixed set of generated programs, and
# the reduced programs of earlier finds, each built by radur at -O0, -O2 and -O3
# and by the PowerPC gcc, run under qemu-ppc and compared.
#
#   bash tests/run_fuzz.sh <radur-binary> <source-dir> [FIRST [COUNT]]
#
# The seeds are FIRST .. FIRST+COUNT-1 (default 1 and 400: about a minute
# on two cores).  Longer campaigns: scripts/fuzz.sh.  Regressions listed in
# tests/fuzz/regressions/open.txt are known faults: reported as XFAIL (XPASS
# once they pass: then delete the line), and the seeds leave out the
# features named there.  After ten failing seeds the rest are not run: one
# fault tends to fail many seeds, and ten show it.  A missing tool fails the
# run with its name (status 77, skipped, outside CI).
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: bash tests/run_fuzz.sh <radur-binary> <source-dir> [FIRST [COUNT]]" >&2
  exit 2
fi
RADUR=$(realpath "$1")
SRCDIR=$(realpath "$2")
FIRST=${3:-1}
COUNT=${4:-400}
HARNESS="$SRCDIR/tests/fuzz/harness.sh"
REGRESSIONS="$SRCDIR/tests/fuzz/regressions"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# shellcheck source=tests/require_tools.sh
. "$SRCDIR/tests/require_tools.sh"
require_tools qemu-ppc powerpc-linux-gnu-gcc ppc-binutils g++ timeout

WORK=$(mktemp -d "${TMPDIR:-/tmp}/radur-fuzz-ci.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

if ! bash "$HARNESS" tools "$WORK/tools" >"$WORK/tools.log" 2>&1; then
  echo "FAIL: the fuzzing tools do not build:"
  sed 's/^/    /' "$WORK/tools.log"
  exit 1
fi

passed=0
failed=0

# The known faults, and the features the seeds leave out meanwhile.
declare -A open_fault=()
flags=""
if [ -f "$REGRESSIONS/open.txt" ]; then
  while read -r name features; do
    case $name in ''|'#'*) continue ;; esac
    open_fault[$name]=1
    for f in $features; do flags="$flags -x $f"; done
  done <"$REGRESSIONS/open.txt"
fi

# Regressions first: they are small and name their fault.
regressions=0
for src in "$REGRESSIONS"/*.c; do
  [ -e "$src" ] || continue
  regressions=$((regressions + 1))
  name=$(basename "$src" .c)
  input=/dev/null
  [ -f "$REGRESSIONS/$name.in" ] && input="$REGRESSIONS/$name.in"
  verdict=$(bash "$HARNESS" check "$RADUR" "$WORK/tools" "$src" "$input" "$WORK/reg/$name")
  ok=0
  [ "$(echo "$verdict" | tr ' ' '\n' | grep -cv ':ok$')" = 0 ] && ok=1
  if [ -n "${open_fault[$name]:-}" ]; then
    if [ $ok = 1 ]; then
      echo "XPASS regression $name: fixed? delete its line in tests/fuzz/regressions/open.txt"
    else
      echo "XFAIL regression $name: $verdict"
    fi
  elif [ $ok = 1 ]; then
    echo "PASS regression $name"
    passed=$((passed + 1))
  else
    echo "FAIL regression $name: $verdict"
    failed=$((failed + 1))
  fi
done

if [ "$regressions" = 0 ]; then
  echo "FAIL: no regressions in $REGRESSIONS"
  failed=$((failed + 1))
fi

[ -n "$flags" ] && echo "seeds generated with$flags (open faults)"
JOBS=$(nproc 2>/dev/null || echo 2)
# Each failing seed leaves a directory in failures/; a seed that starts
# after ten of them reports STOP instead of running.
MAX_FAILED_SEEDS=10
mkdir -p "$WORK/failures"
seq "$FIRST" $((FIRST + COUNT - 1)) |
  FUZZ_GEN_FLAGS="$flags" xargs -P "$JOBS" -I{} bash -c '
    if [ "$(ls "$5" | wc -l)" -ge "$6" ]; then echo "STOP seed $3"; exit 0; fi
    bash "$0" seed "$1" "$2" "$3" "$4" "$5"' \
    "$HARNESS" "$RADUR" "$WORK/tools" {} "$WORK/run" "$WORK/failures" "$MAX_FAILED_SEEDS" \
    >"$WORK/results"
p=$(grep -c '^PASS' "$WORK/results")
f=$(grep -c '^FAIL' "$WORK/results")
s=$(grep -c '^STOP' "$WORK/results")
passed=$((passed + p))
failed=$((failed + f))
echo "$p of $COUNT seeds from $FIRST passed"
grep '^FAIL' "$WORK/results" | sort -t' ' -k3,3n
[ "$s" -gt 0 ] && echo "$s seeds not run: stopped after $f failing seeds"
if [ $((p + f + s)) != "$COUNT" ]; then
  echo "FAIL: $((p + f + s)) of $COUNT seeds gave a result"
  failed=$((failed + 1))
fi
if [ "$f" -gt 0 ]; then
  echo "to keep and shrink a failing seed: bash scripts/fuzz.sh$flags --reduce SEED 1"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
