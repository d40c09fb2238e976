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
cross_target "$target"
need_tool "$emulator"

dir="$VELTRIN_BUILD_ROOT/$target"
args=(-DCMAKE_TOOLCHAIN_FILE="$VELTRIN_ROOT/cmake/toolchains/$toolchain.cmake"
      -DCMAKE_BUILD_TYPE=Release)
if [ "$emulator" = wine ]; then
    wine_env
    args+=(-DVELTRIN_WINEPREFIX="$WINEPREFIX")
fi

configure "$dir" "${args[@]}"
build "$dir"

if [ "$emulator" != wine ]; then
    run_ctest "$dir" -LE slow
    exit
fi

trap wine_stop EXIT
wine_start
run_ctest "$dir" -LE slow 9>&-
