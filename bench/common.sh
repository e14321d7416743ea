# Shared by the benchmark scripts (sourced, not run): the radur to measure
# and the host tools they build.

# bench_radur HERE JOBS [BIN]: prints the radur binary to measure: BIN when
# given, else build/radur, configured as Release and brought up to date.
# bench_require SCRIPT TOOL...: fails naming the first tool that is missing.
bench_require() {
  local script=$1 tool
  shift
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$script: $tool is missing (bash scripts/install-deps.sh installs it)" >&2
      return 1
    fi
  done
}

bench_radur() {
  local here=$1 jobs=$2 bin=${3:-}
  if [ -n "$bin" ]; then
    realpath "$bin"
    return
  fi
  if ! { cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release &&
         cmake --build "$here/build" -j"$jobs" --target radur; } >/dev/null; then
    echo "bench: building radur in build/ failed" >&2
    return 1
  fi
  echo "$here/build/radur"
}

# bench_tools HERE DIR: builds gen_program and measure into DIR with the
# host compiler (before anything puts the target's tools first on PATH).
bench_tools() {
  mkdir -p "$2"
  g++ -std=c++20 -O2 "$1/bench/gen_program.cpp" -o "$2/gen_program" &&
    g++ -std=c++20 -O2 "$1/bench/measure.cpp" -o "$2/measure"
}

# bench_median FILE: FILE holds measure's "CPU-SECONDS KIB WALL-SECONDS"
# lines; prints the median line by processor time.
bench_median() {
  sort -n "$1" | awk '{ line[NR] = $0 } END { print line[int((NR + 1) / 2)] }'
}
