#!/usr/bin/env bash
# Builds radur and its tests with AddressSanitizer and UBSan in build-test/
# and runs the whole test suite.  Arguments go to ctest, e.g.
#   bash scripts/test.sh -R Cli
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-test -DRADUR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
# The time limit only stops a hung test; no test is meant to come near it.
ctest --output-on-failure -j"$(nproc)" --timeout 1200 "$@"
