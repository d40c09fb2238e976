#!/usr/bin/env bash
# Fuzzes the search-tree dump browser with libFuzzer:
#   bash scripts/fuzz.sh [SECONDS]    (default 60)
# Builds fuzz/treeBrowserFuzz.cpp with clang++ (-fsanitize=fuzzer,address,
# undefined) in build/fuzz, seeds the corpus with the test dumps of
# tests/console/writeTreeDumps.cpp, each with a command script in front, and
# runs for the given time. Any crash, sanitizer report or input running over
# 10 s ends it with a non-zero exit; libFuzzer leaves the input as
# build/fuzz/crash-* (or timeout-*), and
#   build/fuzz/treeBrowserFuzz FILE
# replays it. The corpus grows in build/fuzz/corpus across runs.
# Environment: see scripts/common.sh (VELTRIN_BUILD_ROOT, JOBS, ...).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-60}"
command -v clang++ >/dev/null || die "clang++ not found; .ci/run installs clang (as root)"
dir="$VELTRIN_BUILD_ROOT/fuzz"
configure "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELTRIN_SANITIZE=address,undefined -DVELTRIN_FUZZ=ON
build "$dir" treeBrowserFuzz writeTreeDumps

# Seeds: every test dump behind a script that uses every command.
seeds="$dir/seeds"
rm -rf "$seeds"
mkdir -p "$seeds" "$dir/corpus" "$dir/dumps"
"$dir/writeTreeDumps" "$dir/dumps"
script=$'\nl\nd\nd 1 0\nl e1d1\nn\np\nu 3\nh\nh 0x1a2b\nh zz\ne1d1\nE2E4\n4\n-1\n?\n'
for dump in "$dir"/dumps/*.dump; do
    { printf '%s\0' "$script"; cat "$dump"; } >"$seeds/$(basename "$dump")"
done

say "fuzzing for $seconds s"
cd "$dir"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}" \
    ./treeBrowserFuzz -max_total_time="$seconds" -timeout=10 -max_len=8192 -print_final_stats=1 \
    corpus seeds
