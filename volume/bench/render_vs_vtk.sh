#!/bin/sh
# The engine and VTK's processor ray caster on the same generated phantom,
# view, sample distance and thread count, in one run: both times and ratios.
# Usage: volume/bench/render_vs_vtk.sh [build-dir [repeats [threads]]]
# (build-dir: a native Release build without sanitizers, default build/bench)
set -e
here=$(dirname "$0")
build=${1:-build/bench}
repeats=${2:-9}
threads=${3:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/volume/render_bench" "$repeats" "$threads" --raw "$work/phantom.raw" | grep -v "take time" >"$work/ours"
xvfb-run -a /usr/bin/python3 "$here/vtk_render_bench.py" "$work/phantom.raw" "$repeats" "$threads" 2>/dev/null >"$work/vtk"

head -n 1 "$work/ours"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-6s %10s %10s %10s %14s %14s\n' "" engine passes VTK "passes / VTK" "engine / VTK"
grep -E '^(Bone|Skin|MIP|MinIP|AIP) ' "$work/ours" | while read -r name engine passes; do
    vtk=$(awk -v n="$name" '$1 == n { print $2 }' "$work/vtk")
    if [ -z "$vtk" ]; then  # VTK's processor caster has no average intensity mode
        printf '%-6s %10.1f %10.1f %10s\n' "$name" "$engine" "$passes" "-"
        continue
    fi
    awk -v n="$name" -v e="$engine" -v p="$passes" -v v="$vtk" \
        'BEGIN { printf "%-6s %10.1f %10.1f %10.1f %14.2f %14.2f\n", n, e, p, v, p / v, e / v }'
done
