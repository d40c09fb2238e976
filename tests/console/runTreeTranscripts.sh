#!/usr/bin/env bash
# Runs the dump browser's transcripts: each on a fresh copy of its dump, and
# the copy's bytes compared with the expected ones after the run.
#
#   bash runTreeTranscripts.sh DUMP_DIR TRANSCRIPT... -- ENGINE_COMMAND...
#
# DUMP_DIR holds NAME.dump and NAME.after (tests/console/writeTreeDumps.cpp).
# A transcript is a conversation for tests/uci/runTranscripts.sh, run with
# the engine command followed by "tree" and the file; @FILE@ is that file's
# name. Lines starting with "#!" tell which file:
#   #! dump NAME   a copy of NAME.dump; after the run it must equal NAME.after
#   #! unchanged   after the run the copy must still equal NAME.dump
#   #! readonly    the copy is made read-only; as root (who may write to it
#                  anyway) the engine then runs as user nobody through
#                  setpriv, from a copy of the program beside the dump (the
#                  checkout may lie in a folder closed to other users, such
#                  as /root), and the transcript is skipped under wine, whose
#                  prefix belongs to root
#   #! missing     a file that does not exist
#   #! directory   a directory
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dumps="$1"; shift
files=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do files+=("$1"); shift; done
[ $# -gt 0 ] && shift
engine=("$@")
if [ ${#engine[@]} -eq 0 ] || [ ${#files[@]} -eq 0 ]; then
    echo "usage: runTreeTranscripts.sh DUMP_DIR TRANSCRIPT... -- ENGINE_COMMAND..." >&2
    exit 2
fi

# The copies go to a temporary folder that every user can reach.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for t in "${files[@]}"; do
    rm -rf "${work:?}"/*
    name="" readonly=0 file="" expected=""
    while read -r tag what arg; do
        [ "$tag" = "#!" ] || continue
        case "$what" in
            dump) name="$arg"; file="$work/$arg.dump"; cp "$dumps/$arg.dump" "$file"
                  expected="$dumps/$arg.after" ;;
            unchanged) expected="$dumps/$name.dump" ;;
            readonly) readonly=1 ;;
            missing) file="$work/missing.dump" ;;
            directory) file="$work" ;;
        esac
    done <"$t"
    if [ -z "$file" ]; then
        echo "FAIL $(basename "$t"): no #! line names its file"
        failed=$((failed + 1))
        continue
    fi
    runner=()
    if [ $readonly -eq 1 ]; then
        chmod a-w "$file"
        if [ "$(id -u)" -eq 0 ]; then
            if [[ " ${engine[*]} " == *wine* ]] || ! command -v setpriv >/dev/null; then
                echo "SKIP $(basename "$t"): root may write to a read-only file"
                continue
            fi
            chmod a+rx "$work"
            cp "${engine[-1]}" "$work/program"
            runner=(setpriv --reuid=65534 --regid=65534 --clear-groups "${engine[@]:0:${#engine[@]}-1}" "$work/program")
        fi
    fi
    [ ${#runner[@]} -gt 0 ] || runner=("${engine[@]}")
    bash "$here/../uci/runTranscripts.sh" -v "FILE=$file" "$t" -- "${runner[@]}" tree "$file" ||
        failed=$((failed + 1))
    if [ -n "$expected" ] && ! cmp "$file" "$expected"; then
        echo "FAIL $(basename "$t"): the file's bytes after the run differ from $(basename "$expected")"
        failed=$((failed + 1))
    fi
done
[ $failed -eq 0 ]
