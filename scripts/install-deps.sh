#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test radur:
# the host toolchain, GoogleTest, the PowerPC assembler, linker, emulator
# and reference compiler, Graphviz for the dominator graph's test, and for
# the pass page's browser test Chromium, Node.js and puppeteer-core (from
# npm into tests/browser, using the installed Chromium: no browser
# download).  Installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in cmake g++ make libgtest-dev binutils-powerpc-linux-gnu qemu-user \
           gcc-powerpc-linux-gnu graphviz chromium; do
  have_pkg "$pkg" || need+=("$pkg")
done
# A Node.js from elsewhere brings its own npm, which Debian's would clash with.
command -v node >/dev/null || need+=(nodejs)
command -v npm >/dev/null || need+=(npm)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#need[@]} -eq 0 ]; then
  echo "install-deps: every package is installed"
else
  echo "install-deps: installing ${need[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
fi

if [ ! -f tests/browser/node_modules/puppeteer-core/package.json ]; then
  echo "install-deps: installing puppeteer-core into tests/browser"
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix tests/browser --no-audit --no-fund --loglevel=error
fi
