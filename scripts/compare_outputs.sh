#!/usr/bin/env bash
# Checks that tavrix-batch writes the same bytes as a reference build of it:
# seeded synthetic inputs of 100,000 samples (the usual one, and one with
# shuffled columns, trimmed numbers and more given Fe2O3) go through both,
# and their reports, results tables (with --pressure and --solve-pt, once
# with every barometer, and once with a Monte Carlo of the first samples)
# and messages are compared byte for byte. The SHA-256 sums of both are printed; nothing is
# hard-coded, so the check holds for any two builds. For a change that must
# not move a digit, such as one made for speed.
#
#   scripts/compare_outputs.sh BUILD_DIR [REFERENCE]
#
# REFERENCE is a commit, built into a scratch folder without the window and
# the tests (default: main), or the path of a tavrix-batch executable.
# Settings from the environment:
#   TAVRIX_COMPARE_SAMPLES  samples per input (default 100000)
#   TAVRIX_COMPARE_MC_SAMPLES  samples of the Monte Carlo run (default 2000)
#   TMPDIR                  where the scratch folder is made (default /tmp)
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
  sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
fi

build=$(realpath "$1")
reference=${2:-main}
samples=${TAVRIX_COMPARE_SAMPLES:-100000}
mc_samples=${TAVRIX_COMPARE_MC_SAMPLES:-2000}
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$build/cli/tavrix-batch
generator=$build/bench/generate_samples
for program in "$tool" "$generator"; do
  if [[ ! -x $program ]]; then
    echo "compare_outputs.sh: $program is missing; build $build first" >&2
    exit 1
  fi
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tavrix-compare.XXXXXX")
worktree=
cleanup() {
  if [[ -n $worktree ]]; then
    git -C "$root" worktree remove --force "$worktree" >/dev/null 2>&1 || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

if [[ -f $reference && -x $reference ]]; then
  reference_tool=$(realpath "$reference")
  echo "reference: $reference_tool"
else
  commit=$(git -C "$root" rev-parse --verify --quiet "$reference^{commit}") || {
    echo "compare_outputs.sh: $reference is neither a commit nor a program" >&2
    exit 2
  }
  echo "reference: $reference ($commit), building tavrix-batch of it..."
  worktree=$scratch/source
  git -C "$root" worktree add --detach --quiet "$worktree" "$commit"
  cmake -S "$worktree" -B "$scratch/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTAVRIX_GUI=OFF \
    >"$scratch/configure.log" 2>&1 || {
    cat "$scratch/configure.log" >&2
    exit 1
  }
  cmake --build "$scratch/build" --target tavrix-batch -j2 \
    >"$scratch/build.log" 2>&1 || {
    tail -30 "$scratch/build.log" >&2
    exit 1
  }
  reference_tool=$scratch/build/cli/tavrix-batch
fi
echo "candidate: $tool"

"$generator" -o "$scratch/usual.txt" "$samples"
"$generator" --seed 2 --shuffle-columns --trimmed 0.5 --ferric 0.5 \
  -o "$scratch/shuffled.txt" "$samples"
"$generator" --seed 3 -o "$scratch/drawn.txt" "$mc_samples"

failed=0
for input in usual shuffled; do
  for side in reference candidate; do
    program=$tool
    [[ $side == reference ]] && program=$reference_tool
    mkdir -p "$scratch/$side"
    # Notes go to standard error: compared as well.
    "$program" -o "$scratch/$side/$input-report.txt" \
      --csv "$scratch/$side/$input-table.csv" --pressure 2,3.5,8 --solve-pt \
      "$scratch/$input.txt" 2>"$scratch/$side/$input-messages.txt" || true
    # The report alone, which goes through the pipelined writer.
    "$program" -o "$scratch/$side/$input-alone-report.txt" \
      "$scratch/$input.txt" 2>"$scratch/$side/$input-alone-messages.txt" ||
      true
    # Every barometer.
    "$program" -o /dev/null --csv "$scratch/$side/$input-all-table.csv" \
      --solve-pt --barometer all \
      "$scratch/$input.txt" 2>"$scratch/$side/$input-all-messages.txt" || true
    # The Monte Carlo through the whole chain, on fewer samples.
    "$program" -o /dev/null --csv "$scratch/$side/$input-mc-table.csv" \
      --pressure 4 --solve-pt --barometer S92,AS95 --mc 50 \
      --calibration-errors "$scratch/drawn.txt" \
      2>"$scratch/$side/$input-mc-messages.txt" || true
  done
  for output in report.txt table.csv messages.txt alone-report.txt \
    alone-messages.txt all-table.csv all-messages.txt mc-table.csv \
    mc-messages.txt; do
    expected=$scratch/reference/$input-$output
    actual=$scratch/candidate/$input-$output
    sum=$(sha256sum <"$expected" | cut -c1-16)
    if cmp -s "$expected" "$actual"; then
      printf '%-28s same   %s  (%s bytes)\n' "$input-$output" "$sum" \
        "$(stat -c %s "$actual")"
    else
      printf '%-28s DIFFER %s / %s\n' "$input-$output" "$sum" \
        "$(sha256sum <"$actual" | cut -c1-16)"
      cmp "$expected" "$actual" | head -1 || true
      failed=1
    fi
  done
done
if [[ $failed -ne 0 ]]; then
  echo "compare_outputs.sh: the outputs differ" >&2
  exit 1
fi
echo "$samples samples: every report and table is the same"
