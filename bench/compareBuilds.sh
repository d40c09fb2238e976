#!/usr/bin/env bash
# Speed of two or more builds of the benchmark program, paired:
#   bash bench/compareBuilds.sh ROUNDS DEPTH BENCH_BINARY...   (search)
#   bash bench/compareBuilds.sh perft ROUNDS BENCH_BINARY...
#
# Each round runs every binary once ("veltrin_bench search" at DEPTH, or
# "veltrin_bench perft", whose time is the sum over its positions), the
# order rotating from round to round, all pinned to one core. The machine's
# speed drifts by more than most changes gain, so what counts is each
# binary's time over the first binary's time in the same round: printed are
# every binary's minimum and median time and the median of that ratio with
# its quartiles. A perft count that is wrong stops the comparison. Copy a
# binary elsewhere before rebuilding over it.
#
# Environment: BENCH_CORE (default 3).
set -euo pipefail

usage="usage: compareBuilds.sh ROUNDS DEPTH BENCH_BINARY... | compareBuilds.sh perft ROUNDS BENCH_BINARY..."
bench=search
depth=
if [ "${1:-}" = perft ]; then
    bench=perft
    rounds="${2:?$usage}"
    shift 2
else
    rounds="${1:?$usage}"
    depth="${2:?$usage}"
    shift 2
fi
bins=("$@")
[ ${#bins[@]} -ge 2 ] || { echo "name two benchmark binaries or more" >&2; exit 2; }
for b in "${bins[@]}"; do [ -x "$b" ] || { echo "no benchmark at $b" >&2; exit 2; }; done
core="${BENCH_CORE:-3}"

for ((r = 0; r < rounds; r++)); do
    for ((j = 0; j < ${#bins[@]}; j++)); do
        i=$(((r + j) % ${#bins[@]}))
        VELTRIN_BENCH_DEPTH="$depth" taskset -c "$core" "${bins[i]}" "$bench" |
            awk -v r="$r" -v i="$i" -v bin="${bins[i]}" '
                /^search depth/ { print r, i, $6 }
                /^perft / { s += $7; wrong = wrong || /WRONG COUNT/ }
                END {
                    if (wrong) { print "wrong perft count in " bin > "/dev/stderr"; exit 1 }
                    if (s) print r, i, s
                }'
    done
done | awk -v k="${#bins[@]}" -v names="${bins[*]}" -f "$(dirname "$0")/sort.awk" -f /dev/fd/3 3<<'PROGRAM'
    { t[$1, $2] = $3; got++; if ($1 + 1 > n) n = $1 + 1 }
    END {
        if (n == 0 || got < n * k) exit 1  # a run failed
        split(names, name, " ")
        for (j = 0; j < k; j++) {
            for (i = 0; i < n; i++) { x[i + 1] = t[i, j]; q[i + 1] = t[i, j] / t[i, 0] }
            sort(x, n); sort(q, n)
            printf "%s: min %.3f s, median %.3f s; time / first: median %.4f (quartiles %.4f-%.4f)\n",
                   name[j + 1], x[1], x[int((n + 1) / 2)], q[int((n + 1) / 2)], q[int(n / 4) + 1],
                   q[n - int(n / 4)]
        }
    }
PROGRAM
