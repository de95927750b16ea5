#!/usr/bin/env bash
# Starts Tavrix from a build folder. Until the window lands, runs the batch
# tool on the example inputs and shows the worked example's report.
set -euo pipefail
build=${1:-build/dev}
cd "$(dirname "$0")/.."
inputs=()
for file in examples/*.txt; do
  [[ $file == *_o.txt ]] || inputs+=("$file")
done
"$build/cli/tavrix-batch" "${inputs[@]}"
echo "Reports written beside the inputs in examples/:"
ls examples/*_o.txt
echo
cat examples/worked-example_o.txt
