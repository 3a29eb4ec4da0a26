#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the normal build, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzz target when
# clang's libFuzzer is available.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBALLOTIX_TESTS=ON \
  -DBALLOTIX_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

echo "== build and test under ASan + UBSan"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBALLOTIX_SANITIZE=ON \
  -DBALLOTIX_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --no-tests=error --output-on-failure -j "$jobs"

probe=$(mktemp -d)
if command -v clang++ >/dev/null &&
   echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
     clang++ -x c++ -fsanitize=fuzzer - -o "$probe/probe" 2>/dev/null; then
  echo "== fuzz targets (short runs)"
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DBALLOTIX_FUZZ=ON -DBALLOTIX_SANITIZE=ON \
    -DBALLOTIX_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzz_targets
  ctest --test-dir build-fuzz --no-tests=error --output-on-failure -j "$jobs" -R '^fuzz_'
else
  echo "== clang's libFuzzer not available: fuzz targets skipped"
fi
rm -rf "$probe"
