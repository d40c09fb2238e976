#!/usr/bin/env bash
# Thread storm: thousands of go / stop / go ponder / ponderhit / isready /
# go infinite cycles piped into one engine process at full speed. Every "go"
# must give exactly one "bestmove", every "isready" one "readyok", and every
# output line must be one whole line of a known form (no two lines mixed).
#
#   bash runStorm.sh CYCLES -- ENGINE_COMMAND...
#
# Environment: VELTRIN_STORM_TIMEOUT, seconds the whole run may take
# (default 600).
set -u

[ $# -ge 3 ] && [ "$2" = "--" ] || { echo "usage: runStorm.sh CYCLES -- ENGINE_COMMAND..." >&2; exit 2; }
cycles="$1"
shift 2
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# One cycle; a few commands (Hash, new game) only now and then, while a
# search runs. The positions include one legal move only and no legal move.
positions=(
    "position startpos"
    "position startpos moves e2e4 e7e5 g1f3"
    "position fen 7k/8/8/8/8/8/1q6/K7 w - - 0 1"
    "position fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"
    "position fen r3k2r/pp3ppp/8/8/8/8/PP3PPP/R3K2R w KQkq - 0 1"
)
# Every other cycle the feed pauses for a moment, so that some searches end
# by themselves (and detach) while others are stopped (and joined).
storm() {
    echo "setoption name Hash value 1"
    for ((i = 0; i < cycles; i++)); do
        (( i % 2 == 1 )) && sleep 0.002
        echo "${positions[i % ${#positions[@]}]}"
        echo "go wtime 40 btime 40"
        echo "isready"
        echo "go ponder wtime 300 btime 300"
        echo "ponderhit"
        echo "go infinite"
        echo "isready"
        echo "stop"
        echo "go depth 1"
        echo "stop"
        echo "go movetime 1"
        echo "go nodes 300"
        echo "ponderhit"
        echo "go ponder"
        (( i % 7 == 0 )) && echo "setoption name Hash value $((1 + i % 2))"
        (( i % 5 == 0 )) && echo "ucinewgame"
        echo "stop"
        echo "stop"
        echo "go ponder infinite"
        echo "ponderhit"
        echo "isready"
        echo "stop"
        echo "go depth 2"
    done
    echo "quit"
}

start=$SECONDS
storm | tee "$tmp/in" | timeout "${VELTRIN_STORM_TIMEOUT:-600}" "$@" >"$tmp/out" 2>"$tmp/err"
rc=${PIPESTATUS[2]}
gos=$(grep -c '^go' "$tmp/in")
readies=$(grep -c '^isready' "$tmp/in")
elapsed=$((SECONDS - start))

tr -d '\r' <"$tmp/out" >"$tmp/lines"
move='[a-h][1-8][a-h][1-8][qrbn]?'
n='[0-9]+'
forms="^(readyok|bestmove 0000|bestmove $move( ponder $move)?|info depth $n|info currmove $move currmovenumber $n|info nodes $n nps $n time $n|info depth $n score (cp|mate) -?$n( upperbound| lowerbound)? time $n nodes $n nps $n pv( $move)*)\$"
bad=$(grep -Evc "$forms" "$tmp/lines")
bestmoves=$(grep -c '^bestmove' "$tmp/lines")
readyoks=$(grep -c '^readyok$' "$tmp/lines")

echo "storm: $cycles cycles, $gos go, $readies isready in ${elapsed} s; exit code $rc;" \
     "$bestmoves bestmove, $readyoks readyok, $bad malformed lines"
ok=1
[ "$rc" -eq 0 ] || { echo "FAIL: exit code $rc"; ok=0; }
[ "$bestmoves" -eq "$gos" ] || { echo "FAIL: $bestmoves bestmove lines for $gos go commands"; ok=0; }
[ "$readyoks" -eq "$readies" ] || { echo "FAIL: $readyoks readyok lines for $readies isready commands"; ok=0; }
if [ "$bad" -ne 0 ]; then
    echo "FAIL: malformed lines:"
    grep -Ev "$forms" "$tmp/lines" | head -n 10
    ok=0
fi
if [ -s "$tmp/err" ]; then
    echo "FAIL: output on standard error:"
    head -n 60 "$tmp/err"
    ok=0
fi
if [ $ok -eq 1 ]; then
    echo "1 passed, 0 failed"
else
    echo "0 passed, 1 failed"
    exit 1
fi
