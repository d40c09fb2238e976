#!/usr/bin/env bash
# Search speed against another UCI engine on the same positions:
#   bash bench/compareSearchSpeed.sh OTHER_ENGINE [ROUNDS] [DEPTH]
#
# Each round runs the search benchmark (the signature positions to DEPTH,
# one thread, 16 MB table) and the other engine on the same positions
# ("setoption" Threads 1, Hash 16, Ponder and OwnBook off; "ucinewgame",
# "position fen", "go depth DEPTH" for each), both pinned to the same core,
# the order alternating from round to round. The other engine's speed is its
# last reported node count over the time from "go" to "bestmove", summed
# over the positions. The machine's speed drifts, so the figure to quote is
# the median of the per-round ratios, with its quartiles.
#
# Environment: VELTRIN_BENCH (default build/release/veltrin_bench),
# BENCH_CORE (default 3) for both engines, DRIVER_CORE (default 6) for
# this script.
set -euo pipefail

other="${1:?usage: compareSearchSpeed.sh OTHER_ENGINE [ROUNDS] [DEPTH]}"
rounds="${2:-10}"
depth="${3:-11}"
bench="${VELTRIN_BENCH:-$(dirname "$0")/../build/release/veltrin_bench}"
core="${BENCH_CORE:-3}"
driver_core="${DRIVER_CORE:-6}"
[ -x "$bench" ] || { echo "no benchmark at $bench" >&2; exit 2; }
command -v "$other" >/dev/null || { echo "no engine at $other" >&2; exit 2; }
taskset -pc "$driver_core" $$ >/dev/null

mapfile -t fens < <("$bench" --positions)

# ours: nodes per second of one benchmark run.
ours() {
    VELTRIN_BENCH_DEPTH="$depth" taskset -c "$core" "$bench" search |
        awk '/^search depth/ { print $(NF - 1) }'
}

# wait_for PREFIX: reads the other engine's output up to a line starting
# with PREFIX; the last "nodes N" seen on the way is left in last_nodes.
wait_for() {
    local line
    while IFS= read -r line <&"${ENG[0]}"; do
        if [[ $line =~ \ nodes\ ([0-9]+) ]]; then last_nodes=${BASH_REMATCH[1]}; fi
        [[ $line == "$1"* ]] && return 0
    done
    echo "the other engine's output ended before \"$1\"" >&2
    exit 1
}

# theirs: nodes per second of the other engine over all positions.
theirs() {
    coproc ENG { exec taskset -c "$core" "$other"; }
    local out="${ENG[1]}" nodes=0 micros=0 t0 t1
    echo uci >&"$out"
    wait_for uciok
    printf 'setoption name %s\n' "Threads value 1" "Hash value 16" "Ponder value false" \
        "OwnBook value false" >&"$out"
    for fen in "${fens[@]}"; do
        printf 'ucinewgame\nposition fen %s\nisready\n' "$fen" >&"$out"
        wait_for readyok
        last_nodes=0
        t0=${EPOCHREALTIME/[.,]/}
        echo "go depth $depth" >&"$out"
        wait_for bestmove
        t1=${EPOCHREALTIME/[.,]/}
        nodes=$((nodes + last_nodes))
        micros=$((micros + t1 - t0))
    done
    echo quit >&"$out"
    wait "$ENG_PID" || true
    echo $((nodes * 1000000 / micros))
}

for ((i = 1; i <= rounds; i++)); do
    if ((i % 2)); then a=$(ours); b=$(theirs); else b=$(theirs); a=$(ours); fi
    echo "$a $b"
done | awk -v depth="$depth" '
    # sorts a[1..n] in place (insertion sort; POSIX awk has no sort)
    function sort(a, n,    i, j, v) {
        for (i = 2; i <= n; i++) {
            v = a[i]
            for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]
            a[j + 1] = v
        }
    }
    { ours[NR] = $1; theirs[NR] = $2; ratio[NR] = $1 / $2
      printf "round %2d: ours %8d nodes/s, other %8d nodes/s, ratio %.3f\n", NR, $1, $2, $1 / $2 }
    END {
        n = NR; sort(ratio, n); sort(ours, n); sort(theirs, n); m = int((n + 1) / 2)
        printf "depth %d, %d rounds: median ratio %.3f (quartiles %.3f-%.3f, range %.3f-%.3f); " \
               "median ours %d, other %d nodes/s\n", depth, n, ratio[m], ratio[int(n / 4) + 1],
               ratio[n - int(n / 4)], ratio[1], ratio[n], ours[m], theirs[m]
    }'
