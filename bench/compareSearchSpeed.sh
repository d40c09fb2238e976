#!/usr/bin/env bash
# Search speed against another UCI engine on the same positions:
#   bash bench/compareSearchSpeed.sh OTHER_ENGINE [ROUNDS] [DEPTH]
#
# This engine's figure is the search benchmark's (each position searched to
# DEPTH on one thread with a fresh 16 MB table; its own search time). The
# other engine runs as a UCI process set up alike ("setoption" Threads 1,
# Hash 16, Ponder and OwnBook off; "ucinewgame", "position fen", "go depth
# DEPTH"); its time runs from "go" to "bestmove", its nodes are its last
# report. Both are pinned to the same core and take turns position by
# position, the order alternating from position to position and from round
# to round: the machine's speed drifts over seconds, and turns this short
# expose both engines to the same conditions. A round's speed is its nodes
# over its time, summed over the positions. Printed: each round's speeds
# and ratio, then the median ratio with its quartiles and the ratio of the
# summed figures of all rounds.
#
# Environment: VELTRIN_BENCH (default build/release/veltrin_bench),
# BENCH_CORE (default 3) for both engines, DRIVER_CORE (default 6) for this
# script.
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

fifos="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$fifos"
}
trap cleanup EXIT

# start NAME COMMAND: runs an engine on the bench core behind two pipes; its
# input is on descriptor IN_NAME, and OUT_NAME has the output lines that
# start with "uciok", "readyok" or "bestmove" or carry a node count. (A
# filter reads the engine's output, so that a slow reader never holds an
# engine up.)
start() {
    local name="$1" command="$2"
    mkfifo "$fifos/$name.in" "$fifos/$name.out"
    taskset -c "$core" "$command" <"$fifos/$name.in" 2>/dev/null |
        taskset -c "$driver_core" grep --line-buffered -E '^(uciok|readyok|bestmove)| nodes [0-9]' \
            >"$fifos/$name.out" &
    pids+=($!)
    exec {in}>"$fifos/$name.in"
    exec {out}<"$fifos/$name.out"
    printf -v "IN_$name" %s "$in"
    printf -v "OUT_$name" %s "$out"
}

# wait_for NAME PREFIX: reads NAME's output up to a line starting with
# PREFIX; the last "nodes N" seen on the way is left in last_nodes.
wait_for() {
    local fd="OUT_$1" line
    while IFS= read -r line <&"${!fd}"; do
        if [[ $line =~ \ nodes\ ([0-9]+) ]]; then last_nodes=${BASH_REMATCH[1]}; fi
        [[ $line == "$2"* ]] && return 0
    done
    echo "$1's output ended before \"$2\"" >&2
    exit 1
}

# send NAME LINE...: writes the lines to NAME's input.
send() {
    local fd="IN_$1"; shift
    printf '%s\n' "$@" >&"${!fd}"
}

# theirs FEN: one search of the other engine; adds its nodes and
# microseconds to nodes_other and micros_other.
theirs() {
    local t0 t1
    send other ucinewgame "position fen $1" isready
    wait_for other readyok
    last_nodes=0
    t0=${EPOCHREALTIME/[.,]/}
    send other "go depth $depth"
    wait_for other bestmove
    t1=${EPOCHREALTIME/[.,]/}
    nodes_other=$((nodes_other + last_nodes))
    micros_other=$((micros_other + t1 - t0))
}

# ours K: the benchmark's search of position K (1-based); adds its nodes
# and microseconds to nodes_ours and micros_ours.
ours() {
    local line
    line=$(VELTRIN_BENCH_DEPTH="$depth" VELTRIN_BENCH_POSITION="$1" taskset -c "$core" "$bench" search |
        awk '/^search depth/ { printf "%d %d", $4, $6 * 1e6 }')
    nodes_ours=$((nodes_ours + ${line% *}))
    micros_ours=$((micros_ours + ${line#* }))
}

start other "$other"
send other uci
wait_for other uciok
send other "setoption name Threads value 1" "setoption name Hash value 16" "setoption name Ponder value false" \
    "setoption name OwnBook value false"

for ((r = 1; r <= rounds; r++)); do
    nodes_ours=0 micros_ours=0 nodes_other=0 micros_other=0
    for ((k = 0; k < ${#fens[@]}; k++)); do
        if (((r + k) % 2)); then
            ours $((k + 1)); theirs "${fens[k]}"
        else
            theirs "${fens[k]}"; ours $((k + 1))
        fi
    done
    echo "$nodes_ours $micros_ours $nodes_other $micros_other"
done | awk -v depth="$depth" -f "$(dirname "$0")/sort.awk" -f /dev/fd/3 3<<'PROGRAM'
    {
        a = $1 * 1e6 / $2; b = $3 * 1e6 / $4
        ours[NR] = a; theirs[NR] = b; ratio[NR] = a / b
        on += $1; ot += $2; tn += $3; tt += $4
        printf "round %2d: ours %8d nodes/s, other %8d nodes/s, ratio %.3f\n", NR, a, b, a / b
    }
    END {
        n = NR; sort(ratio, n); sort(ours, n); sort(theirs, n); m = int((n + 1) / 2)
        printf "depth %d, %d rounds: median ratio %.3f (quartiles %.3f-%.3f, range %.3f-%.3f), " \
               "all rounds %.3f; median ours %d, other %d nodes/s\n", depth, n, ratio[m],
               ratio[int(n / 4) + 1], ratio[n - int(n / 4)], ratio[1], ratio[n],
               (on / ot) / (tn / tt), ours[m], theirs[m]
    }
PROGRAM
send other quit
wait
