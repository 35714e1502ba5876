#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs one of them.
#   scripts/fuzz.sh NAME SECONDS [extra libFuzzer flags]
#   NAME: prefs_decoder | animation | scene | template | console
# The corpus starts from the shipped files (build-fuzz/corpus/NAME) and grows between runs.
# Crashing inputs land in fuzz/found/NAME/: add each as a case to the table tests, then keep it.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh NAME SECONDS}
seconds=${2:?usage: scripts/fuzz.sh NAME SECONDS}
shift 2
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# clang alone lacks libFuzzer's runtime on Debian: it is a separate package.
bash scripts/install_deps.sh clang libclang-rt-14-dev
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEMBERFALL_FUZZ=ON \
    -DEMBERFALL_TESTS=OFF >/dev/null
fi
cmake --build build-fuzz -j"$jobs" --target "fuzz_$name" >&2

corpus=build-fuzz/corpus/$name
found=fuzz/found/$name
mkdir -p "$corpus" "$found"
seed() { for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$corpus/"; done; return 0; }
case $name in
  prefs_decoder) seed fuzz/seeds/prefs/* ;;
  animation) seed assets/animations/*.json ;;
  scene) seed assets/scenes/*.json ;;
  template) for f in $(find assets/templates -name '*.json'); do cp -n "$f" "$corpus/$(echo "$f" | tr / _)"; done ;;
  console) seed tests/scenarios/*.txt tests/scenarios/runs/* ;;
  *) echo "unknown fuzz target $name" >&2; exit 2 ;;
esac
# Leaks inside system libraries are not ours (see scripts/lsan.supp).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
dict=()
[ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
exec "build-fuzz/fuzz/fuzz_$name" "$corpus" ${dict[@]+"${dict[@]}"} -max_total_time="$seconds" \
  -artifact_prefix="$found/" -print_final_stats=1 -max_len=65536 -timeout=10 -rss_limit_mb=4096 "$@"
