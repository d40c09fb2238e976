#!/usr/bin/env bash
# Builds the native release engine (build/release) and starts it in UCI mode,
# reading commands on standard input: bash scripts/engine.sh
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

dir="$VELTRIN_BUILD_ROOT/release"
configure "$dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
build "$dir" veltrin >/dev/null
exec "$dir/veltrin" "$@"
