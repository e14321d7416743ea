#!/usr/bin/env bash
# End-to-end and differential test of the whole compiler.
#
#   bash tests/run_e2e.sh <radur-binary> <source-dir> [options] [program ...]
#
# For every program tests/e2e/NAME.c (stdin from NAME.in when it exists):
#   - the reference: built by the PowerPC cross gcc with tests/prelude,
#     run under qemu-ppc; its output and exit status must equal
#     NAME.expected when there is one;
#   - radur at each level (-O0, -O2 and -O3): compiled, assembled, linked, run
#     under qemu-ppc; output and exit status must equal the reference's.
# One line per case (PASS/FAIL and why), then "N passed, M failed"; the
# status is 1 when anything failed.  A program's exit status must stay
# below 124: higher ones cannot be told apart from a time-out or a crash.
#
# A missing tool (qemu-ppc, the cross gcc, the PowerPC as and ld) fails the
# run with its name; outside CI (CI=true) it ends with status 77 instead,
# which ctest reports as skipped.
#
# Options:
#   -k DIR      keep every work file under DIR (default: a temp dir, removed)
#   -j N        parallel jobs (default: number of CPUs)
#   -O LEVELS   radur levels, e.g. "0 2 3" (the default) or "2"
#   -d DIR      directory of programs (default: <source-dir>/tests/e2e)
#   -t SECS     time limit of one run under qemu-ppc (default 10)
#   --ref-only  check only the references against the .expected files
#   --bless     write NAME.expected from the gcc reference (new programs;
#               check the new file by hand before committing it)
set -uo pipefail

if [ "${1:-}" = "--worker" ]; then
  WORKER=1
  shift
else
  WORKER=0
fi

# ---------------------------------------------------------------- one case
# Runs in a worker process; configuration comes through the environment.

# record FILE-OUT STATUS: the comparable record of one run: the program's
# output, then its exit status on a line of its own.
make_record() {
  cat "$1"
  printf '\n[exit %s]\n' "$2"
}

# run_exe EXE STDIN OUT: runs under qemu-ppc with the time limit; prints
# the exit status.
run_exe() {
  local exe=$1 input=$2 out=$3 status
  if [ -n "$input" ]; then
    timeout -k 2 "$E2E_TIMEOUT" qemu-ppc "$exe" <"$input" >"$out" 2>"$out.err"
  else
    timeout -k 2 "$E2E_TIMEOUT" qemu-ppc "$exe" </dev/null >"$out" 2>"$out.err"
  fi
  status=$?
  echo "$status"
}

# describe_status STATUS: words for a status that is not a normal exit.
describe_status() {
  case $1 in
    124|137) echo "timed out after ${E2E_TIMEOUT}s" ;;
    *) if [ "$1" -gt 128 ]; then echo "crashed (signal $(($1 - 128)))"; fi ;;
  esac
}

# diff_detail WANT GOT: a few indented lines showing the first difference.
diff_detail() {
  diff "$1" "$2" | head -n 8 | sed 's/^/    /'
}

# build_reference NAME DIR: builds and runs the gcc reference into
# DIR/ref.record; prints a failure reason, or nothing.
build_reference() {
  local name=$1 dir=$2 src="$E2E_PROGRAMS/$1.c" input="" status
  [ -f "$E2E_PROGRAMS/$name.in" ] && input="$E2E_PROGRAMS/$name.in"
  # shellcheck disable=SC2086
  if ! powerpc-linux-gnu-gcc $E2E_GCC_FLAGS -include "$E2E_PRELUDE/prelude.h" \
       "$src" "$E2E_WORK/prelude.o" -lgcc -o "$dir/ref" >"$dir/ref.log" 2>&1; then
    echo "reference does not build with gcc: $(grep -m1 -i error "$dir/ref.log")"
    return
  fi
  status=$(run_exe "$dir/ref" "$input" "$dir/ref.out")
  make_record "$dir/ref.out" "$status" >"$dir/ref.record"
  if [ -n "$(describe_status "$status")" ]; then
    echo "reference $(describe_status "$status")"
    return
  fi
  if [ "$E2E_BLESS" = 1 ]; then
    cp "$dir/ref.record" "$E2E_PROGRAMS/$name.expected"
  elif [ -f "$E2E_PROGRAMS/$name.expected" ] &&
       ! cmp -s "$E2E_PROGRAMS/$name.expected" "$dir/ref.record"; then
    echo "reference differs from $name.expected"
    diff_detail "$E2E_PROGRAMS/$name.expected" "$dir/ref.record"
  fi
}

# run_radur NAME LEVEL DIR: compiles with radur at LEVEL in DIR/O<LEVEL>,
# runs, compares with DIR/ref.record; prints a failure reason, or nothing.
run_radur() {
  local name=$1 level=$2 dir="$3/O$2" src="$E2E_PROGRAMS/$1.c" input="" status
  [ -f "$E2E_PROGRAMS/$name.in" ] && input="$E2E_PROGRAMS/$name.in"
  mkdir -p "$dir"
  (cd "$dir" && timeout -k 2 60 "$E2E_RADUR" "-O$level" "$src") >"$dir/radur.log" 2>&1
  status=$?
  if [ "$status" != 0 ]; then
    local why
    why=$(grep -m1 -E 'ERROR|ERROR!|runtime error|AddressSanitizer' "$dir/radur.log")
    [ -z "$why" ] && why=$(describe_status "$status")
    [ -z "$why" ] && why=$(tail -n1 "$dir/radur.log")
    echo "radur exited with $status: ${why:-no output}"
    return
  fi
  if [ ! -x "$dir/$name" ]; then
    local why
    why=$(grep -m1 -iE 'error|undefined' "$dir/radur.log")
    echo "no executable (assembler or linker failed): ${why:-$E2E_LOG_HINT}"
    return
  fi
  status=$(run_exe "$dir/$name" "$input" "$dir/run.out")
  make_record "$dir/run.out" "$status" >"$dir/run.record"
  if ! cmp -s "$3/ref.record" "$dir/run.record"; then
    local what
    what=$(describe_status "$status")
    if [ -z "$what" ]; then
      if cmp -s "$3/ref.out" "$dir/run.out" 2>/dev/null; then
        what="exit status differs"
      else
        what="output differs"
      fi
    fi
    echo "$what (< gcc, > radur)"
    diff_detail "$3/ref.record" "$dir/run.record"
  fi
}

# worker NAME: every case of one program; writes its result lines to
# $E2E_WORK/results/NAME.
worker() {
  local name=$1 dir="$E2E_WORK/$1" res="$E2E_WORK/results/$1" why level
  mkdir -p "$dir"
  : >"$res"
  why=$(build_reference "$name" "$dir")
  if [ -n "$why" ]; then
    printf 'FAIL %s (reference): %s\n' "$name" "$why" >>"$res"
    if [ ! -f "$dir/ref.record" ] || [ "$E2E_REF_ONLY" = 1 ]; then
      return
    fi
  elif [ "$E2E_REF_ONLY" = 1 ]; then
    printf 'PASS %s (reference)\n' "$name" >>"$res"
    return
  fi
  for level in $E2E_LEVELS; do
    why=$(run_radur "$name" "$level" "$dir")
    if [ -n "$why" ]; then
      printf 'FAIL %s -O%s: %s\n' "$name" "$level" "$why" >>"$res"
    else
      printf 'PASS %s -O%s\n' "$name" "$level" >>"$res"
    fi
  done
}

if [ "$WORKER" = 1 ]; then
  worker "$1"
  exit 0
fi

# ---------------------------------------------------------------- driver

if [ $# -lt 2 ]; then
  echo "usage: bash tests/run_e2e.sh <radur-binary> <source-dir> [options] [program ...]" >&2
  exit 2
fi
RADUR=$(realpath "$1")
SRCDIR=$(realpath "$2")
shift 2

KEEP=""
JOBS=$(nproc 2>/dev/null || echo 4)
LEVELS="0 2 3"
PROGRAMS="$SRCDIR/tests/e2e"
TIMEOUT=10
REF_ONLY=0
BLESS=0
ONLY=()
while [ $# -gt 0 ]; do
  case $1 in
    -k) KEEP=$2; shift 2 ;;
    -j) JOBS=$2; shift 2 ;;
    -O) LEVELS=$2; shift 2 ;;
    -d) PROGRAMS=$(realpath "$2"); shift 2 ;;
    -t) TIMEOUT=$2; shift 2 ;;
    --ref-only) REF_ONLY=1; shift ;;
    --bless) BLESS=1; REF_ONLY=1; shift ;;
    -*) echo "run_e2e: unknown option $1" >&2; exit 2 ;;
    *) ONLY+=("$(basename "$1" .c)"); shift ;;
  esac
done

# A sanitizer build of radur keeps its records until it exits, by design.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

# The target's assembler and linker, in case radur looks for them on PATH.
export PATH="/usr/powerpc-linux-gnu/bin:$PATH"

# shellcheck source=tests/require_tools.sh
. "$SRCDIR/tests/require_tools.sh"
require_tools qemu-ppc powerpc-linux-gnu-gcc ppc-binutils timeout

if [ -n "$KEEP" ]; then
  mkdir -p "$KEEP"
  WORK=$(realpath "$KEEP")
  rm -rf "$WORK/results"
else
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/radur-e2e.XXXXXX")
  trap 'rm -rf "$WORK"' EXIT
fi
mkdir -p "$WORK/results"

GCC_FLAGS="-O0 -fwrapv -funsigned-char -ffreestanding -nostdlib -static -fno-pie -no-pie -msdata=none -fno-stack-protector -w"
# shellcheck disable=SC2086
if ! powerpc-linux-gnu-gcc $GCC_FLAGS -c "$SRCDIR/tests/prelude/prelude.c" \
     -o "$WORK/prelude.o" >"$WORK/prelude.log" 2>&1; then
  echo "FAIL prelude does not build:"
  sed 's/^/    /' "$WORK/prelude.log"
  echo "0 passed, 1 failed"
  exit 1
fi

if [ -n "$KEEP" ]; then
  LOG_HINT="see the radur.log under $WORK"
else
  LOG_HINT="keep the work files with -k DIR to see radur's log"
fi

export E2E_LOG_HINT="$LOG_HINT" E2E_RADUR="$RADUR" E2E_PROGRAMS="$PROGRAMS" E2E_WORK="$WORK" \
       E2E_PRELUDE="$SRCDIR/tests/prelude" E2E_GCC_FLAGS="$GCC_FLAGS" \
       E2E_LEVELS="$LEVELS" E2E_TIMEOUT="$TIMEOUT" \
       E2E_REF_ONLY="$REF_ONLY" E2E_BLESS="$BLESS"

names=()
if [ ${#ONLY[@]} -gt 0 ]; then
  names=("${ONLY[@]}")
else
  for f in "$PROGRAMS"/*.c; do
    [ -e "$f" ] && names+=("$(basename "$f" .c)")
  done
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "run_e2e: no programs in $PROGRAMS" >&2
  exit 2
fi
for name in "${names[@]}"; do
  if [ ! -f "$PROGRAMS/$name.c" ]; then
    echo "run_e2e: no program $PROGRAMS/$name.c" >&2
    exit 2
  fi
done

printf '%s\n' "${names[@]}" | xargs -P "$JOBS" -n 1 bash "${BASH_SOURCE[0]}" --worker

passed=0
failed=0
for name in "${names[@]}"; do
  res="$WORK/results/$name"
  if [ ! -s "$res" ]; then
    echo "FAIL $name: the worker left no result"
    failed=$((failed + 1))
    continue
  fi
  cat "$res"
  p=$(grep -c '^PASS' "$res")
  f=$(grep -c '^FAIL' "$res")
  passed=$((passed + p))
  failed=$((failed + f))
done
echo "$passed passed, $failed failed"
[ -n "$KEEP" ] && echo "work files kept in $WORK"
[ "$failed" -eq 0 ]
