# Sourced by scripts/run and scripts/test: installs the Debian packages the
# build, the tests and the desktop need, as root directly or through sudo.
corvane_packages=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev sqlite3 libssl-dev
  nlohmann-json3-dev libsimdjson-dev
  qt6-base-dev qt6-base-private-dev libfontconfig-dev fontconfig fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libcap2-bin util-linux xvfb xauth
)

corvane_install_deps() {
  local missing=()
  local p
  for p in "${corvane_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing Debian packages: ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

corvane_build() {
  local top="$1" build="$2"
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$build" -j "$(nproc)"
}
