#!/usr/bin/env bash
# Runs the end-to-end suite by hand.
#
#   bash scripts/e2e.sh [-r RADUR] [options of tests/run_e2e.sh] [program ...]
#
# Examples:
#   bash scripts/e2e.sh                       # every program, -O0 and -O2
#   bash scripts/e2e.sh -O 2 spill params     # two programs, -O2 only
#   bash scripts/e2e.sh -k /tmp/e2e structs   # keep the work files:
#       /tmp/e2e/structs/ref.out (gcc), /tmp/e2e/structs/O0/structs.s ...
#   bash scripts/e2e.sh --ref-only            # check only the gcc references
#   bash scripts/e2e.sh --bless newprog       # write newprog.expected from gcc
#
# Without -r the compiler is taken from $RADUR, else from build-test/ or
# build/, else built into build-test/ the way scripts/test.sh builds it.
set -euo pipefail
cd "$(dirname "$0")/.."

radur="${RADUR:-}"
args=()
while [ $# -gt 0 ]; do
  case $1 in
    -r) radur=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) args+=("$1"); shift ;;
  esac
done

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

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
exec bash tests/run_e2e.sh "$radur" . "${args[@]+"${args[@]}"}"
