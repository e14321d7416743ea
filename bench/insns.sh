#!/usr/bin/env bash
# Executed instructions of the benchmark programs under qemu-ppc: radur at
# -O0, -O2 and -O3 against the PowerPC gcc at -O0, -O1 and -O2, with the
# ratios radur/gcc and their geometric means, and whether every build
# printed what gcc -O0's did.  Then compile time and peak memory of -O3
# against -O2 on large generated programs.
#
#   bash bench/insns.sh [options] [program.c ...]   (default bench/programs/*.c)
#
#   -j N          parallel jobs for the builds and runs (default 8)
#   --radur BIN   measure this radur instead of building build/ (Release)
#   --check       also count every run a second way, one instruction per
#                 translation block, and fail on any difference (slow)
#   --no-compile  leave out the compile-time part
#   -k DIR        keep the work files (binaries, outputs) in DIR
#
# Counting: qemu-ppc -d in_asm,exec,nochain logs each translation block's
# guest instructions once, when it is translated, and a line each time a
# block runs (nochain: every time, not only when entered from the main
# loop).  The sum over the runs of each block's length is the exact number
# of executed instructions; a hand-written program whose count is known
# checks the method before anything is measured.
#
# gcc builds as the end-to-end test's reference does (static, no C library,
# tests/prelude for WriteLong and friends), the prelude at the same level
# as the program.  The status is 1 when a build fails, an output differs
# or a tool is missing.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/common.sh
. "$here/bench/common.sh"

# ---------------------------------------------------------------- one run
# Workers are this script again: "--worker PROGRAM VARIANT".

count_awk='
/^IN:/ { pending = 0; inblock = 1; next }
inblock && /^0x[0-9a-f]+:/ { pending++; next }
/^Trace/ {
  inblock = 0
  if (pending > 0) { size[$3] = pending; pending = 0 }
  total += size[$3]
  next
}
END { printf "%d\n", total }'

# count EXE INPUT OUT: runs EXE under qemu-ppc; prints "COUNT STATUS".
count() {
  local exe=$1 input=$2 out=$3 n status
  # The log goes to fd 3, the pipe; the program's stdout to OUT.
  n=$(timeout -k 2 300 qemu-ppc -d in_asm,exec,nochain -D /dev/fd/3 "$exe" \
        <"$input" 3>&1 >"$out" 2>"$out.err" | awk "$count_awk")
  status=${PIPESTATUS[0]}
  echo "$n $status"
}

# count_single EXE INPUT: the same count with one instruction per block.
count_single() {
  timeout -k 2 1200 qemu-ppc -singlestep -d nochain,exec -D /dev/fd/3 "$1" \
    <"$2" 3>&1 >/dev/null 2>&1 | grep -c '^Trace'
}

worker() {
  local prog=$1 variant=$2 src dir level input=/dev/null res status
  src="$B_PROGRAMS/$prog.c"
  dir="$B_WORK/$prog/$variant"
  res="$B_WORK/$prog/$variant.result"
  mkdir -p "$dir"
  [ -f "$B_PROGRAMS/$prog.in" ] && input="$B_PROGRAMS/$prog.in"
  level=${variant#*-O}
  case $variant in
    radur-*)
      cp "$src" "$dir/$prog.c"
      (cd "$dir" && timeout -k 2 120 "$B_RADUR" "-O$level" "$prog.c") >"$dir/build.log" 2>&1
      status=$?
      if [ "$status" != 0 ] || [ ! -x "$dir/$prog" ]; then
        echo "fail build: status $status $(grep -m1 -iE 'error|undefined' "$dir/build.log")" >"$res"
        return
      fi
      ;;
    gcc-*)
      # shellcheck disable=SC2086
      if ! powerpc-linux-gnu-gcc "-O$level" $B_GCC_FLAGS -include "$here/tests/prelude/prelude.h" \
           "$src" "$B_WORK/prelude-O$level.o" -lgcc -o "$dir/$prog" >"$dir/build.log" 2>&1; then
        echo "fail build: $(grep -m1 -i error "$dir/build.log")" >"$res"
        return
      fi
      ;;
  esac
  read -r n status < <(count "$dir/$prog" "$input" "$dir/out")
  { cat "$dir/out"; printf '\n[exit %s]\n' "$status"; } >"$dir/record"
  if [ "$status" -ge 124 ]; then
    echo "fail run: status $status" >"$res"
    return
  fi
  if [ "$B_CHECK" = 1 ]; then
    local single
    single=$(count_single "$dir/$prog" "$input")
    if [ "$single" != "$n" ]; then
      echo "fail count: $n by blocks, $single one by one" >"$res"
      return
    fi
  fi
  echo "ok $n" >"$res"
}

if [ "${1:-}" = "--worker" ]; then
  worker "$2" "$3"
  exit 0
fi

# ---------------------------------------------------------------- driver

jobs=8
radur=""
check=0
compile=1
keep=""
programs=()
while [ $# -gt 0 ]; do
  case $1 in
    -j) jobs=$2; shift 2 ;;
    --radur) radur=$2; shift 2 ;;
    --check) check=1; shift ;;
    --no-compile) compile=0; shift ;;
    -k) keep=$2; shift 2 ;;
    -*) echo "insns: unknown option $1" >&2; exit 2 ;;
    *) programs+=("$(realpath "$1")"); shift ;;
  esac
done
if [ ${#programs[@]} -eq 0 ]; then
  programs=("$here"/bench/programs/*.c)
fi

missing=""
for tool in qemu-ppc powerpc-linux-gnu-gcc powerpc-linux-gnu-as powerpc-linux-gnu-ld awk g++ timeout; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "insns: missing tools:$missing (bash scripts/install-deps.sh installs them)" >&2
  exit 1
fi

if [ -n "$keep" ]; then
  mkdir -p "$keep"
  work=$(realpath "$keep")
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/radur-insns.XXXXXX")
  trap 'rm -rf "$work"' EXIT
fi

radur=$(bench_radur "$here" "$jobs" "$radur") || exit 1
# Host tools for the compile-time part, built before PATH puts the
# target's as first.
bin=$work/tools
bench_tools "$here" "$bin" || exit 1
export PATH="/usr/powerpc-linux-gnu/bin:$PATH"

# The counting method on a program whose count is known: 2 instructions,
# then 1000 times the 2 of the loop, then the 3 of the exit.
cat >"$work/known.s" <<'EOF'
	.text
	.globl _start
_start:
	li 4,1000
	mtctr 4
1:	addi 5,5,1
	bdnz 1b
	li 0,1
	li 3,7
	sc
EOF
powerpc-linux-gnu-as "$work/known.s" -o "$work/known.o" &&
  powerpc-linux-gnu-ld "$work/known.o" -o "$work/known" || exit 1
read -r known status < <(count "$work/known" /dev/null "$work/known.out")
single=$(count_single "$work/known" /dev/null)
if [ "$known" != 2005 ] || [ "$single" != 2005 ] || [ "$status" != 7 ]; then
  echo "insns: the instruction count of the known program is wrong:" \
       "$known by blocks, $single one by one (want 2005), exit status $status (want 7)" >&2
  exit 1
fi

gcc_flags="-fwrapv -funsigned-char -ffreestanding -nostdlib -static -fno-pie -no-pie -msdata=none -fno-stack-protector -w"
for level in 0 1 2; do
  # shellcheck disable=SC2086
  powerpc-linux-gnu-gcc "-O$level" $gcc_flags -c "$here/tests/prelude/prelude.c" \
    -o "$work/prelude-O$level.o" || { echo "insns: the prelude does not build" >&2; exit 1; }
done

variants=(radur-O0 radur-O2 radur-O3 gcc-O0 gcc-O1 gcc-O2)
progdir=$(dirname "${programs[0]}")
names=()
for p in "${programs[@]}"; do
  if [ "$(dirname "$p")" != "$progdir" ] || [ ! -f "$p" ]; then
    echo "insns: programs must be files in one directory: $p" >&2
    exit 2
  fi
  names+=("$(basename "$p" .c)")
done

export B_PROGRAMS="$progdir" B_WORK="$work" B_RADUR="$radur" B_GCC_FLAGS="$gcc_flags" B_CHECK="$check"
for n in "${names[@]}"; do
  for v in "${variants[@]}"; do echo "$n $v"; done
done | xargs -P "$jobs" -n 2 bash "${BASH_SOURCE[0]}" --worker

# ---------------------------------------------------------------- the table

failed=0
echo "Executed instructions under qemu-ppc (radur: $radur; source tree at $(cd "$here" && git rev-parse --short HEAD 2>/dev/null || echo "?"))"
printf '%-10s %10s %10s %10s %10s %10s %10s %6s %6s %6s  %s\n' program \
  radur-O0 radur-O2 radur-O3 gcc-O0 gcc-O1 gcc-O2 O2/g1 O3/g1 O3/g2 output
sums="0 0 0"
counted=0
worst=""
problems=()
for n in "${names[@]}"; do
  declare -A c=()
  row_ok=1
  for v in "${variants[@]}"; do
    res=$(cat "$work/$n/$v.result" 2>/dev/null || echo "fail: no result")
    if [ "${res%% *}" = ok ]; then
      c[$v]=${res#ok }
    else
      c[$v]=fail
      row_ok=0
      problems+=("$n $v: $res")
    fi
  done
  output=same
  for v in "${variants[@]}"; do
    [ "$v" = gcc-O0 ] && continue
    if [ -f "$work/$n/$v/record" ] && [ -f "$work/$n/gcc-O0/record" ] &&
       ! cmp -s "$work/$n/gcc-O0/record" "$work/$n/$v/record"; then
      output="DIFFERS"
      row_ok=0
      problems+=("$n $v: output differs from gcc -O0's")
    fi
  done
  [ "$row_ok" = 1 ] || failed=1
  ratios=("-" "-" "-")
  if [ "$row_ok" = 1 ]; then
    read -r r1 r2 r3 < <(awk -v a="${c[radur-O2]}" -v b="${c[radur-O3]}" \
                              -v g1="${c[gcc-O1]}" -v g2="${c[gcc-O2]}" \
      'BEGIN { printf "%.2f %.2f %.2f\n", a / g1, b / g1, b / g2 }')
    ratios=("$r1" "$r2" "$r3")
    sums=$(awk -v s="$sums" -v a="${c[radur-O2]}" -v b="${c[radur-O3]}" \
               -v g1="${c[gcc-O1]}" -v g2="${c[gcc-O2]}" \
      'BEGIN { split(s, x, " "); printf "%.9f %.9f %.9f\n",
               x[1] + log(a / g1), x[2] + log(b / g1), x[3] + log(b / g2) }')
    counted=$((counted + 1))
    worst=$(printf '%s\n%s %s\n' "$worst" "$r2" "$n" | sort -n | tail -n1)
  fi
  printf '%-10s %10s %10s %10s %10s %10s %10s %6s %6s %6s  %s\n' "$n" \
    "${c[radur-O0]}" "${c[radur-O2]}" "${c[radur-O3]}" "${c[gcc-O0]}" "${c[gcc-O1]}" "${c[gcc-O2]}" \
    "${ratios[@]}" "$output"
  unset c
done
if [ "$counted" -gt 0 ]; then
  read -r m1 m2 m3 < <(awk -v s="$sums" -v n="$counted" \
    'BEGIN { split(s, x, " "); printf "%.2f %.2f %.2f\n", exp(x[1] / n), exp(x[2] / n), exp(x[3] / n) }')
  printf '%-76s %6s %6s %6s\n' "geometric mean ($counted programs)" "$m1" "$m2" "$m3"
  echo "highest radur-O3/gcc-O1: $worst"
fi
if [ ${#problems[@]} -gt 0 ]; then
  echo "problems:"
  printf '  %s\n' "${problems[@]}"
else
  echo "every output matched gcc -O0's"
fi

# ---------------------------------------------------------------- compile time

if [ "$compile" = 1 ]; then
  runs=3
  echo
  echo "Compile time (radur -S, processor seconds, median of $runs runs taken alternately) and peak memory, -O3 against -O2"
  printf '%-24s %9s %9s %7s %10s %10s %7s\n' program "O2 s" "O3 s" O3/O2 "O2 KiB" "O3 KiB" O3/O2
  for shape in large many; do
    lines=64000
    mkdir -p "$work/compile"
    "$bin/gen_program" "$shape" "$lines" >"$work/compile/$shape.c"
    : >"$work/compile/O2"
    : >"$work/compile/O3"
    for _ in $(seq "$runs"); do
      for level in 2 3; do
        if ! (cd "$work/compile" && "$bin/measure" "$radur" "-O$level" -S "$shape.c") \
             >>"$work/compile/O$level"; then
          echo "insns: radur -O$level -S failed on the generated $shape program" >&2
          failed=1
        fi
      done
    done
    read -r t2 m2 < <(bench_median "$work/compile/O2")
    read -r t3 m3 < <(bench_median "$work/compile/O3")
    awk -v name="$shape, $lines lines" -v t2="$t2" -v t3="$t3" -v m2="$m2" -v m3="$m3" \
      'BEGIN { printf "%-24s %9.3f %9.3f %7.2f %10d %10d %7.2f\n", name, t2, t3, t3 / t2, m2, m3, m3 / m2 }'
  done
fi
[ -n "$keep" ] && echo "work files kept in $work"
exit "$failed"
