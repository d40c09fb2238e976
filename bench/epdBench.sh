#!/usr/bin/env bash
# EPD benchmark: the console's test-suite runner over a file of tactical
# positions with known best moves, MS milliseconds a position.
#
#   bash bench/epdBench.sh [EPD_FILE [MS]]
#
# Defaults: bench/tactics.epd, 1000 ms. Uses build/release/veltrin (under
# VELTRIN_BUILD_ROOT), building it first when it is missing. Prints each
# result line, then the solved/total count and the wall time.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/common.sh"

file="${1:-$VELTRIN_ROOT/bench/tactics.epd}"
ms="${2:-1000}"
exe="$VELTRIN_BUILD_ROOT/release/veltrin"
[ -r "$file" ] && [ -f "$file" ] || die "no readable EPD file at $file"
[[ $ms =~ ^[0-9]+$ ]] || die "the time a position must be a number of milliseconds: $ms"
if [ ! -x "$exe" ]; then
    configure "$VELTRIN_BUILD_ROOT/release" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$VELTRIN_BUILD_ROOT/release" -j "$JOBS" --target veltrin >/dev/null
fi

# The runner takes a file name without blanks; an absolute path keeps it
# independent of the working directory.
abs="$(cd "$(dirname "$file")" && pwd)/$(basename "$file")"
[[ $abs != *' '* ]] || die "the EPD file's path must not contain blanks: $abs"

t0=$EPOCHREALTIME
# The console's prompts have no line end; they are cut off the lines they lead.
out="$(printf 'book off\ntestsuite %s %s\nquit\n' "$abs" "$ms" | "$exe" txt |
       sed -E 's/^(Enter move \((white|black)\):)+//')"
t1=$EPOCHREALTIME

# Result lines: line number, move, score, correct, solved/tested, ...
results="$(printf '%s\n' "$out" | grep -E '^ *[0-9]+ +[^ ]+ +-?[0-9]+ [01] +[0-9]+/ *[0-9]+ ' || true)"
[ -z "$results" ] || printf '%s\n' "$results"
# The run ends with "IO error: end of file" when it got through the whole
# file; any other last message means it stopped early.
end="$(printf '%s\n' "$out" | grep -E '^(IO error|Parse error|Error parsing|No computer)' | tail -n 1 || true)"
solved=0
total=0
if [ -n "$results" ]; then
    last="$(printf '%s\n' "$results" | tail -n 1)"
    counts="$(printf '%s\n' "$last" | sed -E 's/^ *[0-9]+ +[^ ]+ +-?[0-9]+ [01] +([0-9]+)\/ *([0-9]+) .*/\1 \2/')"
    solved="${counts% *}"
    total="${counts#* }"
fi
awk -v s="$solved" -v n="$total" -v a="$t0" -v b="$t1" -v ms="$ms" \
    'BEGIN { printf "solved %d/%d at %d ms a position, wall time %.1f s\n", s, n, ms, b - a }'
if [ "$end" != "IO error: end of file" ]; then
    echo "the run stopped early: $end" >&2
    exit 1
fi
