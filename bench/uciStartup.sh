#!/usr/bin/env bash
# Start-up and memory of the UCI engine (native Linux build):
#   - time from starting the process to its "uciok" line, over RUNS starts;
#   - peak resident memory (VmHWM) at the default Hash, once the engine
#     exists ("isready") and after a search of SEARCH_MS milliseconds.
#
#   bash bench/uciStartup.sh [ENGINE] [RUNS] [SEARCH_MS]
# Targets: "uciok" within 20 ms, peak RSS within 24 MB.
set -euo pipefail

exe="${1:-$(dirname "$0")/../build/release/veltrin}"
runs="${2:-50}"
search_ms="${3:-3000}"
[ -x "$exe" ] || { echo "no engine at $exe" >&2; exit 2; }

# wait_for LINE: reads the engine's output up to LINE.
wait_for() {
    local line
    while IFS= read -r line <&"${ENG[0]}"; do
        [ "$line" = "$1" ] && return 0
        [[ $1 == bestmove* && $line == bestmove* ]] && return 0
    done
    echo "engine output ended before $1" >&2
    exit 1
}

peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"; }

times=()
for ((i = 0; i < runs; i++)); do
    t0=$EPOCHREALTIME
    coproc ENG { exec "$exe"; }
    echo uci >&"${ENG[1]}"
    wait_for uciok
    t1=$EPOCHREALTIME
    echo quit >&"${ENG[1]}"
    wait "$ENG_PID" || true
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) * 1000 }')")
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "start to uciok over $runs runs: median ${median} ms," \
     "min $(echo "$sorted" | head -n 1) ms, max $(echo "$sorted" | tail -n 1) ms (target 20 ms)"

coproc ENG { exec "$exe"; }
pid=$ENG_PID
echo uci >&"${ENG[1]}"
wait_for uciok
after_uci=$(peak_kb "$pid")
echo isready >&"${ENG[1]}"
wait_for readyok
after_ready=$(peak_kb "$pid")
printf 'position startpos\ngo movetime %s\n' "$search_ms" >&"${ENG[1]}"
wait_for bestmove
after_search=$(peak_kb "$pid")
echo quit >&"${ENG[1]}"
wait "$pid" || true
echo "peak RSS at the default Hash: after uci $((after_uci / 1024)).$(( (after_uci % 1024) * 10 / 1024 )) MB," \
     "after isready $((after_ready / 1024)).$(( (after_ready % 1024) * 10 / 1024 )) MB," \
     "after a ${search_ms} ms search $((after_search / 1024)).$(( (after_search % 1024) * 10 / 1024 )) MB (target 24 MB)"
