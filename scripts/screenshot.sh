#!/usr/bin/env bash
# Renders the window after a Run on the worked example to a PNG, with Qt's
# offscreen platform (no display needed).
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUTPUT.png]
#   default BUILD_DIR build/dev, default OUTPUT BUILD_DIR/window.png
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
out=${2:-$build/window.png}
[[ $out == /* ]] || out="$PWD/$out"

tests="$build/tests/app/shell_tests"
[[ -x $tests ]] || { echo "no $tests: build with TAVRIX_GUI=ON first" >&2; exit 1; }

if ! log=$(QT_QPA_PLATFORM=offscreen TAVRIX_SCREENSHOT="$out" \
           "$tests" --gtest_filter='WindowPicture.*' 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
echo "window picture: $out"
