#!/usr/bin/env bash
# What common-subexpression elimination removes: for every example program
# (examples/*.c, then tests/e2e/*.c), the instructions left at -O0 and at
# -O2, side by side.
#
#   bash bench/cse_counts.sh [radur-binary] [program.c ...]
#
# Columns: "ir" counts the live instructions of the .ssa listing (before
# phi removal), "asm" the instruction lines of the .s file (the runtime
# routines included, the same number at both levels).  "saved" is the
# share of the -O0 listing that -O2 removes.  A program radur cannot
# compile shows "fail".  The binary defaults to build/radur.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
radur=${1:-$here/build/radur}
[ $# -gt 0 ] && shift
if [ ! -x "$radur" ]; then
  echo "cse_counts: no radur binary at $radur" >&2
  exit 2
fi
radur=$(realpath "$radur")

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for f in "$here"/examples/*.c "$here"/tests/e2e/*.c; do
    [ -e "$f" ] && programs+=("$f")
  done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/radur-cse.XXXXXX")
trap 'rm -rf "$work"' EXIT

# counts FILE LEVEL: prints "<ir> <asm>" for FILE compiled at LEVEL, or
# "fail fail".
counts() {
  local src=$1 level=$2 dir="$work/O$2" base
  base=$(basename "$src" .c)
  mkdir -p "$dir"
  cp "$src" "$dir/$base.c"
  if ! (cd "$dir" && ASAN_OPTIONS=detect_leaks=0 timeout 120 "$radur" "-O$level" -S -ssa "$base.c") \
       >"$dir/$base.log" 2>&1 || [ ! -f "$dir/$base.ssa" ]; then
    echo "fail fail"
    return
  fi
  local ir asm
  ir=$(grep -E '^   instr ' "$dir/$base.ssa" | grep -vc 'DELETED')
  asm=$(grep -cE '^[[:space:]]+[a-z]' "$dir/$base.s")
  echo "$ir $asm"
}

printf '%-24s %8s %8s %7s %8s %8s\n' program "ir -O0" "ir -O2" saved "asm -O0" "asm -O2"
total0=0
total2=0
for src in "${programs[@]}"; do
  name=$(basename "$src" .c)
  read -r ir0 asm0 < <(counts "$src" 0)
  read -r ir2 asm2 < <(counts "$src" 2)
  saved="-"
  if [ "$ir0" != fail ] && [ "$ir2" != fail ] && [ "$ir0" -gt 0 ]; then
    saved=$(awk -v a="$ir0" -v b="$ir2" 'BEGIN { printf "%.1f%%", 100 * (a - b) / a }')
    total0=$((total0 + ir0))
    total2=$((total2 + ir2))
  fi
  printf '%-24s %8s %8s %7s %8s %8s\n' "$name" "$ir0" "$ir2" "$saved" "$asm0" "$asm2"
done
if [ "$total0" -gt 0 ]; then
  printf '%-24s %8s %8s %7s\n' total "$total0" "$total2" \
    "$(awk -v a="$total0" -v b="$total2" 'BEGIN { printf "%.1f%%", 100 * (a - b) / a }')"
fi
