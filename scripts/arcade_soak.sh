#!/usr/bin/env bash
# Plays 100 arcade waves headless (or the number given; a second number holds every wave at that
# budget) with the shop used at every break, and fails on a crash, a log line, a wave that does
# not clear, or the heap in use or resident memory growing more than 10% from wave 10 to the end.
# A long run: not part of ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DEMBERFALL_BENCH=ON >/dev/null
cmake --build build-bench -j"$jobs" --target soak_arcade >&2
exec build-bench/bench/arcade/soak_arcade "${1:-100}" ${2:+"$2"}
