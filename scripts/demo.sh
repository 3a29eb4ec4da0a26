#!/usr/bin/env bash
# Builds the door and starts a local session ("/T") on a scratch copy of the sample data.
set -euo pipefail
# The session is on this terminal: without one the door could only wait for keys that never
# come, until its five minutes of inactivity are up.
if ! { : </dev/tty; } 2>/dev/null; then
  echo "scripts/demo.sh needs a terminal: it runs a local session on it. Start it from one." >&2
  exit 1
fi
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLOTIX_TESTS=ON \
  -DBALLOTIX_BENCH=ON >/dev/null
cmake --build build --target ballotix bloxbull
door="$PWD/build/door/ballotix"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ballotix-demo.XXXXXX")
# The copy goes when the session ends, however it ends: a quit, a kill or the terminal closed.
# A closing terminal may hang up more than once (tmux signals the pane, then the line drops):
# the removal is done at the first signal and ignores the rest, which could otherwise end the
# shell or rm half way.
remove_copy() {
  trap '' HUP INT TERM
  rm -rf "$scratch"
}
trap remove_copy EXIT
trap 'remove_copy; exit 129' HUP
trap 'remove_copy; exit 130' INT
trap 'remove_copy; exit 143' TERM
cp demo/* "$scratch"/
echo "Sample data copied to $scratch (votes and BALLOTIX.LOG land there until the session ends)."
cd "$scratch"
"$door" /T
