#!/usr/bin/env bash
# Cross build and unit tests through an emulator:
#   bash scripts/cross.sh win64   MinGW-w64 64-bit, tests under wine
#   bash scripts/cross.sh win32   MinGW-w64 32-bit, tests under wine (needs wine32:i386)
#   bash scripts/cross.sh arm     ARM Linux hard-float, static, tests under qemu-arm-static
# Builds in build/TARGET and runs its ctest without the "slow" label.
# The Windows targets share one wine prefix, build/wineprefix (created on first
# use: ~15-30 s, ~1.3 GB); its wineserver runs only while the tests do.
# Environment: see scripts/common.sh (VELTRIN_BUILD_ROOT, JOBS, ...).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -eq 1 ] || die "usage: bash scripts/cross.sh win64|win32|arm"
target="$1"
case "$target" in
    win64) toolchain=mingw64; compiler=x86_64-w64-mingw32-g++-posix; emulator=wine ;;
    win32) toolchain=mingw32; compiler=i686-w64-mingw32-g++-posix;   emulator=wine ;;
    arm)   toolchain=arm;     compiler=arm-linux-gnueabihf-g++;      emulator=qemu-arm-static ;;
    *) die "unknown target '$target' (known: win64 win32 arm)" ;;
esac

for tool in "$compiler" "$emulator"; do
    command -v "$tool" >/dev/null ||
        die "$tool not found; .ci/run installs the cross toolchains (as root)"
done

dir="$VELTRIN_BUILD_ROOT/$target"
args=(-DCMAKE_TOOLCHAIN_FILE="$VELTRIN_ROOT/cmake/toolchains/$toolchain.cmake"
      -DCMAKE_BUILD_TYPE=Release)
if [ "$emulator" = wine ]; then
    export WINEPREFIX="$VELTRIN_BUILD_ROOT/wineprefix"
    export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    args+=(-DVELTRIN_WINEPREFIX="$WINEPREFIX")
fi

configure "$dir" "${args[@]}"
build "$dir"

if [ "$emulator" != wine ]; then
    run_ctest "$dir" -LE slow
    exit
fi

# wine: one run at a time per prefix (the shared wineserver is stopped at the
# end). The server is started detached with its output on /dev/null: a
# wineserver spawned by a test would inherit ctest's pipe and hold it open.
# Only this script holds the lock (fd 9): wine's processes get it closed.
exec 9>"$VELTRIN_BUILD_ROOT/wineprefix.lock"
flock -n 9 || { say "waiting for another wine run on $WINEPREFIX"; flock 9; }
mkdir -p "$WINEPREFIX"
[ -f "$WINEPREFIX/system.reg" ] || say "creating the wine prefix $WINEPREFIX (first time only, ~30 s)"
trap 'wineserver -k </dev/null >/dev/null 2>&1 9>&- || true' EXIT
# Starts the detached server and one trivial program. A server left over
# from an earlier run on the same path, or a prefix whose creation was cut
# short, makes the first try fail: stop any server of this prefix, make the
# prefix anew (it is only a cache) and try once more.
start_wine() {
    ( wineserver -p && timeout 600 wine cmd /c exit ) </dev/null >"$VELTRIN_BUILD_ROOT/wine-start.log" 2>&1 9>&-
}
if ! start_wine; then
    say "wine did not start; stopping any server of $WINEPREFIX and trying again"
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
    sleep 2
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    start_wine || { tail -n 20 "$VELTRIN_BUILD_ROOT/wine-start.log" >&2; die "wine could not start in $WINEPREFIX"; }
fi
run_ctest "$dir" -LE slow 9>&-
