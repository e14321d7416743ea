#!/usr/bin/env bash
# Builds radur and its tests with AddressSanitizer and UBSan in build-test/
# and runs the whole test suite.  Arguments go to ctest, e.g.
#   bash scripts/test.sh -R Cli
# A test that was skipped or did not run (a missing tool, say) counts as a
# failure here, as under CI.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-test -DRADUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
log=$(mktemp "${TMPDIR:-/tmp}/radur-ctest.XXXXXX")
trap 'rm -f "$log"' EXIT
# The time limit only stops a hung test; no test is meant to come near it.
status=0
ctest --output-on-failure --no-tests=error -j"$(nproc)" --timeout 1200 "$@" | tee "$log" ||
  status=$?
if grep -q '^The following tests did not run:' "$log"; then
  sed -n '/^The following tests did not run:/,/^$/p' "$log"
  echo "FAIL: skipped or not-run tests count as failures"
  exit 1
fi
exit "$status"
