#!/usr/bin/env bash
# Saves the test display (default :87) as a PNG: tools/screenshot.sh out.png
set -euo pipefail
out=${1:?usage: screenshot.sh FILE.png}
display=${DISPLAY_OVERRIDE:-:${ORVA_DISPLAY_NUMBER:-87}}
import -display "$display" -window root "$out"
