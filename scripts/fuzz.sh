#!/usr/bin/env bash
# A fuzzing campaign: random programs, radur against the PowerPC gcc.
#
#   bash scripts/fuzz.sh [options] [FIRST [COUNT]]
#
# Checks the programs of seeds FIRST .. FIRST+COUNT-1 (default 1 and 1000)
# in parallel, prints a line for each failing seed and then
# "N passed, M failed".  Failing programs are kept (see -k).
#
# Options:
#   -r RADUR     the compiler (default: $RADUR, else build-test/radur or
#                build/radur, else built into build-test/ as scripts/test.sh does)
#   -j N         parallel jobs (default: number of CPUs)
#   -k DIR       where failing programs go (default: fuzz-failures/);
#                DIR/seed-N/ holds prog.c, prog.in, the verdict and the outputs
#   -O LEVELS    radur levels, e.g. "0 2 3" (the default) or "3"
#   -t SECS      time limit of one run under qemu-ppc (default 10)
#   -x FEATURE   leave a feature out of the programs, to look past a known
#                fault (see tests/fuzz/gen.cpp; repeatable)
#   --reduce     also shrink each failing program into DIR/seed-N/reduced.c
#   --validate   also check each program itself (host sanitizers, gcc -O2):
#                for work on the generator
#
# Examples:
#   bash scripts/fuzz.sh 1 10000              # the long campaign
#   bash scripts/fuzz.sh --reduce 5000 200    # 200 seeds from 5000, shrink failures
#   bash tests/fuzz/harness.sh check build-test/radur TOOLS prog.c prog.in /tmp/w
#                                             # one program by hand (TOOLS from
#                                             # "harness.sh tools TOOLS")
set -euo pipefail
cd "$(dirname "$0")/.."

radur="${RADUR:-}"
jobs=$(nproc 2>/dev/null || echo 4)
keep=fuzz-failures
first=1
count=1000
export FUZZ_REDUCE=0 FUZZ_VALIDATE=0
pos=()
while [ $# -gt 0 ]; do
  case $1 in
    -r) radur=$2; shift 2 ;;
    -j) jobs=$2; shift 2 ;;
    -k) keep=$2; shift 2 ;;
    -O) export FUZZ_LEVELS=$2; shift 2 ;;
    -t) export FUZZ_TIMEOUT=$2; shift 2 ;;
    -x) export FUZZ_GEN_FLAGS="${FUZZ_GEN_FLAGS:-} -x $2"; shift 2 ;;
    --reduce) FUZZ_REDUCE=1; shift ;;
    --validate) FUZZ_VALIDATE=1; shift ;;
    -h|--help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) pos+=("$1"); shift ;;
  esac
done
[ ${#pos[@]} -ge 1 ] && first=${pos[0]}
[ ${#pos[@]} -ge 2 ] && count=${pos[1]}

if [ -z "$radur" ]; then
  for candidate in build-test/radur build/radur; do
    if [ -x "$candidate" ]; then
      radur=$candidate
      break
    fi
  done
fi
if [ -z "$radur" ]; then
  cmake -S . -B build-test -DRADUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build-test -j"$(nproc)" --target radur >/dev/null
  radur=build-test/radur
fi
radur=$(realpath "$radur")

work=$(mktemp -d "${TMPDIR:-/tmp}/radur-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
bash tests/fuzz/harness.sh tools "$work/tools"
mkdir -p "$keep"
keep=$(realpath "$keep")

seq "$first" $((first + count - 1)) |
  xargs -P "$jobs" -I{} bash tests/fuzz/harness.sh seed "$radur" "$work/tools" {} "$work/run" "$keep" \
  >"$work/results"

grep '^FAIL' "$work/results" | sort -t' ' -k3,3n || true
passed=$(grep -c '^PASS' "$work/results" || true)
failed=$(grep -c '^FAIL' "$work/results" || true)
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] || echo "failing programs are in $keep"
[ "$failed" -eq 0 ]
