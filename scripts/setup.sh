#!/usr/bin/env bash
# Sets up a fresh machine and shows radur at work: installs what is
# missing, builds a release radur in build/, then compiles the programs in
# examples/ (or the ones named as arguments) in build/examples/ and runs
# them under qemu-ppc, printing their output.
#
#   bash scripts/setup.sh [examples/NAME.c ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh

echo "setup: building radur (release) in build/"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRADUR_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target radur >/dev/null
radur="$root/build/radur"

if [ $# -gt 0 ]; then
  sources=()
  for s in "$@"; do sources+=("$(cd "$(dirname "$s")" && pwd)/$(basename "$s")"); done
else
  sources=("$root"/examples/*.c)
fi

# A PowerPC host runs the programs itself; any other needs the emulator.
case "$(uname -m)" in
  ppc*|powerpc*) runner=() ;;
  *) runner=(qemu-ppc) ;;
esac

mkdir -p build/examples
cd build/examples
unfinished=0
for src in "${sources[@]}"; do
  name=$(basename "$src" .c)
  log="$name.log"
  echo
  echo "\$ radur ${src#"$root"/}"
  # The assembly file first: this needs only the front end.
  if ! "$radur" -S "$src" >"$log" 2>&1; then
    cat "$log"
    echo "setup: radur could not compile $src" >&2
    exit 1
  fi
  # Until the back end writes a whole program there is nothing to link.
  if ! grep -q '_start' "$name.s" 2>/dev/null; then
    if [ -s "$name.s" ]; then
      echo "setup: radur wrote build/examples/$name.s, but code generation is"
    else
      echo "setup: radur read $name.c but wrote no assembly: code generation is"
    fi
    echo "setup: not complete yet, so the program cannot be linked and run."
    unfinished=1
    continue
  fi
  if ! "$radur" "$src" >"$log" 2>&1; then
    cat "$log"
    echo "setup: assembling or linking $name failed (is code generation complete?)" >&2
    exit 1
  fi
  echo "\$ ${runner[*]:+${runner[*]} }./$name"
  status=0
  "${runner[@]}" "./$name" </dev/null || status=$?
  if [ "$status" -ne 0 ]; then
    echo "setup: $name ended with status $status" >&2
    exit 1
  fi
done
echo
if [ "$unfinished" -eq 1 ]; then
  echo "setup: radur is built (build/radur); running the examples waits for code generation."
else
  echo "setup: done; radur is build/radur, the examples are in build/examples/."
fi
