#!/usr/bin/env bash
# The pass page on 5,000-line programs: what -fhtml costs the compiler, how
# big the page is, and how fast it opens and answers in Chromium.
#
#   bash bench/page.sh [--lines N] [--radur BIN]
#
# Programs come from bench/gen_program.cpp in its two shapes (eight large
# procedures; many small ones), compiled with -O3 -S.  Compile figures are
# processor seconds, median of three runs, with and without -fhtml; the
# page figures (bench/page_open.js) are milliseconds from opening the file
# to the first frame drawn, from a click on a value and on a source line
# to the next frame, and for switching to the largest procedure.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/common.sh
. "$here/bench/common.sh"

lines=5000
radur=""
while [ $# -gt 0 ]; do
  case $1 in
    --lines) lines=$2; shift 2 ;;
    --radur) radur=$2; shift 2 ;;
    *) echo "page: unknown option $1" >&2; exit 2 ;;
  esac
done
bench_require page node /usr/bin/chromium g++ cmake || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/radur-page.XXXXXX")
trap 'rm -rf "$work"' EXIT
radur=$(bench_radur "$here" 8 "$radur") || exit 1
bench_tools "$here" "$work/tools" || exit 1

median_cpu() {  # FILE of measure lines: the median processor seconds
  bench_median "$1" | awk '{ print $1 }'
}

echo "Pass page on $lines-line programs (radur: $radur)"
printf '%-6s %6s %9s %9s %7s\n' shape lines "-O3 s" "-fhtml s" ratio
pages=()
for shape in large many; do
  dir=$work/$shape
  mkdir -p "$dir"
  "$work/tools/gen_program" "$shape" "$lines" >"$dir/$shape.c"
  : >"$work/plain.times"
  : >"$work/page.times"
  for _ in 1 2 3; do
    (cd "$dir" && "$work/tools/measure" "$radur" -O3 -S "$shape.c") >>"$work/plain.times"
    (cd "$dir" && "$work/tools/measure" "$radur" -O3 -S -fhtml "$shape.c") >>"$work/page.times"
  done
  if grep -q fail "$work/plain.times" "$work/page.times"; then
    echo "page: radur failed on $shape" >&2
    exit 1
  fi
  plain=$(median_cpu "$work/plain.times")
  page=$(median_cpu "$work/page.times")
  awk -v s="$shape" -v l="$(wc -l <"$dir/$shape.c")" -v a="$plain" -v b="$page" \
    'BEGIN { printf "%-6s %6d %9.3f %9.3f %7.2f\n", s, l, a, b, (a > 0 ? b / a : 0) }'
  pages+=("$dir/$shape.html")
done
echo
node "$here/bench/page_open.js" "${pages[@]}"
