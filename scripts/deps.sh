# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build, the tests and the desktop need, as root directly or through sudo.
corvane_packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev sqlite3 libssl-dev
  nlohmann-json3-dev libsimdjson-dev libgit2-dev
  qt6-base-dev qt6-base-private-dev libfontconfig-dev fontconfig fonts-dejavu-core
  libpcre2-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcap2-bin util-linux xvfb xauth git
  jq  # the catalog benchmark's script pipeline only
)

# Skipped when the packages were found installed for this same list before
# (the stamp in the build directory, $1).
corvane_install_deps() {
  local stamp="${1:+$1/.corvane-packages}"
  local list="${corvane_packages[*]}"
  if [ -n "$stamp" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$list" ]; then
    return 0
  fi
  local missing=()
  local p
  for p in "${corvane_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing Debian packages: ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
      command -v sudo >/dev/null 2>&1 || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
      sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
      "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
      return 1
  fi
  if [ -n "$stamp" ]; then
    mkdir -p "$1" && echo "$list" >"$stamp"
  fi
}

# Configures the build directory once; after that ninja runs CMake again by
# itself when a CMakeLists.txt changed. Builds the targets named, else all.
corvane_build() {
  local top="$1" build="$2"
  shift 2
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  fi
  local targets=()
  local t
  for t in "$@"; do targets+=(--target "$t"); done
  cmake --build "$build" -j "$(nproc)" "${targets[@]}"
}
