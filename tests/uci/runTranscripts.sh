#!/usr/bin/env bash
# Runs UCI conversations against the real engine and compares its output.
#
#   bash runTranscripts.sh [-v NAME=VALUE]... [-o DIR] TRANSCRIPT... -- ENGINE_COMMAND...
#
# ENGINE_COMMAND is the engine with any emulator before it (wine, qemu).
# Each transcript is one engine process. Its lines are directives:
#   # ...          comment (blank lines are ignored too)
#   > TEXT         send TEXT and a line end (a lone > sends an empty line)
#   >e TEXT        send TEXT with printf %b escapes (\r, \t, \xHH) and a line end
#   < TEXT         the next output line that is not skipped is exactly TEXT
#   ~ REGEX        the next output line that is not skipped matches the ERE
#   skip [REGEX]   from here on, output lines matching REGEX are passed over
#                  (default ^info ; without REGEX nothing is skipped)
#   sleep SECONDS  wait before the next directive
#   close          end the engine's input
# At the end of a transcript the input is closed; the engine must then exit
# with code 0, print no further line that is not skipped, and write nothing
# to standard error. @NAME@ in a directive is replaced by the -v value.
# A trailing carriage return of an output line is dropped. With -o, every
# output line of a transcript, skipped ones included, is also written to
# DIR/NAME.out (NAME the transcript's file name), for comparing whole outputs.
#
# Environment: VELTRIN_TRANSCRIPT_TIMEOUT, seconds to wait for one output
# line or for the engine to exit (default 60).
set -u
trap '' PIPE

vars=()
files=()
outdir=""
while [ $# -gt 0 ]; do
    case "$1" in
        -v) vars+=("$2"); shift 2 ;;
        -o) outdir="$2"; shift 2 ;;
        --) shift; break ;;
        *) files+=("$1"); shift ;;
    esac
done
engine=("$@")
if [ ${#engine[@]} -eq 0 ] || [ ${#files[@]} -eq 0 ]; then
    echo "usage: runTranscripts.sh [-v NAME=VALUE]... [-o DIR] TRANSCRIPT... -- ENGINE_COMMAND..." >&2
    exit 2
fi
timeout_s="${VELTRIN_TRANSCRIPT_TIMEOUT:-60}"

tmp="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

passed=0
failed=0

substitute() {
    local text="$1" v
    for v in "${vars[@]}"; do
        text="${text//@${v%%=*}@/${v#*=}}"
    done
    printf '%s' "$text"
}

# next_line: reads the next output line that is not skipped into $got.
# Returns 1 at the end of the output, 2 on a time-out.
next_line() {
    local st left deadline=$((SECONDS + timeout_s))
    while :; do
        left=$((deadline - SECONDS))
        [ $left -gt 0 ] || return 2
        st=0
        IFS= read -r -t "$left" got <&"$from" || st=$?
        if [ $st -ne 0 ]; then
            [ $st -gt 128 ] && return 2
            [ -n "$got" ] || return 1  # else a last line without a line end
        fi
        got="${got%$'\r'}"
        echo "  < $got" >>"$log"
        [ -z "$outfile" ] || printf '%s\n' "$got" >>"$outfile"
        if [ -n "$skip" ] && [[ $got =~ $skip ]]; then
            continue
        fi
        return 0
    done
}

# run_transcript FILE: one engine process; prints PASS or FAIL with the log.
run_transcript() {
    local file="$1" name lineno=0 d problem="" rc
    name="$(basename "$file")"
    log="$tmp/log"
    : >"$log"
    outfile=""
    if [ -n "$outdir" ]; then
        outfile="$outdir/$name.out"
        : >"$outfile"
    fi
    rm -f "$tmp/in" "$tmp/out"
    mkfifo "$tmp/in" "$tmp/out"
    "${engine[@]}" <"$tmp/in" >"$tmp/out" 2>"$tmp/err" &
    pid=$!
    exec {to}>"$tmp/in" {from}<"$tmp/out"
    local open=1
    skip='^info '

    while IFS= read -r d || [ -n "$d" ]; do
        lineno=$((lineno + 1))
        d="$(substitute "$d")"
        case "$d" in
            '' | '#'*) ;;
            '>') echo ">" >>"$log"; printf '\n' >&"$to" ;;
            '> '*) echo "> ${d:2}" >>"$log"; printf '%s\n' "${d:2}" >&"$to" ;;
            '>e '*) echo ">e ${d:3}" >>"$log"; printf '%b\n' "${d:3}" >&"$to" ;;
            '< '* | '~ '*)
                local want="${d:2}" r=0
                next_line || r=$?
                if [ $r -eq 1 ]; then
                    problem="line $lineno: output ended, expected: $want"
                elif [ $r -eq 2 ]; then
                    problem="line $lineno: no output within ${timeout_s} s, expected: $want"
                elif [ "${d:0:1}" = '<' ] && [ "$got" != "$want" ]; then
                    problem="line $lineno: expected: $want"
                elif [ "${d:0:1}" = '~' ] && ! [[ $got =~ $want ]]; then
                    problem="line $lineno: expected a match of: $want"
                fi
                ;;
            skip) skip="" ;;
            'skip '*) skip="${d:5}" ;;
            'sleep '*) sleep "${d:6}" ;;
            close) echo "(close)" >>"$log"; exec {to}>&-; open=0 ;;
            *) problem="line $lineno: unknown directive: $d" ;;
        esac
        [ -z "$problem" ] || break
    done <"$file"

    [ $open -eq 1 ] && exec {to}>&-
    if [ -z "$problem" ]; then
        local r=0
        next_line || r=$?
        case $r in
            0) problem="unexpected output after the transcript: $got" ;;
            2) problem="the engine did not end within ${timeout_s} s of its input" ;;
        esac
    fi
    if [ -n "$problem" ]; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    else
        wait "$pid"
        rc=$?
        [ $rc -eq 0 ] || problem="exit code $rc"
        [ -s "$tmp/err" ] && [ -z "$problem" ] && problem="output on standard error"
    fi
    pid=""
    exec {from}<&-

    if [ -z "$problem" ]; then
        echo "PASS $name"
        passed=$((passed + 1))
    else
        echo "FAIL $name: $problem"
        echo "  conversation (last lines):"
        tail -n 40 "$log"
        if [ -s "$tmp/err" ]; then
            echo "  standard error:"
            head -n 40 "$tmp/err"
        fi
        failed=$((failed + 1))
    fi
}

for f in "${files[@]}"; do
    run_transcript "$f"
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
