#!/usr/bin/env bash
# Builds everything and runs every test: the Windows build under Wine and the
# native volume engine under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${JOBS:-$(nproc)}
deps=${ORVA_DEPS:-/var/cache/orvaview-deps}
# Clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

tools/bootstrap.sh

cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVA_DEPS="$deps" >/dev/null
cmake --build build/native -j "$jobs"

cmake -S . -B build/win -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVA_DEPS="$deps" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build build/win -j "$jobs"

status=0
echo "== native tests (ASan+UBSan)"
ctest --test-dir build/native --output-on-failure -j "$jobs" || status=1
echo "== Windows tests (Wine)"
# The programs share one display and one Wine server; one that fails or stalls there gets
# a second run (both are printed), and fails the whole run when that fails too.
ctest --test-dir build/win --output-on-failure -j "$jobs" --repeat until-pass:2 || status=1
exit $status
