#!/usr/bin/env bash
# Builds the release a second time, from a copy of this checkout in another
# folder, and compares the checksums with those of DIST: the deliverables
# must not depend on the folder they were built in.
#   bash scripts/checkReproducible.sh [DIST]     (default: build/dist)
# The copy (the files git tracks or would track) goes to
# build/reproducible/veltrin, its build trees into the copy itself.
# Environment: see scripts/common.sh.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -le 1 ] || die "usage: bash scripts/checkReproducible.sh [DIST]"
dist="$(cd "${1:-$VELTRIN_BUILD_ROOT/dist}" && pwd)"
[ -f "$dist/SHA256SUMS" ] || die "no $dist/SHA256SUMS: run scripts/release.sh first"
copy="$VELTRIN_BUILD_ROOT/reproducible/veltrin"
rm -rf "$copy"
mkdir -p "$copy"

say "copy of the checkout in $copy"
git -C "$VELTRIN_ROOT" ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$VELTRIN_ROOT/$f" ] && printf '%s\0' "$f"; done |
    tar -C "$VELTRIN_ROOT" --null -T - -cf - | tar -C "$copy" -xf -

VELTRIN_BUILD_ROOT="$copy/build" bash "$copy/scripts/release.sh" "$copy/build/dist"
if diff "$dist/SHA256SUMS" "$copy/build/dist/SHA256SUMS"; then
    say "the same bytes from $VELTRIN_ROOT and $copy"
else
    die "the deliverables differ between $VELTRIN_ROOT and $copy"
fi
