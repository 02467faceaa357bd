#!/usr/bin/env bash
# Builds what is missing and starts OrvaView under Wine on the given paths (files
# or folders), by default on pydicom's test folders. With DISPLAY set the program
# shows there; without it, it runs on the test display (Xvfb :87), a screenshot is
# written once it has loaded and its path printed, and the program is closed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/win
deps=${ORVA_DEPS:-/var/cache/orvaview-deps}

if [ ! -f "$build/build.ninja" ]; then
  "$root/tools/bootstrap.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
cmake --build "$build" --target OrvaView >/dev/null

if [ $# -eq 0 ]; then
  set -- "$deps/pydicom-data/test_files/dicomdirtests" "$deps/pydicom-data/test_files/CT_small.dcm"
fi

screenshot=
if [ -n "${DISPLAY:-}" ]; then
  number=${DISPLAY#*:}
  export ORVA_DISPLAY_NUMBER=${number%%.*}
else
  screenshot=$build/orvaview-screenshot.png
fi

run() { "$build/wine-run.sh" "$@"; }
windows_paths=()
for path in "$@"; do
  windows_paths+=("$(run winepath -w "$(readlink -f "$path")" | tr -d '\r')")
done

if [ -z "$screenshot" ]; then
  exec "$build/wine-run.sh" "$build/bin/OrvaView.exe" "${windows_paths[@]}"
fi

"$build/wine-run.sh" "$build/bin/OrvaView.exe" "${windows_paths[@]}" &
viewer=$!
sleep "${ORVA_SCREENSHOT_DELAY:-8}"
DISPLAY_OVERRIDE=:${ORVA_DISPLAY_NUMBER:-87} "$root/tools/screenshot.sh" "$screenshot"
kill "$viewer" 2>/dev/null || true
wait "$viewer" 2>/dev/null || true
echo "$screenshot"
