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

# The arm64 tree's (scripts/test): the cross toolchain, qemu-user to run its programs and the
# target's libraries beside the host's (multiarch: the architecture is added when missing). The
# JRE brings the target's libjvm.so; jni.h comes from the host's JDK.
BM_ARM64_PACKAGES=(
    crossbuild-essential-arm64 qemu-user
    libgtest-dev:arm64 libbenchmark-dev:arm64 libsqlite3-dev:arm64 libssl-dev:arm64
    openjdk-17-jre-headless:arm64
)

bm_say() { printf '==> %s\n' "$*" >&2; }

# bm_installed NAME[:ARCH]: a bare name is the host architecture's package (or an "all" one).
# Asked by its architecture: with a second one installed, dpkg -s NAME is ambiguous and fails.
bm_installed() {
    local name="${1%%:*}" arch="${1#*:}"
    [ "$arch" != "$1" ] || arch="$(dpkg --print-architecture)"
    dpkg-query -W -f='${Architecture} ${db:Status-Abbrev}\n' "$name" 2>/dev/null | grep -Eq "^($arch|all) ii"
}

# bm_ensure_packages [PACKAGES...] (default: BM_PACKAGES): installs those that are missing; does
# nothing (not even apt-get update) when none are.
bm_ensure_packages() {
    local wanted=("$@") missing=() p
    [ "${#wanted[@]}" -gt 0 ] || wanted=("${BM_PACKAGES[@]}")
    for p in "${wanted[@]}"; do
        bm_installed "$p" || missing+=("$p")
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        bm_say "packages: all ${#wanted[@]} present"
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
    # A package of another architecture (NAME:ARCH) needs that architecture known to dpkg
    # before apt-get update fetches its lists.
    local arch
    for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/^[^:]*:\(.*\)$/\1/p' | sort -u); do
        [ "$arch" != "$(dpkg --print-architecture)" ] || continue
        dpkg --print-foreign-architectures | grep -qx "$arch" && continue
        bm_say "packages: adding the $arch architecture"
        "${sudo[@]}" dpkg --add-architecture "$arch" || return 1
    done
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

# The phones' CPU: cross-built with the repo's toolchain file; ctest runs its programs under
# qemu-user. Not sanitized: LeakSanitizer cannot run under qemu-user.
bm_configure_arm64() {
    bm_configure arm64 RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE="$BM_ROOT/cmake/arm64-linux.cmake" \
        -DBM_SANITIZE=OFF -DBM_BENCHMARKS=ON -DBM_WERROR=ON
}

# The sanitizer settings every sanitized program runs with. A JVM runs in-process in some tests:
# it handles SIGSEGV itself, and its allocations at exit are not ours.
bm_sanitizer_env() {
    export ASAN_OPTIONS="detect_leaks=1:handle_segv=0:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$BM_ROOT/scripts/lsan.supp:print_suppressions=0"
}
