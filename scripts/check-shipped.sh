#!/usr/bin/env bash
# Checks that nothing of the tests is in what ships: the programs that `cmake --install`
# installs from each build directory given, and those of each Debian package given, must hold
# no test seam (tests reach the programs through the preloaded shims of tests/shim alone).
#
#   scripts/check-shipped.sh BUILD_DIR... PACKAGE.deb...
set -euo pipefail

# What a test seam in a program would carry: an environment variable of the tests, or a
# function named for the tests (unstripped builds show their names).
marks=(BALLOTIX_TEST ForTest)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ballotix-shipped.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for from in "$@"; do
  where="$scratch/$(basename "$from")"
  if [ -d "$from" ]; then
    cmake --install "$from" --prefix "$where" >/dev/null
  else
    dpkg-deb -x "$from" "$where"
  fi
  programs=("$where"/*bin/* "$where"/usr/*bin/*)
  found_any=0
  for program in "${programs[@]}"; do
    [ -f "$program" ] || continue
    found_any=1
    seams=$(strings -a "$program" | grep -F "${marks[@]/#/-e}" || true)
    if [ -n "$seams" ]; then
      echo "$from: ${program#"$where"/} holds test seams: $(echo "$seams" | tr '\n' ' ')"
      status=1
    else
      echo "$from: ${program#"$where"/}: no ${marks[*]}"
    fi
  done
  [ "$found_any" -eq 1 ] || { echo "$from: no programs found"; status=1; }
done
exit "$status"
