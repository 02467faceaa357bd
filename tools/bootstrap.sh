#!/usr/bin/env bash
# Installs everything the build and the tests need, on Debian 12, as root.
# Idempotent: returns in seconds when everything is already there.
# Dependencies are built once into a cache outside the repo ($ORVA_DEPS).
set -euo pipefail

DEPS=${ORVA_DEPS:-/var/cache/orvaview-deps}
JOBS=${JOBS:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)

PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  mingw-w64-x86-64-dev libz-mingw-w64-dev
  wine wine64 xvfb xauth x11-apps imagemagick
  cmake ninja-build ccache g++ dpkg-dev
  nlohmann-json3-dev googletest
  fonts-liberation fonts-dejavu-core fonts-wqy-microhei
  python3-pydicom
)

log() { printf '[bootstrap] %s\n' "$*"; }

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" = 'install ok installed' ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  log "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# deb-src entries derived from the machine's own deb822 sources.
enable_sources() {
  local src=/etc/apt/sources.list.d/orvaview-deb-src.sources
  [ -f "$src" ] && return
  log "enabling deb-src"
  cat /etc/apt/sources.list.d/*.sources 2>/dev/null | sed -n 's/^Types: deb$/Types: deb-src/;/^\(Types\|URIs\|Suites\|Components\|Signed-By\|$\)/p' > "$src"
  if ! grep -q '^Types: deb-src' "$src"; then
    # one-line sources.list format
    grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/orvaview-deb-src.list || true
    rm -f "$src"
  fi
  apt-get update -qq
}

# Fetches Debian's source package $1 into $2 (once).
fetch_source() {
  local pkg=$1 dir=$2
  [ -d "$dir/src" ] && return
  enable_sources
  rm -rf "$dir/tmp" && mkdir -p "$dir/tmp"
  (cd "$dir/tmp" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { apt-get update -qq; (cd "$dir/tmp" && apt-get source -qq "$pkg" >/dev/null); }
  local tree
  tree=$(find "$dir/tmp" -mindepth 1 -maxdepth 1 -type d -print -quit)
  mv "$tree" "$dir/src"
  rm -rf "$dir/tmp"
}

build_openjpeg() {
  local dir=$DEPS/openjpeg-2
  [ -f "$dir/stamp" ] && return
  log "building OpenJPEG"
  fetch_source openjpeg2 "$dir"
  cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF -DBUILD_DOC=OFF \
    -DCMAKE_INSTALL_PREFIX="$dir/install" >/dev/null
  cmake --build "$dir/build" -j "$JOBS" >/dev/null
  cmake --install "$dir/build" >/dev/null
  touch "$dir/stamp"
}

build_tinyxml() {
  local dir=$DEPS/tinyxml-2.6.2
  [ -f "$dir/stamp" ] && return
  log "building TinyXML"
  fetch_source tinyxml "$dir"
  mkdir -p "$dir/install/include" "$dir/install/lib" "$dir/obj"
  for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
    x86_64-w64-mingw32-g++-posix -O2 -DTIXML_USE_STL -c "$dir/src/$f.cpp" -o "$dir/obj/$f.o"
  done
  x86_64-w64-mingw32-ar rcs "$dir/install/lib/libtinyxml.a" "$dir"/obj/*.o
  cp "$dir/src/tinyxml.h" "$dir/src/tinystr.h" "$dir/install/include/"
  touch "$dir/stamp"
}

build_dcmtk() {
  local dir=$DEPS/dcmtk-3.6.7
  [ -f "$dir/stamp" ] && return
  log "building DCMTK (several minutes)"
  fetch_source dcmtk "$dir"
  local runtimes=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix/libstdc++-6.dll)
  local runtime=${runtimes[0]}
  export WINEPREFIX=$DEPS/wineprefix WINEDEBUG=-all
  [ -d "$WINEPREFIX" ] || { wineboot -i >/dev/null 2>&1 || true; wineserver -w || true; }
  cmake -S "$dir/src" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/../cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
    -DCPP_RUNTIME="$runtime" \
    -DDCMTK_MODULES="ofstd;oflog;dcmdata;dcmimgle;dcmimage;dcmjpeg;dcmjpls;dcmsr" \
    -DBUILD_APPS=OFF -DBUILD_SHARED_LIBS=OFF -DDCMTK_ENABLE_STL=ON \
    -DDCMTK_WITH_ZLIB=ON -DDCMTK_WITH_OPENSSL=OFF -DDCMTK_WITH_PNG=OFF -DDCMTK_WITH_TIFF=OFF \
    -DDCMTK_WITH_XML=OFF -DDCMTK_WITH_ICONV=OFF -DDCMTK_WITH_ICU=OFF -DDCMTK_WITH_SNDFILE=OFF \
    -DDCMTK_WITH_WRAP=OFF -DDCMTK_WITH_DOXYGEN=OFF -DDCMTK_WITH_OPENJPEG=OFF \
    -DDCMTK_ENABLE_CHARSET_CONVERSION=oficonv \
    -DDCMTK_WIDE_CHAR_FILE_IO_FUNCTIONS=ON -DDCMTK_DEFAULT_DICT=builtin \
    -DCMAKE_INSTALL_DATADIC=share/dcmtk/dic \
    -DCMAKE_INSTALL_PREFIX="$dir/install" > "$dir/configure.log" 2>&1 || { tail -30 "$dir/configure.log"; exit 1; }
  cmake --build "$dir/build" -j "$JOBS" > "$dir/build.log" 2>&1 || { tail -30 "$dir/build.log"; exit 1; }
  cmake --install "$dir/build" >/dev/null
  touch "$dir/stamp"
}

# pydicom's own test files, at a fixed path for the tests.
link_test_data() {
  # The whole list first: a reader that stops early would kill dpkg with SIGPIPE.
  local files data
  files=$(dpkg -L python3-pydicom)
  data=$(grep -m1 '/pydicom/data$' <<<"$files")
  mkdir -p "$DEPS"
  ln -sfn "$data" "$DEPS/pydicom-data"
}

install_packages
mkdir -p "$DEPS"
link_test_data
build_openjpeg
build_tinyxml
build_dcmtk
log "ready: $DEPS"
