# Shared by ./run and ./test: Debian packages and CMake builds.

# Everything the build, the tests and the benchmarks use.
SCANVET_PACKAGES=(
  cmake ninja-build g++ g++-multilib pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev
  libtiff-dev libtiff-tools python3-pil
  clang libclang-rt-14-dev
)

# Installs the missing packages when root; otherwise names the command and stops.
ensure_packages() {
  local missing=()
  local package
  for package in "${SCANVET_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Some packages are missing. Run this once as root, then try again:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
}

# configure DIR [cmake options...]: configures a build folder once; later
# builds reconfigure by themselves when a CMake file changes.
configure() {
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
}
