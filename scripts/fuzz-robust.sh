#!/usr/bin/env bash
# Coverage-guided fuzzing of radur with AFL++.
#
# radur ends every error with exit(1) and keeps its state in globals, so the
# fuzzer runs the real binary through AFL++'s fork server: one process per
# input, compiled up to the assembly text (-S) in a scratch directory.  The
# binary is built with AddressSanitizer and UBSan; any crash, sanitizer
# report or run longer than the time limit is a finding.
#
#   bash scripts/fuzz-robust.sh short            one minute, both modes (2 jobs each)
#   bash scripts/fuzz-robust.sh run MODE SECS [JOBS]
#        MODE raw:    byte mutations with a token dictionary
#        MODE tokens: token-by-token edits of valid programs (custom mutator)
#   bash scripts/fuzz-robust.sh status           execs, paths, crashes, hangs
#   bash scripts/fuzz-robust.sh triage           rerun every finding, show the report
#   bash scripts/fuzz-robust.sh tmin FILE OUT    minimise one finding
#
# Work files go to build-afl/ (FUZZ_DIR overrides): the instrumented radur,
# the mutator, the corpus and one output directory per mode.  The first run
# installs afl++ through apt-get when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${FUZZ_BUILD:-$ROOT/build-afl}
WORK=${FUZZ_DIR:-$BUILD/fuzz}
TIMEOUT_MS=${FUZZ_TIMEOUT_MS:-3000}

# Leaks are by design (nothing is freed); a run over 1 GiB counts as a
# finding ("unbounded memory").
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:symbolize=0:allocator_may_return_null=0:malloc_limit_mb=1024:hard_rss_limit_mb=1024:detect_odr_violation=0"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1:symbolize=0"
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1
export AFL_NO_UI=1

need_afl() {
  if ! command -v afl-fuzz >/dev/null || ! command -v afl-clang-fast++ >/dev/null; then
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq afl++ clang
  fi
}

build() {
  need_afl
  CXX=afl-clang-fast++ cmake -S "$ROOT" -B "$BUILD" -DRADUR_TESTS=OFF \
    -DRADUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=all" >/dev/null
  AFL_QUIET=1 cmake --build "$BUILD" -j"$(nproc)" --target radur >/dev/null
  cc -O2 -Wall -Wextra -shared -fPIC -o "$BUILD/token_mutator.so" \
    "$ROOT/tests/robust/token_mutator.c"
}

# The corpus: the project's test programs and the small seeds, each under
# 8 KB (large inputs only slow the fuzzer down).
corpus() {
  rm -rf "$WORK/corpus"
  mkdir -p "$WORK/corpus"
  local f
  for f in "$ROOT"/tests/e2e/*.c "$ROOT"/examples/*.c "$ROOT"/tests/robust/seeds/*.c; do
    [ -f "$f" ] || continue
    [ "$(stat -c %s "$f")" -le 8192 ] || continue
    cp "$f" "$WORK/corpus/$(basename "$(dirname "$f")")-$(basename "$f")"
  done
}

# Options given to radur by instance number: vary the optimisation level
# and the optional outputs so every stage is reached.
radur_flags() {
  case $(($1 % 3)) in
    0) echo "-S -O2 -ssa -dom" ;;
    1) echo "-S" ;;
    2) echo "-S -O2" ;;
  esac
}

# run MODE SECONDS JOBS: JOBS afl-fuzz instances (-M 0, -S the rest), in
# the background, each in its own scratch directory; waits for them all.
run() {
  local mode=$1 secs=$2 jobs=${3:-4}
  local out="$WORK/out-$mode" pids=() i
  [ -f "$WORK/corpus/examples-fibonacci.c" ] || corpus
  mkdir -p "$out"
  local extra=()
  case $mode in
    raw) extra=(-x "$ROOT/tests/robust/radur.dict") ;;
    tokens) ;;
    *) echo "unknown mode $mode (raw or tokens)" >&2; exit 2 ;;
  esac
  local input="$WORK/corpus"
  # A second run of the same mode goes on from where the first stopped.
  export AFL_AUTORESUME=1
  for ((i = 0; i < jobs; i++)); do
    local scratch="${TMPDIR:-/tmp}/radur-fuzz-$mode-$i"
    mkdir -p "$scratch"
    local role=(-S "s$i")
    if [ "$i" -eq 0 ]; then role=(-M m0); fi
    # shellcheck disable=SC2046
    (
      cd "$scratch"
      if [ "$mode" = tokens ]; then
        export AFL_CUSTOM_MUTATOR_LIBRARY="$BUILD/token_mutator.so"
        export AFL_CUSTOM_MUTATOR_ONLY=1 AFL_DISABLE_TRIM=1
      fi
      exec afl-fuzz -i "$input" -o "$out" "${role[@]}" -t "$TIMEOUT_MS" \
        -m none -V "$secs" "${extra[@]}" -f "$scratch/input.c" \
        -- "$BUILD/radur" $(radur_flags "$i") input.c
    ) >"$out/log-$i.txt" 2>&1 &
    pids+=($!)
  done
  local failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  if [ "$failed" -ne 0 ]; then
    echo "an afl-fuzz instance failed; see $out/log-*.txt" >&2
  fi
  status "$mode"
}

# One line per mode: execs, paths, crashes and hangs summed over instances.
status() {
  local mode total=0
  for mode in ${1:-raw tokens}; do
    local out="$WORK/out-$mode"
    [ -d "$out" ] || continue
    awk -v mode="$mode" '
      /^execs_done/      { e += $3 }
      /^corpus_count/    { p += $3 }
      /^saved_crashes/   { c += $3 }
      /^saved_hangs/     { h += $3 }
      /^execs_per_sec/   { s += $3 }
      END { printf "%s: execs %d, paths %d, crashes %d, hangs %d, execs/s %.0f\n",
                   mode, e, p, c, h, s }' "$out"/*/fuzzer_stats
    local n
    n=$(find "$out" -path '*/crashes/id:*' -o -path '*/hangs/id:*' | wc -l)
    total=$((total + n))
  done
  return $((total > 0))
}

# Reruns every crash and hang with the instrumented binary and prints the
# first lines of what it reports.
triage() {
  local f
  for f in $(find "$WORK" -path '*/crashes/id:*' -o -path '*/hangs/id:*' | sort); do
    local scratch
    scratch=$(mktemp -d)
    cp "$f" "$scratch/input.c"
    echo "== $f"
    (cd "$scratch" && ASAN_OPTIONS=detect_leaks=0:symbolize=1 \
       UBSAN_OPTIONS=print_stacktrace=1 timeout 10 "$BUILD/radur" -S -O2 input.c \
       >/dev/null 2>"$scratch/err"; echo "status $?")
    grep -m 6 -E 'ERROR|runtime error|#[0-4] ' "$scratch/err" || true
    rm -rf "$scratch"
  done
}

tmin() {
  local scratch in out
  scratch=$(mktemp -d)
  in=$(realpath "$1")
  out=$(realpath "$2")
  (cd "$scratch" && afl-tmin -t "$TIMEOUT_MS" -m none -i "$in" -o "$out.tmp" \
     -f "$scratch/input.c" -- "$BUILD/radur" -S -O2 input.c)
  mv "$out.tmp" "$out"
  rm -rf "$scratch"
}

case ${1:-short} in
  build) build ;;
  corpus) corpus ;;
  run) build; run "$2" "$3" "${4:-4}" ;;
  short)
    build
    corpus
    rm -rf "$WORK/out-raw" "$WORK/out-tokens"
    run raw 60 2 &
    raw_pid=$!
    run tokens 60 2 || short_failed=1
    wait "$raw_pid" || short_failed=1
    if [ "${short_failed:-0}" -ne 0 ]; then
      triage
      echo "fuzz-robust: findings above" >&2
      exit 1
    fi
    echo "fuzz-robust: no findings"
    ;;
  status) status ;;
  triage) triage ;;
  tmin) tmin "$2" "$3" ;;
  *) sed -n '2,20p' "$0"; exit 2 ;;
esac
