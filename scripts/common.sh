# shellcheck shell=bash
# Helpers shared by scripts/test.sh, scripts/cross.sh and .ci/run (sourced).
#
# Environment:
#   VELTRIN_BUILD_ROOT  where the build trees go (default: <repo>/build)
#   JOBS                build and test parallelism (default: nproc)
#   VELTRIN_TEST_TIMEOUT  per-test time limit in seconds for ctest (default 900)
#   CI                  when "true", builds fail on any warning (-DVELTRIN_WERROR=ON)

VELTRIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELTRIN_BUILD_ROOT="${VELTRIN_BUILD_ROOT:-$VELTRIN_ROOT/build}"
mkdir -p "$VELTRIN_BUILD_ROOT"
VELTRIN_BUILD_ROOT="$(cd "$VELTRIN_BUILD_ROOT" && pwd)"
JOBS="${JOBS:-$(nproc)}"
VELTRIN_TEST_TIMEOUT="${VELTRIN_TEST_TIMEOUT:-900}"

say() { printf '==> %s\n' "$*"; }
die() { printf 'error: %s\n' "$*" >&2; exit 1; }

# configure DIR [cmake args...]: (re)configures a build tree of this repo.
# Under CI (CI=true) every warning fails the build.
configure() {
    local dir="$1"; shift
    if [ "${CI:-}" = true ]; then set -- "$@" -DVELTRIN_WERROR=ON; fi
    say "configure $dir $*"
    cmake -S "$VELTRIN_ROOT" -B "$dir" "$@"
}

# build DIR: builds every target of a configured tree.
build() {
    say "build $1 (-j$JOBS)"
    cmake --build "$1" -j "$JOBS"
}

# run_ctest DIR [ctest args...]: runs ctest in DIR; fails when a test fails
# and when the selection matches no test at all.
run_ctest() {
    local dir="$1"; shift
    say "ctest in $dir $*"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error \
        --timeout "$VELTRIN_TEST_TIMEOUT" -j "$JOBS" "$@"
}
