#!/usr/bin/env bash
# Installs the dependencies if missing and builds into build/ (Release).
# Arguments name targets to build (default: everything, tests included).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  # Build chatter goes to stderr so the game's own output stays clean.
  for t in "$@"; do cmake --build build -j"$jobs" --target "$t" >&2; done
else
  cmake --build build -j"$jobs"
fi
