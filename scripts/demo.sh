#!/usr/bin/env bash
# Builds the door and starts a local session ("/T") on a scratch copy of the sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLOTIX_TESTS=ON \
  -DBALLOTIX_BENCH=ON >/dev/null
cmake --build build --target ballotix bloxbull
door="$PWD/build/door/ballotix"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ballotix-demo.XXXXXX")
cp demo/* "$scratch"/
echo "Sample data copied to $scratch (votes and BALLOTIX.LOG land there)."
cd "$scratch"
exec "$door" /T
