#!/usr/bin/env bash
# Differential check of generated programs: radur at each level against the
# PowerPC cross gcc, everything run under qemu-ppc.
#
#   harness.sh tools DIR
#       builds fuzzgen, fuzzreduce and the reference prelude into DIR
#   harness.sh check RADUR DIR PROG.c PROG.in WORK
#       prints the verdict of one program (work files go to WORK)
#   harness.sh seed RADUR DIR SEED WORK KEEP
#       generates the program of SEED and checks it; prints "PASS seed N" or
#       "FAIL seed N: VERDICT"; a failing program is kept in KEEP/seed-N
#       (reduced too when FUZZ_REDUCE=1)
#   harness.sh reduce RADUR DIR PROG.c PROG.in OUT.c
#       shrinks a failing program while its verdict stays the same
#
# A verdict is one line: "ref:ok O0:ok O2:ok O3:ok" when everything agrees.
# Otherwise the reference's word is not "ok" (the generated program itself is
# bad: a generator fault), or a level's word names what went wrong there:
#   output / status        ran, but printed or returned something else
#   crash(N) / hang        the program died of signal N / ran out of time
#   refused(MESSAGE)       radur reported an error for a valid program
#   radur-crash(WHAT)      radur itself crashed, hung or tripped a sanitizer
#   noexe                  radur succeeded but left no executable
#
# Environment: FUZZ_GEN_FLAGS (options for fuzzgen, such as "-x cond-writes"),
# FUZZ_LEVELS (default "0 2 3"), FUZZ_TIMEOUT seconds per run
# (default 10), FUZZ_VALIDATE=1 to also check the program itself: built for
# the host under UBSan+ASan and under MSan (with long as int) and by the cross
# gcc at -O2, it must behave as the reference does.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
PRELUDE_DIR="$HERE/../prelude"
LEVELS=${FUZZ_LEVELS:-"0 2 3"}
TIMEOUT=${FUZZ_TIMEOUT:-10}
GCC_FLAGS="-O0 -fwrapv -funsigned-char -ffreestanding -nostdlib -static -fno-pie -no-pie -msdata=none -fno-stack-protector -w"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# radur looks for the target's as and ld in its tool directory, then on PATH.
PPC_PATH="/usr/powerpc-linux-gnu/bin:$PATH"

# run_ppc EXE INPUT OUT: runs under qemu-ppc with the time limit, prints the
# exit status.
run_ppc() {
  timeout -k 2 "$TIMEOUT" qemu-ppc "$1" <"$2" >"$3" 2>"$3.err"
  echo $?
}

# status_word STATUS: "hang" or "crash(N)" for an abnormal end, else nothing.
status_word() {
  case $1 in
    124|137) echo hang ;;
    *) if [ "$1" -gt 128 ]; then echo "crash($(($1 - 128)))"; fi ;;
  esac
}

cmd_tools() {
  local dir=$1
  mkdir -p "$dir"
  g++ -std=c++20 -O2 -Wall -Wextra -o "$dir/fuzzgen" "$HERE/gen.cpp" || return 1
  g++ -std=c++20 -O2 -Wall -Wextra -o "$dir/fuzzreduce" "$HERE/reduce.cpp" || return 1
  # shellcheck disable=SC2086
  powerpc-linux-gnu-gcc $GCC_FLAGS -c "$PRELUDE_DIR/prelude.c" -o "$dir/prelude.o" || return 1
}

# reference PROG.c PROG.in WORK TOOLS: builds and runs the gcc reference;
# prints "ok" or what is wrong with it.
reference() {
  local src=$1 input=$2 work=$3 tools=$4 st w
  # shellcheck disable=SC2086
  if ! powerpc-linux-gnu-gcc $GCC_FLAGS -include "$PRELUDE_DIR/prelude.h" "$src" \
       "$tools/prelude.o" -lgcc -o "$work/ref" >"$work/ref.log" 2>&1; then
    echo "build-failed"
    return
  fi
  st=$(run_ppc "$work/ref" "$input" "$work/ref.out")
  echo "$st" >"$work/ref.status"
  w=$(status_word "$st")
  if [ -n "$w" ]; then echo "$w"; return; fi
  if [ "$st" -ge 124 ]; then echo "status-too-high"; return; fi
  echo ok
}

# validate PROG.c PROG.in WORK: the program's own soundness; prints "ok" or
# what disagrees.
validate() {
  local src=$1 input=$2 work=$3 st san
  # shellcheck disable=SC2086
  powerpc-linux-gnu-gcc ${GCC_FLAGS/-O0/-O2} -include "$PRELUDE_DIR/prelude.h" "$src" \
      "$tools/prelude.o" -lgcc -o "$work/ref2" >"$work/ref2.log" 2>&1 || { echo "gcc-O2-build"; return; }
  st=$(run_ppc "$work/ref2" "$input" "$work/ref2.out")
  if [ "$st" != "$(cat "$work/ref.status")" ] || ! cmp -s "$work/ref.out" "$work/ref2.out"; then
    echo "gcc-O2-differs"; return
  fi
  for san in "undefined,address" "memory"; do
    if ! clang -std=gnu11 -g -O1 -w -fwrapv -funsigned-char -Dlong=int -fsanitize=$san \
         -fno-sanitize-recover=all -include "$HERE/host_prelude.h" "$src" -o "$work/host" \
         >"$work/host.log" 2>&1; then
      echo "host-build($san)"; return
    fi
    timeout -k 2 "$TIMEOUT" "$work/host" <"$input" >"$work/host.out" 2>"$work/host.err"
    st=$?
    if [ "$st" != "$(cat "$work/ref.status")" ] || ! cmp -s "$work/ref.out" "$work/host.out"; then
      echo "host-$san($(grep -m1 -oE 'runtime error: [^(]*|Sanitizer: [a-z-]*' "$work/host.err" | tr ' ' _))"
      return
    fi
  done
  echo ok
}

# level RADUR PROG.c PROG.in WORK L: compiles with radur -OL and runs; prints
# the level's word.
level() {
  local radur=$1 src=$2 input=$3 work=$4 lv=$5 dir="$4/O$5" base st w msg
  base=$(basename "$src" .c)
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && PATH=$PPC_PATH timeout -k 2 120 "$radur" "-O$lv" "$src") >"$dir/radur.log" 2>&1
  st=$?
  if grep -qE 'runtime error|AddressSanitizer|LeakSanitizer' "$dir/radur.log"; then
    echo "radur-crash(sanitizer)"; return
  fi
  if [ "$st" = 1 ] && grep -q '^ERROR!' "$dir/radur.log"; then
    msg=$(grep -m1 '^ERROR!' "$dir/radur.log" | sed -e 's/^ERROR! //' -e 's/ at line [0-9]*$//' | tr -d '()')
    echo "refused($msg)"; return
  fi
  if [ "$st" != 0 ]; then
    w=$(status_word "$st")
    echo "radur-crash(${w:-status $st})"; return
  fi
  if [ ! -x "$dir/$base" ]; then echo noexe; return; fi
  st=$(run_ppc "$dir/$base" "$input" "$dir/run.out")
  w=$(status_word "$st")
  if [ -n "$w" ]; then echo "$w"; return; fi
  if ! cmp -s "$work/ref.out" "$dir/run.out"; then echo output; return; fi
  if [ "$st" != "$(cat "$work/ref.status")" ]; then echo status; return; fi
  echo ok
}

cmd_check() {
  local radur=$1 src input work verdict r lv
  tools=$(cd "$2" && pwd)
  src=$(realpath "$3")
  input=$(realpath "$4")
  work=$5
  mkdir -p "$work"
  work=$(cd "$work" && pwd)
  r=$(reference "$src" "$input" "$work" "$tools")
  if [ "$r" = ok ] && [ "${FUZZ_VALIDATE:-0}" = 1 ]; then
    r=$(validate "$src" "$input" "$work")
  fi
  verdict="ref:$r"
  if [ "$r" = ok ]; then
    for lv in $LEVELS; do
      verdict="$verdict O$lv:$(level "$radur" "$src" "$input" "$work" "$lv")"
    done
  fi
  echo "$verdict"
}

# is_pass VERDICT: every word ends in ":ok".
is_pass() {
  [ "$(echo "$1" | tr ' ' '\n' | grep -cv ':ok$')" = 0 ]
}

cmd_reduce() {
  local radur=$1 tools=$2 src=$3 input=$4 out=$5 verdict scratch
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/radur-reduce.XXXXXX")
  cp "$src" "$scratch/prog.c"
  verdict=$(cmd_check "$radur" "$tools" "$scratch/prog.c" "$input" "$scratch/w")
  "$tools/fuzzreduce" "$src" "$out" "$verdict" "$scratch/prog.c" \
      bash "${BASH_SOURCE[0]}" check "$radur" "$tools" "$scratch/prog.c" "$input" "$scratch/w"
  local st=$?
  rm -rf "$scratch"
  return $st
}

cmd_seed() {
  local radur=$1 tools=$2 seed=$3 work="$4/seed-$3" keep=$5 verdict
  mkdir -p "$work"
  # shellcheck disable=SC2086
  "$tools/fuzzgen" ${FUZZ_GEN_FLAGS:-} "$seed" "$work/prog" || { echo "FAIL seed $seed: generator failed"; return; }
  verdict=$(cmd_check "$radur" "$tools" "$work/prog.c" "$work/prog.in" "$work")
  if is_pass "$verdict"; then
    echo "PASS seed $seed"
    rm -rf "$work"
    return
  fi
  echo "FAIL seed $seed: $verdict"
  if [ -n "$keep" ]; then
    mkdir -p "$keep/seed-$seed"
    cp "$work/prog.c" "$work/prog.in" "$keep/seed-$seed/"
    echo "$verdict" >"$keep/seed-$seed/verdict"
    for f in ref.out ref.status O0/run.out O2/run.out O3/run.out O0/radur.log O2/radur.log O3/radur.log; do
      [ -f "$work/$f" ] && cp "$work/$f" "$keep/seed-$seed/$(echo "$f" | tr / _)"
    done
    if [ "${FUZZ_REDUCE:-0}" = 1 ] && [[ $verdict == ref:ok* ]]; then
      cmd_reduce "$radur" "$tools" "$work/prog.c" "$work/prog.in" "$keep/seed-$seed/reduced.c" \
          >"$keep/seed-$seed/reduce.log" 2>&1
    fi
  fi
  rm -rf "$work"
}

cmd=${1:-}
shift || true
case $cmd in
  tools) cmd_tools "$@" ;;
  check) radur=$(realpath "$1"); shift; cmd_check "$radur" "$@" ;;
  seed) radur=$(realpath "$1"); shift; cmd_seed "$radur" "$@" ;;
  reduce) radur=$(realpath "$1"); shift; cmd_reduce "$radur" "$@" ;;
  *) sed -n '2,30p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac
