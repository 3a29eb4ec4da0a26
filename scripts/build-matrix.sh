#!/usr/bin/env bash
# Builds everything (programs, tests, benchmarks) the way packagers and users do, with g++ and
# clang++, with warnings made errors so that any warning fails here and never in someone
# else's build. Each build runs the test suite too, once: a test that fails here, on a machine
# busy with the next build, is a fault to mend, not to retry. Prints the time of every build.
#
#   scripts/build-matrix.sh         Release and the "None" type with distribution flags
#                                   (-O3, fortify, stack protector), each compiler: what CI runs
#   scripts/build-matrix.sh --all   also RelWithDebInfo, Debug and "None" with -O2 -g
#   --skip COMPILER/NAME            leaves out one build (g++/release) that the caller makes
#                                   itself; may be given more than once
#
# CI's other builds cover g++ RelWithDebInfo (the normal build) and Debug (the sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${BALLOTIX_JOBS:-$(nproc)}
hardening="-D_FORTIFY_SOURCE=3 -fstack-protector-strong"

# name  build type  CMAKE_CXX_FLAGS
configs=(
  "release|Release|"
  "none-o3|None|-O3 $hardening"
)
skipped=()
usage() {
  echo "usage: $0 [--all] [--skip COMPILER/NAME]..." >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --all)
      configs+=(
        "relwithdebinfo|RelWithDebInfo|"
        "debug|Debug|"
        "none-o2g|None|-O2 -g $hardening"
      )
      ;;
    --skip)
      [ $# -ge 2 ] || usage
      skipped+=("$2")
      shift
      ;;
    *) usage ;;
  esac
  shift
done

# Each build's tests run while the next build compiles: the tests mostly wait on terminals
# and sockets, so the cores are the builds'. The results are collected at the end.
testers=()
dirs=()
lines=()
total_start=$SECONDS
for compiler in g++ clang++; do
  for config in "${configs[@]}"; do
    IFS='|' read -r name type flags <<<"$config"
    if [[ " ${skipped[*]} " == *" $compiler/$name "* ]]; then
      echo "== $compiler $type: made by the caller, skipped here"
      continue
    fi
    dir="build-matrix/${compiler%++}-$name"
    echo "== $compiler $type${flags:+ with \"$flags\"}"
    start=$SECONDS
    # The generator a packager's plain `cmake -S . -B build` gets.
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE="$type" \
      -DCMAKE_CXX_FLAGS="$flags" -DBALLOTIX_WERROR=ON -DBALLOTIX_TESTS=ON \
      -DBALLOTIX_BENCH=ON >/dev/null
    cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1 || {
      grep -E -A3 'warning:|error:' "$dir/build.log" | head -40 || tail -40 "$dir/build.log"
      echo "FAILED: $compiler $type"
      wait
      exit 1
    }
    built=$((SECONDS - start))
    (
      test_start=$SECONDS
      rc=0
      ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$jobs" \
        >"$dir/test.log" 2>&1 || rc=$?
      echo "$((SECONDS - test_start))" >"$dir/test.seconds"
      exit $rc
    ) &
    testers+=($!)
    dirs+=("$dir")
    lines+=("$(printf '%-8s %-15s %-48s build %4ss' "$compiler" "$type" "$flags" "$built")")
  done
done

failed=0
summary=()
for i in "${!testers[@]}"; do
  dir=${dirs[$i]}
  if ! wait "${testers[$i]}"; then
    tail -40 "$dir/test.log"
    echo "FAILED tests: $dir"
    failed=1
  fi
  tests=$(grep -E 'tests passed' "$dir/test.log" || echo "no result")
  summary+=("${lines[$i]}, tests $(printf '%3ss' "$(cat "$dir/test.seconds")"): $tests")
done
[ "$failed" = 0 ] || exit 1

echo "== build matrix: all clean ($((SECONDS - total_start))s)"
printf '%s\n' "${summary[@]}"
