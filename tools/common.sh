# Shared by ./run and ./test: Debian packages and CMake builds.

# Everything the build, the tests and the benchmarks use.
SCANVET_PACKAGES=(
  cmake ninja-build g++ g++-multilib pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-translations-l10n fonts-wqy-microhei
  libx11-dev xvfb pci.ids xorriso
  libtiff-dev libtiff-tools python3-pil
  libdeflate-dev chromium
  clang libclang-rt-14-dev
  python3
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64 libz-mingw-w64-dev
  wine wine64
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

# configure DIR [cmake options...]: configures a build folder when it has none
# or when the options differ from those it was made with (a fresh configure,
# so no option of an earlier call lingers in the cache). Later builds
# reconfigure by themselves when a CMake file changes.
configure() {
  local dir=$1
  shift
  local stamp="$dir/configure.options"
  local options="$*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$options" ]; then
    cmake --fresh -S . -B "$dir" -G Ninja "$@" >/dev/null
    printf '%s' "$options" >"$stamp"
  fi
}

# The Windows builds: the 32-bit package (the one that ships, in
# build/dist-win32) and the 64-bit one the tests run under Wine. Both run the
# build machine's tools from one shared build of them. -O2: at -O3 GCC 12
# reports false overlaps (-Wrestrict) in std::string's operator+.
configure_windows32() {
  configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-i686.cmake \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DSCANVET_WERROR=ON -DSCANVET_TESTS=OFF \
    -DSCANVET_HOST_TOOLS_DIR="$PWD/build/host-tools" -DCMAKE_INSTALL_PREFIX="$PWD/build/dist-win32"
}
configure_windows64() {
  configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DSCANVET_WERROR=ON \
    -DSCANVET_HOST_TOOLS_DIR="$PWD/build/host-tools" -DSCANVET_LINUX_BUILD="$PWD/build/test"
}
