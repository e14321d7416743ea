#!/usr/bin/env bash
# A machine without qemu-ppc or the PowerPC cross gcc must fail the suite,
# not pass it by checking nothing.  For each tool, PATH is replaced by a
# directory that holds everything on PATH but that tool; the end-to-end and
# random tests, and a unit test that runs programs, must then fail under CI
# with the tool's name, and outside CI the scripts must end as skipped (77).
#
#   bash tests/run_missing_tools.sh <radur-binary> <source-dir>
set -uo pipefail

if [ $# -lt 2 ]; then
  echo "usage: bash tests/run_missing_tools.sh <radur-binary> <source-dir>" >&2
  exit 2
fi
RADUR=$(realpath "$1")
SRCDIR=$(realpath "$2")
UNIT="$(dirname "$RADUR")/tests/test_robustness"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/radur-tools.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

failed=0
checked=0
fail() {
  echo "FAIL $*"
  failed=$((failed + 1))
}

# expect WHAT WANT-STATUS TOOL STATUS OUTPUT-FILE
expect() {
  checked=$((checked + 1))
  if [ "$4" != "$2" ]; then
    fail "$1: status $4, wanted $2"
    sed -n '1,5s/^/    /p' "$5"
  elif ! grep -q -- "$3" "$5"; then
    fail "$1: the output does not name $3"
    sed -n '1,5s/^/    /p' "$5"
  else
    echo "PASS $1"
  fi
}

for tool in qemu-ppc powerpc-linux-gnu-gcc; do
  if ! command -v "$tool" >/dev/null; then
    fail "$tool is not installed here, so its absence cannot be shown"
    continue
  fi
  # Every command on PATH but the tool; the first of a name wins, as it
  # would on PATH.
  bin="$WORK/without-$tool"
  mkdir -p "$bin"
  IFS=: read -r -a dirs <<<"$PATH"
  for d in "${dirs[@]}"; do
    [ -d "$d" ] && ln -s "$d"/* "$bin"/ 2>/dev/null
  done
  rm -f "$bin/$tool"
  if PATH="$bin" command -v "$tool" >/dev/null; then
    fail "$tool is still found without its directory entry"
    continue
  fi
  for script in run_e2e run_fuzz; do
    out="$WORK/$script-$tool.out"
    PATH="$bin" CI=true bash "$SRCDIR/tests/$script.sh" "$RADUR" "$SRCDIR" >"$out" 2>&1
    expect "$script without $tool, CI=true" 1 "$tool" $? "$out"
    PATH="$bin" CI= bash "$SRCDIR/tests/$script.sh" "$RADUR" "$SRCDIR" >"$out" 2>&1
    expect "$script without $tool, outside CI" 77 "$tool" $? "$out"
  done
  out="$WORK/unit-$tool.out"
  PATH="$bin" CI=true "$UNIT" --gtest_filter=Robustness.LargestAndSmallestConstants >"$out" 2>&1
  st=$?
  [ "$st" = 0 ] || st=failed
  expect "test_robustness without $tool, CI=true" failed "$tool" "$st" "$out"
done

echo "$((checked - failed)) passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
