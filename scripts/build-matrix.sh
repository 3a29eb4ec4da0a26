#!/usr/bin/env bash
# Builds everything (programs, tests, benchmarks) the way packagers and users do, with g++ and
# clang++, with warnings made errors so that any warning fails here and never in someone
# else's build. Each build runs the test suite too. Prints the time of every build.
#
#   scripts/build-matrix.sh         Release and the "None" type with distribution flags
#                                   (-O3, fortify, stack protector), each compiler: what CI runs
#   scripts/build-matrix.sh --all   also RelWithDebInfo, Debug and "None" with -O2 -g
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
case "${1:-}" in
  --all)
    configs+=(
      "relwithdebinfo|RelWithDebInfo|"
      "debug|Debug|"
      "none-o2g|None|-O2 -g $hardening"
    )
    ;;
  "") ;;
  *)
    echo "usage: $0 [--all]" >&2
    exit 2
    ;;
esac

summary=()
total_start=$SECONDS
for compiler in g++ clang++; do
  for config in "${configs[@]}"; do
    IFS='|' read -r name type flags <<<"$config"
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
      exit 1
    }
    built=$((SECONDS - start))
    # What these builds are for is the compiler's verdict; a test that fails once here, on a
    # machine busy with the builds, gets a second run (the normal build's run has no retries).
    ctest --test-dir "$dir" --no-tests=error --output-on-failure -j "$jobs" \
      --repeat until-pass:2 >"$dir/test.log" 2>&1 || {
      tail -40 "$dir/test.log"
      echo "FAILED tests: $compiler $type"
      exit 1
    }
    tests=$(grep -E 'tests passed' "$dir/test.log")
    line=$(printf '%-8s %-15s %-48s build %4ss, tests %3ss: %s' "$compiler" "$type" "$flags" \
      "$built" "$((SECONDS - start - built))" "$tests")
    echo "$line"
    summary+=("$line")
  done
done

echo "== build matrix: all clean ($((SECONDS - total_start))s)"
printf '%s\n' "${summary[@]}"
