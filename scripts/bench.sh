#!/usr/bin/env bash
# Times the start-up of tavrix-batch (runs of one sample, with and without a
# diagram), then tavrix-batch end to end on synthetic inputs of 1,000 to
# 1,000,000 samples, one line per size: best wall time, samples per second,
# peak resident memory and report size. Builds nothing: run it on a build
# folder that holds bench/bench_batch and cli/tavrix-batch (make bench does).
#
#   scripts/bench.sh BUILD_DIR [TAVRIX_BATCH_ARGS...]
#
# Arguments after BUILD_DIR go to tavrix-batch, before the input file, so the
# same benchmark measures other outputs too; {dir} in them stands for the
# scratch folder of the current size and {n} for its sample count:
#
#   scripts/bench.sh build/dev --csv '{dir}/samples.csv'
#   scripts/bench.sh build/dev --xlsx '{dir}/samples.xlsx'
#
# Settings from the environment:
#   TAVRIX_BENCH_SIZES  comma-separated sample counts
#   TAVRIX_BENCH_RUNS   timed runs per size, the fastest is shown (default 3)
#   TAVRIX_BENCH_STARTUP_RUNS  runs of each start-up case (default 50, 0 skips)
#   TAVRIX_BENCH_SEED   seed of the synthetic analyses (default 1)
#   TAVRIX_BENCH_CPU    pin tavrix-batch to this CPU
#   TAVRIX_BENCH_MC     0 skips the Monte Carlo benchmark (bench_monte_carlo)
#   TMPDIR              where the scratch folder is made (default /tmp)
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,24p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi

build=$1
shift
driver=$build/bench/bench_batch
tool=$build/cli/tavrix-batch
for program in "$driver" "$tool"; do
  if [[ ! -x $program ]]; then
    echo "bench.sh: $program is missing; build $build first (make build)" >&2
    exit 1
  fi
done

options=(--tool "$tool")
[[ -n ${TAVRIX_BENCH_SIZES:-} ]] && options+=(--sizes "$TAVRIX_BENCH_SIZES")
[[ -n ${TAVRIX_BENCH_RUNS:-} ]] && options+=(--runs "$TAVRIX_BENCH_RUNS")
[[ -n ${TAVRIX_BENCH_STARTUP_RUNS:-} ]] && options+=(--startup-runs "$TAVRIX_BENCH_STARTUP_RUNS")
[[ -n ${TAVRIX_BENCH_SEED:-} ]] && options+=(--seed "$TAVRIX_BENCH_SEED")
[[ -n ${TAVRIX_BENCH_CPU:-} ]] && options+=(--cpu "$TAVRIX_BENCH_CPU")

# The Monte Carlo uncertainty, in the engine itself (TAVRIX_BENCH_MC=0
# skips it): 1,000 draws of 1,000 analyses.
monte_carlo=$build/bench/bench_monte_carlo
if [[ ${TAVRIX_BENCH_MC:-1} != 0 && -x $monte_carlo ]]; then
  "$monte_carlo"
fi

exec "$driver" "${options[@]}" -- "$@"
