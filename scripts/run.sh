#!/usr/bin/env bash
# Starts the Tavrix window from a build folder.
set -euo pipefail
build=${1:-build/dev}
cd "$(dirname "$0")/.."
exec "$build/app/tavrix"
