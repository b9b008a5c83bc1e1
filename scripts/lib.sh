# Shared set-up for scripts/test and scripts/play: packages, configure and build.
# Sourced, not run. Callers set -euo pipefail themselves.

BM_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BM_JOBS="${BM_JOBS:-$(nproc)}"

# Everything the project builds or tests with, as Debian package names.
BM_PACKAGES=(
    cmake ninja-build g++
    libgtest-dev libbenchmark-dev nlohmann-json3-dev rapidjson-dev
    libsqlite3-dev sqlite3 libssl-dev
    openjdk-17-jdk-headless
    clang libclang-rt-14-dev
)

bm_say() { printf '==> %s\n' "$*" >&2; }

# Any installed instance counts: with a second architecture installed, `dpkg -s NAME` refuses
# the name as ambiguous.
bm_installed() {
    dpkg-query -W -f='${db:Status-Abbrev}\n' "$1" 2>/dev/null | grep -q '^ii'
}

# Installs the packages that are missing; does nothing (not even apt-get update) when none are.
bm_ensure_packages() {
    local missing=() p
    for p in "${BM_PACKAGES[@]}"; do
        bm_installed "$p" || missing+=("$p")
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        bm_say "packages: all ${#BM_PACKAGES[@]} present"
        return 0
    fi
    bm_say "packages: installing ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "error: not root and no sudo; install these first: ${missing[*]}" >&2
            return 1
        fi
        # Without a terminal there is nobody to type a password.
        if [ -t 0 ]; then sudo=(sudo); else sudo=(sudo -n); fi
    fi
    # Explicit returns: callers may run this where set -e does not apply.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q || return 1
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "${missing[@]}" || return 1
    for p in "${missing[@]}"; do
        bm_installed "$p" || { echo "error: $p is still not installed" >&2; return 1; }
    done
}

# bm_configure TREE BUILD_TYPE [cmake args...]: configures build/TREE with Ninja.
bm_configure() {
    local tree="$1" type="$2"
    shift 2
    local dir="$BM_ROOT/build/$tree"
    # A tree made by another generator cannot be reconfigured in place.
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
        bm_say "$tree: not a Ninja tree, starting it afresh"
        rm -rf "$dir"
    fi
    cmake -S "$BM_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
}

# bm_build TREE [targets...]
bm_build() {
    local tree="$1"
    shift
    local targets=()
    [ "$#" -gt 0 ] && targets=(--target "$@")
    cmake --build "$BM_ROOT/build/$tree" -j "$BM_JOBS" "${targets[@]}"
}

# Warnings are errors in both trees scripts/test builds (and CI runs); scripts/play shares
# the release tree, so it configures it the same way.
bm_configure_release() {
    bm_configure release RelWithDebInfo -DBM_SANITIZE=OFF -DBM_BENCHMARKS=ON -DBM_WERROR=ON
}

bm_configure_asan() {
    bm_configure asan Debug -DBM_SANITIZE=ON -DBM_BENCHMARKS=OFF -DBM_WERROR=ON
}

# The sanitizer settings every sanitized program runs with. A JVM runs in-process in some tests:
# it handles SIGSEGV itself, and its allocations at exit are not ours.
bm_sanitizer_env() {
    export ASAN_OPTIONS="detect_leaks=1:handle_segv=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$BM_ROOT/scripts/lsan.supp:print_suppressions=0"
}
