#!/usr/bin/env bash
# Frame rate of Emberfall beside a peer arena shooter's timedemo, in one run, under the same
# renderer, at 1280x720 without multisampling, on 2 rasteriser threads and on all of them.
#
#   bash scripts/render_bench.sh [--scene N] [--frames N] [--threads "2 all"] [--skip-peer]
#
# Needs a built game (build/src/emberfall), xvfb-run, and the Debian package openarena
# (apt-get install openarena) for the peer. Prints one line per run and the ratio per thread count.
set -euo pipefail
cd "$(dirname "$0")/.."

scene=2
frames=1200
threads="2 all"
skip_peer=0
while [ $# -gt 0 ]; do
  case "$1" in
    --scene) scene="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --threads) threads="$2"; shift 2 ;;
    --skip-peer) skip_peer=1; shift ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done

game=build/src/emberfall
[ -x "$game" ] || { echo "build the game first: bash scripts/build.sh emberfall" >&2; exit 1; }
peer=/usr/games/openarena
if [ "$skip_peer" = 0 ] && [ ! -x "$peer" ]; then
  echo "the peer is missing: apt-get install openarena (or pass --skip-peer)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")

# Prints the game's frames per second.
run_game() {
  local out
  out=$("${xvfb[@]}" "$game" --scene "$scene" --frames "$frames" --measure --msaa 0 --size 1280x720 \
        --prefs "$work/prefs.txt" 2>/dev/null)
  echo "$out" | grep -E '^(measured|last frame)' >&2
  echo "$out" | sed -n 's/^measured .*: \([0-9.]*\) fps.*/\1/p'
}

# Prints the peer's timedemo frames per second.
run_peer() {
  local out
  out=$(HOME="$work" "${xvfb[@]}" "$peer" +set com_hunkMegs 512 +set fs_homepath "$work/peer" \
        +set r_mode -1 +set r_customwidth 1280 +set r_customheight 720 +set r_fullscreen 0 \
        +set r_ext_multisample 0 +set s_initsound 0 +set com_ansiColor 0 \
        +set timedemo 1 +set nextdemo quit +demo demo088-test1 2>&1 || true)
  local line
  line=$(echo "$out" | grep -E '^[0-9]+ frames [0-9.]+ seconds [0-9.]+ fps' | tail -1)
  echo "peer: $line" >&2
  echo "$line" | awk '{print $5}'
}

for t in $threads; do
  if [ "$t" = all ]; then unset LP_NUM_THREADS; label="all threads ($(nproc))"; else export LP_NUM_THREADS="$t"; label="$t threads"; fi
  echo "== $label, scene $scene, $frames frames" >&2
  ours=$(run_game)
  echo "emberfall: $ours fps"
  if [ "$skip_peer" = 0 ]; then
    theirs=$(run_peer)
    echo "peer timedemo: $theirs fps"
    awk -v a="$ours" -v b="$theirs" -v l="$label" 'BEGIN { if (b > 0) printf "ratio on %s: %.2fx\n", l, a / b }'
  fi
done
