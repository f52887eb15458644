# Shared by scripts/run and scripts/test: installs missing Debian packages,
# then configures and builds Quilbo. Sourced, not run.

QUILBO_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILBO_BUILD_DIR="${QUILBO_BUILD_DIR:-$QUILBO_SOURCE_DIR/build}"

quilbo_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# quilbo_install_packages [list]: the packages of the list file (by default
# the program's own, scripts/debian-packages.txt) that are not installed yet.
quilbo_install_packages() {
  local list="${1:-$QUILBO_SOURCE_DIR/scripts/debian-packages.txt}" missing=() pkg
  while read -r pkg; do
    pkg="${pkg%%#*}"; pkg="${pkg// /}"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$list"
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    quilbo_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    quilbo_as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

quilbo_use_ccache() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quilbo-ccache}"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  # A compile that uses a precompiled header hashes the checksum the build
  # writes beside it (quilbo_pch_checksum) instead of the header.
  export CCACHE_PCH_EXTSUM=1
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  # Clones in other folders share the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QUILBO_SOURCE_DIR}"
  export CCACHE_NOHASHDIR=1
}

# quilbo_build_in <folder> [cmake arguments...]: configures the folder when it
# is new or its arguments changed, then builds it: every target, or only those
# QUILBO_BUILD_TARGETS names (and what they need).
quilbo_build_in() {
  local dir="$1"; shift
  quilbo_use_ccache
  local wanted="$*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.quilbo-configure" 2>/dev/null)" != "$wanted" ]; then
    cmake -S "$QUILBO_SOURCE_DIR" -B "$dir" -G Ninja "$@"
    printf '%s' "$wanted" >"$dir/.quilbo-configure"
  fi
  local targets=()
  for target in ${QUILBO_BUILD_TARGETS:-}; do targets+=(--target "$target"); done
  cmake --build "$dir" --parallel "${QUILBO_JOBS:-$(nproc)}" "${targets[@]}"
}

# The Release build run by scripts/run and the benchmarks.
quilbo_build() {
  quilbo_build_in "$QUILBO_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release "$@"
}

# The test tree under AddressSanitizer and UndefinedBehaviorSanitizer: light
# optimisation and line tables only, to keep its build and run time down.
# Its libraries are shared: linked statically, each of the several hundred test
# programs carried its own copy of them and the tree outgrew a build machine's
# disk. Its programs are linked position-dependent, which makes them smaller.
QUILBO_SANITIZED_BUILD_DIR="${QUILBO_SANITIZED_BUILD_DIR:-$QUILBO_SOURCE_DIR/build-asan}"
quilbo_build_sanitized() {
  # UndefinedBehaviorSanitizer without its null and alignment checks: they
  # instrument every access through a pointer, which took two fifths of the
  # tree's compile time; AddressSanitizer reports a null access as it happens,
  # and the processors we run on read misaligned data as they read any other.
  local sanitize="-fsanitize=address,undefined -fno-sanitize=null,alignment -fno-omit-frame-pointer"
  quilbo_build_in "$QUILBO_SANITIZED_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS=$sanitize" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_EXE_LINKER_FLAGS=$sanitize -no-pie" "-DCMAKE_SHARED_LINKER_FLAGS=$sanitize" \
    -DQUILBO_SHARED_LIBRARIES=ON -DQUILBO_BENCH=OFF "$@"
}
