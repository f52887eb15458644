# Shared by scripts/run and scripts/test: installs missing Debian packages,
# then configures and builds Quilbo. Sourced, not run.

QUILBO_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUILBO_BUILD_DIR="${QUILBO_BUILD_DIR:-$QUILBO_SOURCE_DIR/build}"

quilbo_as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

quilbo_install_packages() {
  local missing=() pkg
  while read -r pkg; do
    pkg="${pkg%%#*}"; pkg="${pkg// /}"
    [ -z "$pkg" ] && continue
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done < "$QUILBO_SOURCE_DIR/scripts/debian-packages.txt"
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    quilbo_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    quilbo_as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

quilbo_build() {
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/quilbo-ccache}"
  export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  # Clones in other folders share the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$QUILBO_SOURCE_DIR}"
  export CCACHE_NOHASHDIR=1
  if [ ! -f "$QUILBO_BUILD_DIR/build.ninja" ]; then
    cmake -S "$QUILBO_SOURCE_DIR" -B "$QUILBO_BUILD_DIR" -G Ninja \
      -DCMAKE_BUILD_TYPE=Release "$@"
  fi
  cmake --build "$QUILBO_BUILD_DIR" --parallel "$(nproc)"
}
