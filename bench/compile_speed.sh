#!/usr/bin/env bash
# Compile speed on generated programs of two shapes: radur -S at -O0, -O2
# and -O3 against the PowerPC gcc -O0 -S, with radur's peak memory.
#
#   bash bench/compile_speed.sh [options]
#
#   --sizes "A B ..."   program lengths in lines (default 4000 16000 64000 256000)
#   --shapes "S ..."    large (eight procedures that grow with the program)
#                       and/or many (procedures of 20 to 50 lines); default both
#   -r N                runs of each compiler per program (default 5 up to
#                       64,000 lines, 3 above; one when a round of the four
#                       compilers takes over a minute)
#   --radur BIN         measure this radur instead of building build/ (Release)
#
# The programs come from bench/gen_program.cpp, the same for every run.  For
# each program the compilers take turns, run after run, so that a change in
# the machine's load touches them all alike; each figure is the median of
# the runs, and the memory is the peak resident size of the median run.
# Times are processor seconds (user and system), which load from other work
# on the machine hardly changes, unlike the wall clock.
# Columns: seconds per compiler; gcc's time over radur's at each level;
# "growth": radur's time per line over that of the size before (1.00 is
# linear); radur's peak memory in MiB.  Nothing runs in parallel.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/common.sh
. "$here/bench/common.sh"

sizes="4000 16000 64000 256000"
shapes="large many"
runs=""
radur=""
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --shapes) shapes=$2; shift 2 ;;
    -r) runs=$2; shift 2 ;;
    --radur) radur=$2; shift 2 ;;
    *) echo "compile_speed: unknown option $1" >&2; exit 2 ;;
  esac
done

bench_require compile_speed powerpc-linux-gnu-gcc g++ cmake || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/radur-speed.XXXXXX")
trap 'rm -rf "$work"' EXIT
radur=$(bench_radur "$here" 8 "$radur") || exit 1
bench_tools "$here" "$work/tools" || exit 1
gen=$work/tools/gen_program
measure=$work/tools/measure

compilers=(O0 O2 O3 gcc)
failed=0

# one_run NAME SRC: one timed compile by NAME; appends to $work/NAME.times.
one_run() {
  local name=$1 src=$2 dir="$work/$1"
  mkdir -p "$dir"
  cp "$src" "$dir/prog.c"
  if [ "$name" = gcc ]; then
    (cd "$dir" && "$measure" powerpc-linux-gnu-gcc -O0 -S -w \
       -include "$here/tests/prelude/prelude.h" prog.c -o prog.s) >>"$work/$name.times"
  else
    (cd "$dir" && "$measure" "$radur" "-$name" -S prog.c) >>"$work/$name.times"
  fi
}

echo "Compile time in processor seconds (radur: $radur; source tree at $(cd "$here" && git rev-parse --short HEAD 2>/dev/null || echo "?"))"
for shape in $shapes; do
  echo
  case $shape in
    large) echo "== large: eight procedures, each an eighth of the program" ;;
    many) echo "== many: procedures of 20 to 50 lines" ;;
    *) echo "compile_speed: unknown shape $shape" >&2; exit 2 ;;
  esac
  printf '%7s %4s %8s %8s %8s %8s | %6s %6s %6s | %6s %6s %6s | %6s %6s %6s\n' lines runs \
    "O0 s" "O2 s" "O3 s" "gcc s" "g/O0" "g/O2" "g/O3" "grow0" "grow2" "grow3" "MiB0" "MiB2" "MiB3"
  declare -A first=() prev=()
  first_lines=""
  prev_lines=""
  for size in $sizes; do
    src=$work/$shape-$size.c
    "$gen" "$shape" "$size" >"$src"
    lines=$(wc -l <"$src")
    n=$runs
    if [ -z "$n" ]; then
      n=5
      [ "$size" -gt 64000 ] && n=3
    fi
    for c in "${compilers[@]}"; do : >"$work/$c.times"; done
    taken=0
    while [ "$taken" -lt "$n" ]; do
      start=$SECONDS
      for c in "${compilers[@]}"; do one_run "$c" "$src"; done
      taken=$((taken + 1))
      # A round of more than a minute is steady enough alone, and more of
      # them would make the script take hours.
      [ $((SECONDS - start)) -gt 60 ] && break
    done
    declare -A t=() m=()
    for c in "${compilers[@]}"; do
      if grep -q fail "$work/$c.times"; then
        echo "compile_speed: $c failed on $shape, $size lines: $(grep -m1 fail "$work/$c.times")" >&2
        failed=1
        t[$c]=0
        m[$c]=0
      else
        read -r t[$c] m[$c] < <(bench_median "$work/$c.times")
      fi
    done
    # per-line time growth against the size before; "-" for the first
    grow=()
    for c in O0 O2 O3; do
      if [ -n "$prev_lines" ]; then
        grow+=("$(awk -v a="${t[$c]}" -v la="$lines" -v b="${prev[$c]}" -v lb="$prev_lines" \
                   'BEGIN { if (b > 0) printf "%.2f", (a / la) / (b / lb); else print "-" }')")
      else
        grow+=("-")
      fi
    done
    awk -v l="$lines" -v r="$taken" -v t0="${t[O0]}" -v t2="${t[O2]}" -v t3="${t[O3]}" -v tg="${t[gcc]}" \
        -v g0="${grow[0]}" -v g2="${grow[1]}" -v g3="${grow[2]}" \
        -v m0="${m[O0]}" -v m2="${m[O2]}" -v m3="${m[O3]}" '
      function ratio(a, b) {
        if (b <= 0) return "-"
        return sprintf(a / b < 10 ? "%.2f" : "%.1f", a / b)
      }
      BEGIN {
        printf "%7d %4d %8.3f %8.3f %8.3f %8.3f | %6s %6s %6s | %6s %6s %6s | %6.1f %6.1f %6.1f\n",
          l, r, t0, t2, t3, tg, ratio(tg, t0), ratio(tg, t2), ratio(tg, t3), g0, g2, g3,
          m0 / 1024, m2 / 1024, m3 / 1024
      }'
    if [ -z "$first_lines" ]; then
      first_lines=$lines
      for c in O0 O2 O3; do first[$c]=${t[$c]}; done
    fi
    last_lines=$lines
    for c in O0 O2 O3; do prev[$c]=${t[$c]}; done
    prev_lines=$lines
    unset t m
  done
  if [ "$first_lines" != "$last_lines" ]; then
    awk -v a="$first_lines" -v b="$last_lines" -v f0="${first[O0]}" -v f2="${first[O2]}" \
        -v f3="${first[O3]}" -v l0="${prev[O0]}" -v l2="${prev[O2]}" -v l3="${prev[O3]}" '
      function g(f, l) { return f > 0 ? sprintf("%.2f", (l / b) / (f / a)) : "-" }
      BEGIN {
        printf "time per line at %d lines over that at %d: -O0 %s, -O2 %s, -O3 %s\n",
          b, a, g(f0, l0), g(f2, l2), g(f3, l3)
      }'
  fi
  unset first prev
done
exit "$failed"
