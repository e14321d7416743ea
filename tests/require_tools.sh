# Sourced by the run_*.sh tests.
#
# require_tools TOOL...: ends the run when a tool it needs is missing, with
# the tool's name: status 1 under CI (CI=true), else status 77, which ctest
# reports as skipped.  "ppc-binutils" stands for the PowerPC as and ld in
# /usr/powerpc-linux-gnu/bin, radur's default tool directory: the `as` and
# `ld` on PATH are the host's own and no use for PowerPC.
require_tools() {
  local missing=() t
  for t in "$@"; do
    if [ "$t" = ppc-binutils ]; then
      [ -x /usr/powerpc-linux-gnu/bin/as ] && [ -x /usr/powerpc-linux-gnu/bin/ld ] ||
        missing+=("the PowerPC as and ld (/usr/powerpc-linux-gnu/bin)")
    elif ! command -v "$t" >/dev/null 2>&1; then
      missing+=("$t")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "${CI:-}" = true ]; then
    echo "FAIL: not installed: ${missing[*]}"
    exit 1
  fi
  echo "SKIP: not installed: ${missing[*]}"
  exit 77
}
