#!/usr/bin/env bash
# Register allocation on large generated procedures: prints the time and
# peak memory of the allocation alone and of the whole compiler run.
#
#   bash bench/regalloc.sh [ASSIGNMENTS...]    (default 7000 35000 105000)
#
# Straight-line programs: one main with ASSIGNMENTS assignments over 40
# variables (each an instruction and a new version: about three values
# per assignment, so the defaults give about 20,000, 100,000 and 300,000
# values), a small loop after every 2000 of them, and a call of a second
# procedure.  Then two other shapes: 10,000 ifs one after the other (about
# 120,000 values, a live set copied at every if), loops nested 40 and 200
# deep with a counter each (every loop has a phi for every counter inside
# it, so the program itself grows as depth^2: at 200 about 22,000 values,
# up to 400 live at once), and loops nested 40, 200 and 990 deep over two
# variables (the program grows with depth).  Each loop's blocks are walked
# once and its region looked over once for what it needs from above its
# head: work about size times depth.
# Builds an optimised, unsanitised radur in build-bench/ when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(7000 35000 105000)
build=build-bench

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DRADUR_SANITIZE=OFF \
      -DRADUR_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target radur radur_core >/dev/null
g++ -std=c++20 -O2 -Isrc bench/regalloc_bench.cpp "$build/libradur_core.a" \
    -o "$build/regalloc_bench"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

straight() {
  echo "long twice(long v) { return v + v; }"
  echo "int main() {"
  for i in $(seq 0 39); do echo "long x$i;"; done
  echo "long i;"
  for i in $(seq 0 39); do echo "x$i = $i;"; done
  awk -v n="$1" 'BEGIN {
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
}

ifs() {
  echo "int main() {"
  for i in $(seq 0 39); do echo "long x$i;"; done
  for i in $(seq 0 39); do echo "x$i = $i;"; done
  awk -v n="$1" 'BEGIN {
    srand(777);
    for (k = 0; k < n; k++) {
      a = int(rand() * 40); b = int(rand() * 40);
      c = int(rand() * 40); d = int(rand() * 40);
      printf "if (x%d < x%d) { x%d = x%d + x%d * 3; } else { x%d = x%d - x%d;" \
             " x%d = x%d + 1; }\nx%d = x%d + x%d;\n", a, b, c, a, d, d, b, c,
             a, a, b, c, d;
    }
  }'
  for i in $(seq 0 39); do echo "WriteLong(x$i);"; done
  echo "return 0;"
  echo "}"
}

nested() {
  echo "int main() { long s; long t;"
  for i in $(seq 1 "$1"); do echo "long i$i;"; done
  echo "s = 0; t = 1;"
  for i in $(seq 1 "$1"); do
    echo "i$i = 0; while (i$i < 1) { if (s < t) { t = t + i$i; } else { s = s + 1; }"
  done
  echo "s = s + t;"
  for i in $(seq "$1" -1 1); do echo "i$i = i$i + 1; }"; done
  echo "WriteLong(s); WriteLong(t); return 0; }"
}

nested2() {  # each loop runs once: x < y fails after x = x + y; y = g + x
  echo "long g;"
  echo "int main() { long x; long y; x = 0; y = 1;"
  for i in $(seq 1 "$1"); do echo "while (x < y) { x = x + y; y = g + x;"; done
  for i in $(seq 1 "$1"); do echo "} x = x + 1; y = y + x;"; done
  echo "WriteLong(x); WriteLong(y); return 0; }"
}

measure() {  # title, then the generator and its argument
  local title=$1
  shift
  "$@" >"$work/big.c"
  echo "== $title: $(wc -l <"$work/big.c") lines"
  out=$("$build/regalloc_bench" "$work/big.c" 2>&1 >"$work/stdout")
  grep 'Coloring' "$work/stdout" | sort -t' ' -k3 -n | tail -1 |
    sed 's/^COMPILING: Coloring /values in the largest procedure: /;
         s/ registers$//'
  echo "$out" | sed 's/, colour sum.*//'
  (cd "$work" && /usr/bin/time -f "whole compiler (-S): %e s, peak memory %M KiB" \
     "$OLDPWD/$build/radur" -S big.c >/dev/null)
}

for n in "${sizes[@]}"; do measure "straight line, $n assignments" straight "$n"; done
measure "10000 ifs in a row" ifs 10000
for d in 40 200; do measure "loops nested $d deep, a counter each" nested "$d"; done
for d in 40 200 990; do measure "loops nested $d deep over two variables" nested2 "$d"; done
