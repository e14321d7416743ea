#!/usr/bin/env bash
# Proves that a change leaves the compiler's outputs alone: radur built from
# REF (any git revision) and radur of this tree compile the same programs,
# and every output is compared byte for byte.
#
#   bash scripts/compare-outputs.sh [options] REF
#
# The programs are every tests/e2e/*.c and the generated programs of seeds
# 1 .. N (tests/fuzz/gen.cpp of this tree, so both sides see the same text).
# Each is compiled at every level with -S -ssa -dom, and again with -S alone
# (without listings the compiler may take other paths); the .s, .ssa, .ssa2
# and .dot files, standard output and the exit status must be identical.  Only
# the "curr=0x..." trace lines are masked: they print a heap address.
# Prints a line for each differing case, then "N identical, M differ"
# (a case is one program at one level); the status is 1 on any difference.
#
# Options:
#   -n N         generated programs (default 1000; 0 for the e2e ones only)
#   -j N         parallel jobs (default 8)
#   -O LEVELS    levels to compare (default "0 1 2 3")
#   -r RADUR     this side's compiler (default: a Release build in build/)
#   -k DIR       keep the outputs of differing cases in DIR/NAME-OL/{ref,new}
#
# The Release build of REF is kept in ${TMPDIR:-/tmp}/radur-ref-HASH and
# reused by later runs against the same commit.
#
# Example: bash scripts/compare-outputs.sh main
set -euo pipefail

if [ "${1:-}" = "--worker" ]; then
  # --worker CASE: compiles one program with both compilers at every level.
  # Configuration comes through the environment.
  shift
  job=$1
  case $job in
    seed:*) name=seed-${job#seed:} ;;
    *) name=$(basename "$job" .c) ;;
  esac
  w="$CMP_WORK/$name"
  mkdir -p "$w"
  if [[ $job == seed:* ]]; then
    if ! "$CMP_GEN" "${job#seed:}" "$w/prog" >/dev/null 2>&1; then
      echo "DIFF $name: generator failed"
      exit 0
    fi
    src="$w/prog.c"
  else
    src=$job
  fi
  for lv in $CMP_LEVELS; do
    for side in ref new; do
      d="$w/O$lv/$side"
      mkdir -p "$d"
      cp "$src" "$d/prog.c"
      if [ $side = ref ]; then cc=$CMP_REF; else cc=$CMP_NEW; fi
      mkdir -p "$d/plain"
      cp "$src" "$d/plain/prog.c"
      st=0
      (cd "$d" && timeout -k 2 120 "$cc" "-O$lv" -S -ssa -dom prog.c) >"$d/stdout" 2>&1 || st=$?
      echo "$st" >"$d/status"
      st=0
      (cd "$d/plain" && timeout -k 2 120 "$cc" "-O$lv" -S prog.c) >"$d/plain/stdout" 2>&1 || st=$?
      echo "$st" >"$d/plain/status"
      sed -i 's/^curr=0x[0-9a-f]*$/curr=ADDR/; s/^curr=(nil)$/curr=ADDR/' "$d/stdout" "$d/plain/stdout"
      rm "$d/prog.c" "$d/plain/prog.c"
    done
    if diff -r -q "$w/O$lv/ref" "$w/O$lv/new" >"$w/O$lv/diff" 2>&1; then
      echo "SAME $name -O$lv"
    else
      echo "DIFF $name -O$lv: $(sed -e "s|$w/O$lv/||g" -e 's/^Files \(ref\/\)\?\([^ ]*\) and .* differ$/\2/' \
            -e 's/^Only in \([^:]*\): \(.*\)$/only in \1: \2/' "$w/O$lv/diff" | tr '\n' ' ')"
      if [ -n "$CMP_KEEP" ]; then
        mkdir -p "$CMP_KEEP/$name-O$lv"
        cp -r "$w/O$lv/ref" "$w/O$lv/new" "$CMP_KEEP/$name-O$lv/"
        cp "$src" "$CMP_KEEP/$name-O$lv/prog.c"
      fi
    fi
  done
  rm -rf "$w"
  exit 0
fi

cd "$(dirname "$0")/.."
tree=$(pwd)
count=1000
jobs=8
levels="0 1 2 3"
new=""
keep=""
while [ $# -gt 0 ]; do
  case $1 in
    -n) count=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -O) levels=$2; shift 2 ;;
    -r) new=$2; shift 2 ;;
    -k) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,26p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "compare-outputs.sh: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -ne 1 ]; then
  echo "usage: compare-outputs.sh [options] REF   (see --help)" >&2
  exit 2
fi
hash=$(git rev-parse --verify "$1^{commit}")

# The reference compiler, built once per commit; the lock keeps two runs
# against one commit from building into the same directory at once.
refdir="${TMPDIR:-/tmp}/radur-ref-$hash"
mkdir -p "$refdir"
(
  flock 9
  if [ ! -d "$refdir/src" ]; then
    git archive "$hash" | tar -x -C "$refdir"
  fi
  cmake -S "$refdir" -B "$refdir/build" -DCMAKE_BUILD_TYPE=Release -DRADUR_TESTS=OFF >/dev/null
  cmake --build "$refdir/build" -j8 --target radur >/dev/null
) 9>"$refdir.lock"
ref="$refdir/build/radur"

if [ -z "$new" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j8 --target radur >/dev/null
  new=build/radur
fi
new=$(realpath "$new")
[ -x "$ref" ] && [ -x "$new" ] || { echo "compare-outputs.sh: no compiler built" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/radur-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/fuzzgen" tests/fuzz/gen.cpp
[ -n "$keep" ] && { mkdir -p "$keep"; keep=$(realpath "$keep"); }

export CMP_REF=$ref CMP_NEW=$new CMP_GEN=$work/fuzzgen CMP_LEVELS=$levels CMP_KEEP=$keep
export CMP_WORK=$work/run ASAN_OPTIONS=detect_leaks=0
# Neither side assembles (-S), so no tools are needed on PATH.
{
  ls "$tree"/tests/e2e/*.c
  if [ "$count" -gt 0 ]; then seq 1 "$count" | sed 's/^/seed:/'; fi
} | xargs -P "$jobs" -I{} bash "$tree/scripts/compare-outputs.sh" --worker {} >"$work/results"

grep '^DIFF' "$work/results" | sort || true
same=$(grep -c '^SAME' "$work/results" || true)
differ=$(grep -c '^DIFF' "$work/results" || true)
echo "$same identical, $differ differ"
[ "$differ" -eq 0 ] && [ "$same" -gt 0 ]
