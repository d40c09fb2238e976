# shellcheck shell=bash
# Helpers shared by scripts/test.sh, scripts/cross.sh, scripts/release.sh,
# scripts/checkRelease.sh and .ci/run (sourced).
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

# build DIR [TARGET...]: builds the named targets of a configured tree, or
# every target when none is named.
build() {
    local dir="$1"; shift
    say "build $dir${*:+ ($*)} (-j$JOBS)"
    if [ $# -gt 0 ]; then set -- --target "$@"; fi
    cmake --build "$dir" -j "$JOBS" "$@"
}

# run_ctest DIR [ctest args...]: runs ctest in DIR; fails when a test fails
# and when the selection matches no test at all.
run_ctest() {
    local dir="$1"; shift
    say "ctest in $dir $*"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error \
        --timeout "$VELTRIN_TEST_TIMEOUT" -j "$JOBS" "$@"
}

# cross_target TARGET: sets toolchain, compiler, emulator and program (the
# deliverable's file name) for win64, win32 or arm; dies when the compiler is
# missing.
cross_target() {
    case "$1" in
        win64) toolchain=mingw64; compiler=x86_64-w64-mingw32-g++-posix; emulator=wine; program=veltrin64.exe ;;
        win32) toolchain=mingw32; compiler=i686-w64-mingw32-g++-posix;   emulator=wine; program=veltrin32.exe ;;
        arm)   toolchain=arm;     compiler=arm-linux-gnueabihf-g++;      emulator=qemu-arm-static; program=veltrin-arm ;;
        *) die "unknown target '$1' (known: win64 win32 arm)" ;;
    esac
    need_tool "$compiler"
}

# need_tool NAME: dies unless NAME is on PATH.
need_tool() {
    command -v "$1" >/dev/null || die "$1 not found; .ci/run installs the cross toolchains (as root)"
}

# Windows programs run under wine in one prefix shared by all scripts,
# $VELTRIN_BUILD_ROOT/wineprefix (created on first use: ~15-30 s, ~1.3 GB).
# mscoree/mshtml are disabled so a new prefix does not try to install Mono or Gecko.
wine_env() {
    export WINEPREFIX="$VELTRIN_BUILD_ROOT/wineprefix"
    export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
}

# wine_start: takes the prefix's lock, one wine run at a time per prefix,
# and starts its wineserver; the caller stops it with wine_stop at the end
# (its EXIT trap). The server is started detached with its output on
# /dev/null: a wineserver spawned by a test would inherit the pipe of the
# caller's caller (ctest) and hold it open. Only the calling script holds the
# lock (fd 9): wine's processes get it closed.
wine_start() {
    wine_env
    exec 9>"$VELTRIN_BUILD_ROOT/wineprefix.lock"
    flock -n 9 || { say "waiting for another wine run on $WINEPREFIX"; flock 9; }
    wine_locked=1
    mkdir -p "$WINEPREFIX"
    [ -f "$WINEPREFIX/system.reg" ] || say "creating the wine prefix $WINEPREFIX (first time only, ~30 s)"
    # A server left over from an earlier run on the same path, or a prefix
    # whose creation was cut short, makes the first try fail: stop any server
    # of this prefix, make the prefix anew (it is only a cache) and try once more.
    if ! wine_try_start; then
        say "wine did not start; stopping any server of $WINEPREFIX and trying again"
        wine_stop
        sleep 2
        rm -rf "$WINEPREFIX"
        mkdir -p "$WINEPREFIX"
        wine_try_start || { tail -n 20 "$VELTRIN_BUILD_ROOT/wine-start.log" >&2; die "wine could not start in $WINEPREFIX"; }
    fi
}

# Starts the detached server and one trivial program.
wine_try_start() {
    ( wineserver -p && timeout 600 wine cmd /c exit ) </dev/null >"$VELTRIN_BUILD_ROOT/wine-start.log" 2>&1 9>&-
}

# wine_stop: stops the prefix's wineserver, if this script started it.
wine_stop() {
    [ -n "${wine_locked:-}" ] || return 0
    wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
}
