#!/usr/bin/env bash
# Installs, by Debian package name, whatever the build and the tests need and this machine lacks.
set -euo pipefail

# Build and tests; make for the generator a plain `cmake -S . -B build` picks; the manual page
# linters and man itself; dpkg-dev, file and binutils for the Debian package (cpack's shlibdeps
# run dpkg-shlibdeps, which needs objdump) and its check (readelf), lintian for the package;
# for the end-to-end tests an independent terminal emulator on the caller's side (pyte, tmux)
# and a real browser with its driver for the results page; binkd carries packets between the
# boards of the network tests, strace counts a vote's system calls.
packages=(cmake ninja-build make g++ pkg-config libgtest-dev clang libclang-rt-dev libinih-dev libsodium-dev
  mandoc groff-base man-db dpkg-dev file binutils lintian
  python3 python3-pyte tmux chromium chromium-driver python3-selenium binkd strace)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
