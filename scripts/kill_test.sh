#!/usr/bin/env bash
# The full kill test: SIGKILLs the game ROUNDS times (default 1000) at random instants while it
# saves settings, each followed by a start that must see the latest complete save.
# Usage: scripts/kill_test.sh [ROUNDS]   (expects a build in build/, see scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build -j3 --target test_game_kill
EF_KILL_ROUNDS="${1:-1000}" build/tests/reliability/test_game_kill
