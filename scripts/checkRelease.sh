#!/usr/bin/env bash
# Checks the deliverables that scripts/release.sh made:
#   bash scripts/checkRelease.sh [DIST]        (default: build/dist)
# For each of veltrin64.exe, veltrin32.exe and veltrin-arm in DIST, after its
# checksum:
#   files    the Windows programs import only system DLLs; the ARM program is a
#            static 32-bit ARM executable; no program names the builder's folders
#   parts    the diagnostic dumps (every global function of src/diag) are in the
#            ARM program and in no other; the assertions' source names are in the
#            Windows programs and not in the ARM one, where assertions are off
#   runs     under its emulator (wine, qemu-arm-static): the UCI transcripts of
#            tests/uci/transcripts with the deliverable's banner; and the
#            transcripts of tests/release (a console session, fixed-depth
#            searches), whose whole output must be the native program's, with
#            the times masked
# The native reference program and the diagnostic objects are built in
# build/dist-native. Environment: see scripts/common.sh.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -le 1 ] || die "usage: bash scripts/checkRelease.sh [DIST]"
dist="$(cd "${1:-$VELTRIN_BUILD_ROOT/dist}" && pwd)"
work="$VELTRIN_BUILD_ROOT/dist-check"
rm -rf "$work"
mkdir -p "$work"
trap wine_stop EXIT

failures=0
fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }
pass() { printf 'ok   %s\n' "$*"; }

say "checksums"
(cd "$dist" && sha256sum -c --strict SHA256SUMS) || die "checksums of $dist do not match"

say "native reference program and diagnostic objects"
native="$VELTRIN_BUILD_ROOT/dist-native"
configure "$native" -DCMAKE_BUILD_TYPE=Release -DVELTRIN_TESTS=OFF >/dev/null
build "$native" veltrin veltrin_diag >/dev/null
# The names of the global functions that src/diag defines, demangled.
find "$native/CMakeFiles/veltrin_diag.dir" -name '*.o' -exec nm -C --defined-only {} + |
    awk '$2 == "T" { sub(/^[^ ]+ T /, ""); print }' | sort -u >"$work/diag-symbols"
[ -s "$work/diag-symbols" ] || die "no diagnostic functions found in $native"
say "diagnostic functions: $(paste -sd ';' "$work/diag-symbols")"

# defined_functions NM PROGRAM: the demangled names of PROGRAM's defined
# text symbols.
defined_functions() {
    { "$1" -C --defined-only "$2" 2>/dev/null || true; } |
        awk '$2 ~ /^[Tt]$/ { sub(/^[^ ]+ [Tt] /, ""); print }' | sort -u
}

# check_parts NAME NM PROGRAM WANT_DIAG: the diagnostic functions are all
# present (WANT_DIAG yes) or all absent (no); a symbol of the start-up routine
# shows that the symbol table was readable at all.
check_parts() {
    local name="$1" nm="$2" prog="$3" want="$4" found
    defined_functions "$nm" "$prog" >"$work/$name.functions"
    grep -qx 'globalStaticInit()' "$work/$name.functions" ||
        { fail "$name: no symbol table to look for the diagnostic functions in"; return; }
    found="$(grep -cxF -f "$work/diag-symbols" "$work/$name.functions" || true)"
    if [ "$want" = yes ] && [ "$found" -ne "$(wc -l <"$work/diag-symbols")" ]; then
        fail "$name: diagnostic functions missing: $(grep -vxF -f "$work/$name.functions" "$work/diag-symbols" | paste -sd ';')"
    elif [ "$want" = no ] && [ "$found" -ne 0 ]; then
        fail "$name: contains diagnostic functions: $(grep -xF -f "$work/diag-symbols" "$work/$name.functions" | paste -sd ';')"
    else
        pass "$name: diagnostic functions $([ "$want" = yes ] && echo present || echo absent)"
    fi
}

# check_strings NAME PROGRAM WANT_ASSERTIONS: assertion messages name their
# source file relative to the repository (src/...): such names are in the
# program when its assertions are on, and none when they are off. No build
# names the absolute folders of the checkout or of the build.
check_strings() {
    local name="$1" prog="$2" want="$3" sources
    strings -a "$prog" >"$work/$name.strings" || true
    sources="$(grep -cE '^src/[A-Za-z0-9_/]+\.(cpp|h)$' "$work/$name.strings" || true)"
    if [ "$want" = on ] && [ "$sources" -eq 0 ]; then
        fail "$name: no assertion source names: assertions are off"
    elif [ "$want" = off ] && [ "$sources" -ne 0 ]; then
        fail "$name: $sources assertion source names: assertions are on"
    else
        pass "$name: assertions $want"
    fi
    if grep -qF -e "$VELTRIN_ROOT" -e "$VELTRIN_BUILD_ROOT" "$work/$name.strings"; then
        fail "$name: names the builder's folder: $(grep -F -e "$VELTRIN_ROOT" -e "$VELTRIN_BUILD_ROOT" "$work/$name.strings" | head -n 3 | paste -sd ';')"
    else
        pass "$name: no absolute folder of the build"
    fi
}

# check_windows_imports NAME OBJDUMP PROGRAM: the static runtime needs only
# these two system DLLs; any other (libstdc++, libgcc, winpthread) would keep
# the program from starting on a bare Windows.
check_windows_imports() {
    local name="$1" objdump="$2" prog="$3" dlls
    dlls="$({ "$objdump" -p "$prog" 2>/dev/null || true; } | awk '/DLL Name:/ { print $3 }' | sort -u | paste -sd ' ')"
    if [ "$dlls" = "KERNEL32.dll msvcrt.dll" ]; then
        pass "$name: imports $dlls"
    else
        fail "$name: imports '$dlls', not only KERNEL32.dll and msvcrt.dll"
    fi
}

# check_static_arm NAME PROGRAM: a 32-bit ARM executable without a program
# interpreter or needed shared libraries.
check_static_arm() {
    local name="$1" prog="$2"
    if ! readelf -h "$prog" | grep -qE 'Class:[[:space:]]+ELF32' ||
       ! readelf -h "$prog" | grep -qE 'Machine:[[:space:]]+ARM$'; then
        fail "$name: not a 32-bit ARM executable"
    elif readelf -lW "$prog" | grep -q INTERP || readelf -dW "$prog" | grep -q NEEDED; then
        fail "$name: dynamically linked"
    else
        pass "$name: static 32-bit ARM executable"
    fi
}

# The time and speed of a search, and the lines that come at times of the
# clock's choosing, vary from run to run; node counts and moves do not.
mask_times() {
    sed -E -e '/^info (currmove|nodes) /d' \
        -e 's/ (time|nps) [0-9]+/ \1 T/g' \
        -e 's/, t=[0-9.]+s/, t=Ts/g' "$1"
}

# run_transcripts NAME BANNER COMMAND...: the UCI transcripts with BANNER, and
# the release transcripts, whose masked output goes to $work/NAME/.
run_transcripts() {
    local name="$1" banner="$2"; shift 2
    mkdir -p "$work/$name"
    if bash "$VELTRIN_ROOT/tests/uci/runTranscripts.sh" -v "BANNER=$banner" \
            "$VELTRIN_ROOT"/tests/uci/transcripts/*.uci -- "$@" >"$work/$name/uci.log" 2>&1; then
        pass "$name: UCI transcripts, \"id name $banner\" ($(tail -n 1 "$work/$name/uci.log"))"
    else
        fail "$name: UCI transcripts:"
        cat "$work/$name/uci.log"
    fi
    local t args
    for t in console searchSignature; do
        args=()
        [ "$t" = console ] && args=(txt)
        if bash "$VELTRIN_ROOT/tests/uci/runTranscripts.sh" -o "$work/$name" \
                "$VELTRIN_ROOT/tests/release/$t.transcript" -- "$@" "${args[@]}" >"$work/$name/$t.log" 2>&1; then
            mask_times "$work/$name/$t.transcript.out" >"$work/$name/$t.masked"
        else
            fail "$name: $t transcript:"
            cat "$work/$name/$t.log"
        fi
    done
}

# compare_with_native NAME: the release transcripts' masked output equals
# the native program's.
compare_with_native() {
    local name="$1" t
    for t in console searchSignature; do
        [ -f "$work/$name/$t.masked" ] || continue
        if diff -u "$work/native/$t.masked" "$work/$name/$t.masked" >"$work/$name/$t.diff"; then
            pass "$name: $t output as native ($(grep -c . "$work/$name/$t.masked") lines$(
                  [ "$t" = searchSignature ] && printf ', %s' "$(grep -c '^bestmove' "$work/$name/$t.masked") best moves"))"
        else
            fail "$name: $t output differs from native:"
            head -n 40 "$work/$name/$t.diff"
        fi
    done
}

say "native program"
check_parts native nm "$native/veltrin" no
run_transcripts native "Veltrin 1.01 RW 64-bit" "$native/veltrin"
[ -f "$work/native/searchSignature.masked" ] && [ -f "$work/native/console.masked" ] ||
    die "the native program's reference output is missing"
grep -q '^bestmove ' "$work/native/searchSignature.masked" || die "the native searches gave no best move"

for target in win64 win32 arm; do
    cross_target "$target"
    need_tool "$emulator"
    prog="$dist/$program"
    [ -f "$prog" ] || die "$prog is missing"
    say "$program ($(stat -c %s "$prog") bytes)"
    case "$target" in
        win64) banner="Veltrin 1.01 RW 64-bit"; triple=x86_64-w64-mingw32 ;;
        win32) banner="Veltrin 1.01 RW 32-bit"; triple=i686-w64-mingw32 ;;
        arm)   banner="Veltrin 1.01 32-bit";    triple=arm-linux-gnueabihf ;;
    esac
    if [ "$target" = arm ]; then
        check_static_arm "$program" "$prog"
        check_parts "$program" "$triple-nm" "$prog" yes
        check_strings "$program" "$prog" off
        run_transcripts "$program" "$banner" qemu-arm-static "$prog"
    else
        check_windows_imports "$program" "$triple-objdump" "$prog"
        check_parts "$program" "$triple-nm" "$prog" no
        check_strings "$program" "$prog" on
        [ -n "${wine_locked:-}" ] || wine_start
        run_transcripts "$program" "$banner" wine "$prog" 9>&-
    fi
    compare_with_native "$program"
done

[ "$failures" -eq 0 ] || die "$failures release check(s) failed"
say "release checks passed: $(paste -sd ' ' <(cd "$dist" && awk '{ print $2 }' SHA256SUMS))"
