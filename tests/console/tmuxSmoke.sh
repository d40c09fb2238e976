#!/usr/bin/env bash
# The console game in a real terminal, as a person sees it: the program runs
# in a tmux pane (its standard output is a terminal, not a pipe), keys are
# typed with send-keys and the screen is read with capture-pane.
#
#   bash tmuxSmoke.sh VELTRIN_BINARY
#
# The binary's path must not contain blanks.
# Checks that the prompt shows before any input, that a typed move is
# answered by the computer, and that "quit" ends the program with code 0.
set -u
binary="$1"
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (apt-get install tmux; see the README's set-up)"; exit 1; }
server="veltrin-smoke-$$"
tmp="$(mktemp -d)"
cleanup() {
    tmux -L "$server" kill-server 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen:"
    tmux -L "$server" capture-pane -p -S - -t t 2>/dev/null
    exit 1
}

# wait_for REGEX: polls the whole pane history until a line matches (10 s).
wait_for() {
    local i
    for i in $(seq 200); do
        if tmux -L "$server" capture-pane -p -S - -t t 2>/dev/null | grep -Eq "$1"; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# A shell in the pane runs the program and shows its exit code when it ends
# (tmux itself was seen to report the exit code of a sanitizer build late
# or never). The program's standard input and output are the terminal.
echo "set -g remain-on-exit on" >"$tmp/tmux.conf"
printf '"$1" txt\necho "exit code $?"\n' >"$tmp/run.sh"
tmux -L "$server" -f "$tmp/tmux.conf" new-session -d -s t -x 100 -y 40 "sh $tmp/run.sh $binary" ||
    fail "tmux could not start the program"

wait_for '^Enter move \(white\):$' || fail "no prompt before any input"
tmux -L "$server" send-keys -t t "book off" Enter
tmux -L "$server" send-keys -t t "time 100" Enter
tmux -L "$server" send-keys -t t "e4" Enter
wait_for '^Last move: 1\. e4$' || fail "the move typed was not played"
wait_for '^Last move: 1\.\.\. ' || fail "the computer did not answer"
wait_for '^Enter move \(white\):$' || fail "no prompt after the computer's move"
tmux -L "$server" send-keys -t t "quit" Enter
wait_for '^exit code ' || fail "the program did not end after quit"
wait_for '^exit code 0$' || fail "the program did not end with code 0 after quit"
echo "PASS terminal smoke test"
