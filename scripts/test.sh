#!/usr/bin/env bash
# Builds and runs every test. Windowed tests need a display: without one, the whole run goes
# under a virtual X server.
#   scripts/test.sh              Release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/;
#                                any report fails the test that caused it
#   scripts/test.sh --thread     ThreadSanitizer build in build-tsan/ (the frame loop's overlap
#                                with the rasteriser, the driver warm-up, sound and font workers)
# JOBS overrides the parallelism (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
build=build
if [ "${1:-}" = "--sanitize" ]; then
  bash scripts/install_deps.sh
  build=build-asan
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERFALL_SANITIZE=ON >/dev/null
  cmake --build "$build" -j"$jobs"
  # Leaks inside the system's D-Bus and GL driver libraries are theirs, not ours.
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
elif [ "${1:-}" = "--thread" ]; then
  bash scripts/install_deps.sh
  build=build-tsan
  tsan=-fsanitize=thread
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$tsan" -DCMAKE_CXX_FLAGS="$tsan" \
    -DCMAKE_EXE_LINKER_FLAGS="$tsan" -DCMAKE_SHARED_LINKER_FLAGS="$tsan" >/dev/null
  cmake --build "$build" -j"$jobs"
  # Any report ends the process with 66, which fails its test.
  export TSAN_OPTIONS="suppressions=$PWD/scripts/tsan.supp:second_deadlock_stack=1"
else
  bash scripts/build.sh
fi
run=(ctest --test-dir "$build" --output-on-failure -j"$jobs")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
