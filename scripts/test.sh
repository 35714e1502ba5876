#!/usr/bin/env bash
# Builds and runs every test. Windowed tests need a display: without one, the whole run goes
# under a virtual X server.
#   scripts/test.sh              Release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/;
#                                any report fails the test that caused it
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
  # Full unwinding on malloc: leaks from GL drivers that were unloaded again still show
  # their callers, so the suppressions match.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
  bash scripts/build.sh
fi
run=(ctest --test-dir "$build" --output-on-failure -j"$jobs")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
