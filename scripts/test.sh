#!/usr/bin/env bash
# The project's test command:
#   bash scripts/test.sh            the stages release, asan and tsan, in that order
#   bash scripts/test.sh STAGE...   only the named stages, in that order
#
# Stages (each configures, builds and runs ctest without the "slow" label):
#   release  native Release build in build/release
#   asan     native Debug build with AddressSanitizer + UBSan in build/asan
#   tsan     native build with ThreadSanitizer in build/tsan (the threaded
#            UCI code: transcripts and the command storm)
# The slow tests run with `ctest --test-dir build/release -L slow` (CI does).
# Cross targets: scripts/cross.sh win64|win32|arm.
# Environment: see scripts/common.sh (VELTRIN_BUILD_ROOT, JOBS, ...).
set -euo pipefail
# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# native_stage NAME [cmake args...]: configure, build and test build/NAME.
native_stage() {
    local dir="$VELTRIN_BUILD_ROOT/$1"; shift
    configure "$dir" "$@"
    build "$dir"
    run_ctest "$dir" -LE slow
}

# Sanitizer reports end the run with a non-zero exit and a stack trace.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(release asan tsan)

for stage in "${stages[@]}"; do
    case "$stage" in
        release) native_stage release -DCMAKE_BUILD_TYPE=Release ;;
        asan)    native_stage asan -DCMAKE_BUILD_TYPE=Debug -DVELTRIN_SANITIZE=address,undefined ;;
        tsan)    native_stage tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRIN_SANITIZE=thread ;;
        *) die "unknown stage '$stage' (known: release asan tsan)" ;;
    esac
done
