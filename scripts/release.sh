#!/usr/bin/env bash
# The release: builds the three deliverables from this checkout into one
# folder, with their SHA-256 checksums:
#   bash scripts/release.sh [OUTDIR]        (default: build/dist)
#     veltrin64.exe  the engine for 64-bit Windows
#     veltrin32.exe  the engine for 32-bit Windows
#     veltrin-arm    the engine for 32-bit ARM Linux, statically linked
#     SHA256SUMS     their checksums (sha256sum -c SHA256SUMS)
# Each program is built alone, without tests, in a fresh build tree of its own
# (build/dist-win64, build/dist-win32, build/dist-arm), so that nothing left in
# a development tree reaches a release. scripts/checkRelease.sh checks them.
# Environment: see scripts/common.sh (VELTRIN_BUILD_ROOT, JOBS).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -le 1 ] || die "usage: bash scripts/release.sh [OUTDIR]"
out="${1:-$VELTRIN_BUILD_ROOT/dist}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
case "$out/" in
    "$VELTRIN_BUILD_ROOT"/dist-win64/* | "$VELTRIN_BUILD_ROOT"/dist-win32/* | "$VELTRIN_BUILD_ROOT"/dist-arm/*)
        die "$out lies in a build tree that the release starts afresh" ;;
esac

# No checksum file until every program is in place.
rm -f "$out/SHA256SUMS"
programs=()
for target in win64 win32 arm; do
    cross_target "$target"
    dir="$VELTRIN_BUILD_ROOT/dist-$target"
    rm -rf "$dir"
    configure "$dir" -DCMAKE_TOOLCHAIN_FILE="$VELTRIN_ROOT/cmake/toolchains/$toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DVELTRIN_TESTS=OFF >/dev/null
    say "build $program"
    build "$dir" veltrin >/dev/null
    rm -f "$out/$program"
    cp "$dir/$program" "$out/$program"
    programs+=("$program")
done

cd "$out"
sha256sum "${programs[@]}" >SHA256SUMS
say "release in $out:"
ls -l "${programs[@]}" SHA256SUMS
