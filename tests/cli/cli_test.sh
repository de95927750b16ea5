#!/usr/bin/env bash
# The command-line tool against real files: reports, messages, exit status.
# Usage: cli_test.sh TAVRIX_BATCH TEST_DATA_DIR EXAMPLES_DIR
set -u
batch=$1
data=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run ARGS...: sets status, out, err
run() {
  "$batch" "$@" >"$work/.out" 2>"$work/.err"
  status=$?
  out=$(cat "$work/.out")
  err=$(cat "$work/.err")
}

expect_status() { [[ $status -eq $1 ]] || fail "$2: exit status $status, expected $1"; }
expect_same_file() { cmp -s "$1" "$2" || fail "$3: $1 differs from $2"; }
expect_text() { [[ "$1" == "$2" ]] || fail "$3: got [$1], expected [$2]"; }

golden=$data/worked-example_o.txt
cp "$data/worked-example.txt" "$work/worked.txt"

# Report beside the input, nothing printed.
run "$work/worked.txt"
expect_status 0 "report beside the input"
expect_text "$out$err" "" "success prints nothing"
expect_same_file "$work/worked_o.txt" "$golden" "report beside the input"

# Standard output and a chosen file.
run -o - "$work/worked.txt"
expect_status 0 "-o -"
"$batch" -o - "$work/worked.txt" >"$work/stdout.txt"
expect_same_file "$work/stdout.txt" "$golden" "-o -"
run -o "$work/chosen.txt" "$work/worked.txt"
expect_status 0 "-o FILE"
expect_same_file "$work/chosen.txt" "$golden" "-o FILE"
run --output="$work/chosen2.txt" "$work/worked.txt"
expect_same_file "$work/chosen2.txt" "$golden" "--output=FILE"

# Several inputs, one failing: the others still get their reports.
mkdir -p "$work/set.2"
cp "$data/worked-example.txt" "$work/set.2/run1.txt"
cp "$data/catalina.txt" "$work/cat.dat"
run "$work/missing.txt" "$work/set.2/run1.txt" "$work/cat.dat"
expect_status 1 "one of three inputs missing"
expect_text "$err" "tavrix-batch: $work/missing.txt: File not found." "missing input message"
expect_same_file "$work/set.2/run1_o.txt" "$golden" "report beside a dotted folder's input"
expect_same_file "$work/cat_o.txt" "$data/catalina_o.txt" "second input's report"
[[ -e "$work/setun1.txt_o.txt" ]] && fail "report written outside the input's folder"

# An invalid number: the earlier blocks are in the report, the input is kept.
cp "$data/invalid-fourth-sample.txt" "$work/bad.txt"
touch -d '2020-01-01 12:00' "$work/bad.txt"
before=$(stat -c '%Y %s' "$work/bad.txt")
run "$work/bad.txt"
expect_status 1 "invalid number"
expect_text "$err" "tavrix-batch: $work/bad.txt: Invalid input." "invalid number message"
expect_same_file "$work/bad_o.txt" "$data/invalid-fourth-sample_o.txt" "partial report"
expect_text "$(stat -c '%Y %s' "$work/bad.txt")" "$before" "input untouched after a failure"
cmp -s "$work/bad.txt" "$data/invalid-fourth-sample.txt" || fail "input bytes changed"

# Access denied without permission bits: a folder as input, a path through
# a regular file. Neither creates a report.
mkdir "$work/folder"
run "$work/folder"
expect_status 1 "folder as input"
expect_text "$err" "tavrix-batch: $work/folder: Access denied." "folder as input message"
[[ -e "$work/folder_o.txt" ]] && fail "report created for a folder"
run "$work/worked.txt/inner.txt"
expect_text "$err" "tavrix-batch: $work/worked.txt/inner.txt: Access denied." "path through a file"
run -o "$work/worked.txt/x_o.txt" "$work/worked.txt"
expect_text "$err" "tavrix-batch: $work/worked.txt: Access denied." "report through a file"

# A report name that is a link to the input is refused; the input survives.
cp "$data/worked-example.txt" "$work/linked.txt"
ln -s "$work/linked.txt" "$work/linked_o.txt"
run "$work/linked.txt"
expect_status 1 "report linked to the input"
expect_text "$err" "tavrix-batch: $work/linked.txt: Access denied." "linked report message"
cmp -s "$work/linked.txt" "$data/worked-example.txt" || fail "linked input destroyed"

# A full disk.
if [[ -w /dev/full ]]; then
  run -o /dev/full "$work/worked.txt"
  expect_status 1 "full disk"
  expect_text "$err" "tavrix-batch: $work/worked.txt: Disk Full." "full disk message"
fi

# Help, version and usage errors.
run --help
expect_status 0 "--help"
[[ "$out" == "Usage: tavrix-batch "* ]] || fail "--help prints the usage"
run --version
expect_status 0 "--version"
[[ "$out" =~ ^tavrix-batch\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version prints [$out]"
for args in "" "--frobnicate x.txt" "-o" "-o out.txt a.txt b.txt"; do
  # shellcheck disable=SC2086
  run $args
  expect_status 2 "usage error for [$args]"
  [[ "$err" == *"Try 'tavrix-batch --help'"* ]] || fail "usage error hint for [$args]"
done
run -- "$work/worked.txt"
expect_status 0 "-- before an input"

if [[ $failures -ne 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line checks passed"
