#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test radur:
# the host toolchain, GoogleTest, and the PowerPC assembler, linker,
# emulator and reference compiler, and Graphviz for the dominator graph's
# test.  Installs only what is missing.
set -euo pipefail

need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
for pkg in cmake g++ make libgtest-dev binutils-powerpc-linux-gnu qemu-user \
           gcc-powerpc-linux-gnu graphviz; do
  have_pkg "$pkg" || need+=("$pkg")
done

if [ ${#need[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${need[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}"
