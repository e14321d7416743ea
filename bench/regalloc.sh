#!/usr/bin/env bash
# Register allocation on a large generated procedure: prints the time and
# peak memory of the allocation alone and of the whole compiler run.
#
#   bash bench/regalloc.sh [ASSIGNMENTS]    (default 20000)
#
# The program is one main with ASSIGNMENTS straight-line assignments over
# 40 variables (each an instruction and a new version: two values), a
# small loop after every 2000 of them, and a call of a second procedure.
# Builds an optimised, unsanitised radur in build-bench/ when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
n=${1:-20000}
build=build-bench

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRADUR_SANITIZE=OFF \
      -DRADUR_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target radur radur_core >/dev/null
g++ -std=c++20 -O2 -Isrc bench/regalloc_bench.cpp "$build/libradur_core.a" \
    -o "$build/regalloc_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src=$work/big.c
{
  echo "long twice(long v) { return v + v; }"
  echo "int main() {"
  for i in $(seq 0 39); do echo "long x$i;"; done
  echo "long i;"
  for i in $(seq 0 39); do echo "x$i = $i;"; done
  awk -v n="$n" 'BEGIN {
    srand(12345);
    for (k = 0; k < n; k++) {
      d = int(rand() * 40); a = int(rand() * 40); b = int(rand() * 40);
      printf "x%d = x%d + x%d * %d;\n", d, a, b, k % 7 + 1;
      if (k % 2000 == 1999) {
        printf "i = 0;\nwhile (i < 3) { x%d = x%d + i; i = i + 1; }\n", a, b;
        printf "x%d = twice(x%d);\n", b, d;
      }
    }
  }'
  for i in $(seq 0 39); do echo "WriteLong(x$i);"; done
  echo "WriteLine();"
  echo "return 0;"
  echo "}"
} >"$src"

echo "program: $n assignments, $(wc -l <"$src") lines"
out=$("$build/regalloc_bench" "$src" 2>&1 >"$work/stdout")
grep 'Coloring' "$work/stdout" | sed 's/^COMPILING: /values: /'
echo "$out"
(cd "$work" && /usr/bin/time -f "whole compiler (-S): %e s, peak memory %M KiB" \
   "$OLDPWD/$build/radur" -S big.c >/dev/null)
