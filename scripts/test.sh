#!/usr/bin/env bash
# Builds and runs every test. Windowed tests need a display: without one, the whole run goes
# under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
run=(ctest --test-dir build --output-on-failure -j"$jobs")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
