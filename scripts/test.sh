#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the normal build with warnings as errors,
# the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, short runs of every fuzz
# target when clang's libFuzzer is available, the manual pages through both linters, a Release
# build with warnings left as warnings (as a packager builds) whose Debian package is installed
# into a scratch root and run, and the build matrix of compilers and build types.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Before any build: an include against the layering fails at once.
scripts/check-layering.sh

jobs=${BALLOTIX_JOBS:-$(nproc)}
# Each step's wall-clock time, printed when it ends and all together at the end, so that runs
# on one machine can be compared step by step.
timings=()
step_start=$SECONDS
step() {
  if [ -n "${step_name:-}" ]; then
    timings+=("$(printf '%5ss  %s' $((SECONDS - step_start)) "$step_name")")
    echo "== ${timings[-1]}"
  fi
  step_name=$1
  step_start=$SECONDS
  echo "== $step_name"
}

step "build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLOTIX_TESTS=ON \
  -DBALLOTIX_BENCH=ON -DBALLOTIX_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

step "build and test under ASan + UBSan"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBALLOTIX_SANITIZE=ON \
  -DBALLOTIX_BENCH=OFF -DBALLOTIX_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"

probe=$(mktemp -d)
if command -v clang++ >/dev/null &&
   echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" 2>/dev/null; then
  step "fuzz targets (short runs)"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DBALLOTIX_FUZZ=ON -DBALLOTIX_SANITIZE=ON \
    -DBALLOTIX_BENCH=OFF -DBALLOTIX_WERROR=ON >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
  ctest --test-dir build-fuzz --no-tests=error --output-on-failure -j "$jobs" -R '^fuzz_'
else
  echo "== clang's libFuzzer not available: fuzz targets skipped"
fi
rm -rf "$probe"

step "manual pages: mandoc -T lint, groff -ww"
for page in man/*.1; do
  mandoc -T lint -W warning "$page"
  warnings=$(groff -mdoc -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$warnings"; echo "groff warns about $page"; exit 1; }
  echo "$page: clean"
done

step "Release build as a packager makes it: test, package, install, run"
# Warnings stay warnings here, as in any build outside the project's own scripts; this script
# still fails on one, as the matrix's g++ Release build with warnings as errors did, which this
# build stands for.
rm -f build-release/*.deb
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBALLOTIX_TESTS=ON >/dev/null
cmake --build build-release -j "$jobs" 2>&1 | tee build-release/build.log
if grep -q ': warning:' build-release/build.log; then
  rm -rf build-release  # built again next time, so the warning is seen again
  echo "the Release build warns"
  exit 1
fi
(cd build-release && cpack -G DEB)
# Its suite runs with that package installed and an environment unlike the developer's (no
# HOME, no TERM, LANG=C): no test may depend on what is installed or on the user's settings.
scripts/ctest-hermetic.sh build-release build-release/ballotix_*.deb --no-tests=error \
  --output-on-failure -j "$jobs"
scripts/check-package.sh build-release/ballotix_*.deb

step "nothing of the tests in what ships: strings of every shipped program"
scripts/check-shipped.sh build build-release build-release/ballotix_*.deb

step "build matrix (g++ Release: the step above)"
scripts/build-matrix.sh --skip g++/release

step "done"
echo "== timings"
printf '%s\n' "${timings[@]}"
printf '%5ss  total, from the start\n' "$SECONDS"
