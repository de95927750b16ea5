#!/usr/bin/env bash
# The command-line tool against real files: reports, messages, exit status.
# Usage: cli_test.sh TAVRIX_BATCH TEST_DATA_DIR EXAMPLES_DIR PLOT_MODULE
set -u
batch=$1
data=$2
module=$4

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
expect_text "$err" "tavrix-batch: $work/bad.txt: Invalid input.
tavrix-batch: $work/bad.txt:9: sample 'four has a decimal comma', FeO: '14,0' is not a number (decimal comma?)" "invalid number message"
expect_same_file "$work/bad_o.txt" "$data/invalid-fourth-sample_o.txt" "partial report"
expect_text "$(stat -c '%Y %s' "$work/bad.txt")" "$before" "input untouched after a failure"
cmp -s "$work/bad.txt" "$data/invalid-fourth-sample.txt" || fail "input bytes changed"

# Access denied without permission bits: a folder as input, a path through
# a regular file. Neither creates a report. Each failure is told under the
# file that failed, the input or the report, and says why.
mkdir "$work/folder"
run "$work/folder"
expect_status 1 "folder as input"
expect_text "$err" "tavrix-batch: $work/folder: Access denied.
tavrix-batch: $work/folder: cannot be read: it is a folder" "folder as input message"
[[ -e "$work/folder_o.txt" ]] && fail "report created for a folder"
run "$work/worked.txt/inner.txt"
expect_text "$err" "tavrix-batch: $work/worked.txt/inner.txt: Access denied.
tavrix-batch: $work/worked.txt/inner.txt: cannot be read: a part of its path is a file, not a folder" "path through a file"
run -o "$work/worked.txt/x_o.txt" "$work/worked.txt"
expect_status 1 "report through a file"
expect_text "$err" "tavrix-batch: $work/worked.txt/x_o.txt: Access denied.
tavrix-batch: $work/worked.txt/x_o.txt: cannot be created: a part of its path is a file, not a folder" "report through a file"
run -o "$work/no-such-folder/x_o.txt" "$work/worked.txt"
expect_text "$err" "tavrix-batch: $work/no-such-folder/x_o.txt: File not found.
tavrix-batch: $work/no-such-folder/x_o.txt: cannot be created: its folder does not exist" "report in a missing folder"
# A folder no file can be created in, even by root (sysfs), if there is one.
if ! touch /sys/tavrix-probe 2>/dev/null && [[ -d /sys ]]; then
  run -o /sys/x_o.txt "$work/worked.txt"
  expect_status 1 "report in a read-only folder"
  [[ "$err" == "tavrix-batch: /sys/x_o.txt: Access denied."$'\n'"tavrix-batch: /sys/x_o.txt: cannot be created: "*"read-only" ]] ||
    fail "read-only folder message: [$err]"
fi

# A report name that is a link to the input refuses the run before
# anything is written; the input survives.
cp "$data/worked-example.txt" "$work/linked.txt"
ln -s "$work/linked.txt" "$work/linked_o.txt"
run "$work/linked.txt"
expect_status 2 "report linked to the input"
expect_text "$err" "tavrix-batch: the report $work/linked_o.txt of input $work/linked.txt would write over input $work/linked.txt (the same file): nothing was run" "linked report message"
cmp -s "$work/linked.txt" "$data/worked-example.txt" || fail "linked input destroyed"

# A full disk: the report's failure, under its name.
if [[ -w /dev/full ]]; then
  run -o /dev/full "$work/worked.txt"
  expect_status 1 "full disk"
  expect_text "$err" "tavrix-batch: /dev/full: Disk Full." "full disk message"
fi

# A file-size limit makes a write come up short: "Disk Full", and what was
# written is the report's unaltered beginning.
{
  head -n 1 "$data/worked-example.txt"
  yes $'amph\n45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 0.65' | head -n 4000
  echo '*'
} >"$work/many.txt"
"$batch" -o "$work/many_full.txt" "$work/many.txt" || fail "many samples"
(trap '' XFSZ; ulimit -f 20; "$batch" -o "$work/many_cut.txt" "$work/many.txt") 2>"$work/.err"
status=$?
expect_status 1 "file-size limit"
expect_text "$(cat "$work/.err")" "tavrix-batch: $work/many_cut.txt: Disk Full." "short write message"
cut_size=$(stat -c %s "$work/many_cut.txt")
[[ $cut_size -eq 20480 ]] || fail "short write left $cut_size bytes"
cmp -s -n "$cut_size" "$work/many_cut.txt" "$work/many_full.txt" || fail "short write altered the report"

# Paths: long ones, names without ".", with control and non-UTF-8 bytes,
# links. The report always lands beside the input under its own name.
deep="$work"
for _ in $(seq 1 12); do deep="$deep/$(printf 'folder.%.0s' {1..4})d"; done
mkdir -p "$deep"
odd_names=("plain" $'ctl\x01\x7f.txt' $'latin\xe9\xff.dat' "..." ".hidden" "a.b.c.d")
for name in "${odd_names[@]}"; do
  for folder in "$work" "$deep"; do
    input="$folder/$name"
    cp "$data/worked-example.txt" "$input"
    before=$(stat -c '%Y %s %i' "$input")
    run "$input"
    expect_status 0 "odd name [$name] in a ${#folder}-byte folder"
    report=$(find "$folder" -maxdepth 1 -newer "$data/worked-example_o.txt" -name '*_o.txt' -printf '%T@ %p\n' | sort -n | tail -n 1 | cut -d' ' -f2-)
    [[ "$report" != "$input" ]] || fail "report is the input for [$name]"
    expect_same_file "$report" "$golden" "report of [$name]"
    expect_text "$(stat -c '%Y %s %i' "$input")" "$before" "input [$name] untouched"
    rm -f "$report"
  done
done
[[ ${#deep} -gt 255 ]] || fail "the deep folder is only ${#deep} bytes"
ln -s "$work/worked.txt" "$work/link.txt"
run "$work/link.txt"
expect_same_file "$work/link_o.txt" "$golden" "input through a link"
[[ -L "$work/link.txt" ]] || fail "the link was replaced"

# Progress on a terminal for a large input; nothing extra otherwise. A
# million samples, long enough for the progress line at any speed; in the
# sanitizer presets, which run a tenth of long cases and at a tenth of the
# speed (TAVRIX_TEST_CASE_PERCENT), 200,000: 12 MB, above the 8 MiB from
# which an input counts as large.
large_samples=1000000
[[ ${TAVRIX_TEST_CASE_PERCENT:-100} -lt 100 ]] && large_samples=200000
{
  head -n 1 "$data/worked-example.txt"
  yes $'amph\n45.0 1.5 9.0 0.0 0.0 14.0 0.3 13.0 11.5 1.5 0.8 0.65' |
    head -n $((2 * large_samples))
  echo '*'
} >"$work/large.txt"
if command -v script >/dev/null; then
  script -qec "'$batch' -o /dev/null '$work/large.txt'" /dev/null >"$work/terminal.txt"
  grep -q "samples/s" "$work/terminal.txt" || fail "no progress on a terminal"
  [[ "$(tail -c 4 "$work/terminal.txt" | od -An -c | tr -d ' ')" == '\r033[K' ]] ||
    fail "the progress line is not cleared at the end"
fi
run -o /dev/null "$work/large.txt"
expect_text "$out$err" "" "no progress without a terminal"

# The results table: the reports stay byte for byte the same; a failing
# input keeps the rows before its failure; the table's own failures are
# its own.
mkdir "$work/table"
cp "$data/worked-example.txt" "$data/catalina.txt" "$data/invalid-fourth-sample.txt" "$work/table/"
run --csv "$work/table/all.csv" --pressure 2,3.5 --solve-pt \
  "$work/table/worked-example.txt" "$work/table/invalid-fourth-sample.txt" "$work/table/catalina.txt"
expect_status 1 "table with one failing input"
expect_text "$(head -n 1 <<<"$err")" "tavrix-batch: $work/table/invalid-fourth-sample.txt: Invalid input." "table run message"
expect_same_file "$work/table/worked-example_o.txt" "$golden" "report with a table"
expect_same_file "$work/table/catalina_o.txt" "$data/catalina_o.txt" "second report with a table"
expect_same_file "$work/table/invalid-fourth-sample_o.txt" "$data/invalid-fourth-sample_o.txt" "partial report with a table"
rows=$(grep -c $'\r$' "$work/table/all.csv")
[[ $rows -eq 18 ]] || fail "table has $rows records, expected header + 1 + 3 + 13"
head -n 1 "$work/table/all.csv" | grep -q '^sample,SiO2_wt_pct,' || fail "table header"
"$batch" --csv - -o "$work/table/x_o.txt" "$work/table/worked-example.txt" >"$work/table/stdout.csv"
"$batch" --csv "$work/table/one.csv" "$work/table/worked-example.txt"
expect_same_file "$work/table/stdout.csv" "$work/table/one.csv" "--csv -"
run --csv "$work/table/t.csv" --pressure 2,-1 "$work/table/worked-example.txt"
expect_status 2 "negative pressure"
[[ "$err" == *"invalid pressure '-1'"* ]] || fail "negative pressure message: $err"
run --csv "$work/table/t.csv" --pressure abc "$work/table/worked-example.txt"
expect_status 2 "non-numeric pressure"
run --csv "$work/table/worked-example.txt" "$work/table/worked-example.txt"
expect_status 2 "table over the input"
expect_text "$err" "tavrix-batch: --csv $work/table/worked-example.txt would write over input $work/table/worked-example.txt: nothing was run" "table over the input message"
cmp -s "$work/table/worked-example.txt" "$data/worked-example.txt" || fail "table destroyed the input"
if [[ -w /dev/full ]]; then
  rm -f "$work/table/worked-example_o.txt"
  run --csv /dev/full "$work/table/worked-example.txt"
  expect_status 1 "table on a full disk"
  expect_text "$err" "tavrix-batch: /dev/full: Disk Full." "table on a full disk message"
  expect_same_file "$work/table/worked-example_o.txt" "$golden" "report beside a failing table"
fi

# The workbook: the CSV's cells, read back by openpyxl, and the notes of a
# table input on its Notes sheet.
cp "$3/catalina-probe-export.csv" "$work/table/"
run --csv "$work/table/book.csv" --xlsx "$work/table/book.xlsx" --pressure 2,3.5 \
  --solve-pt --barometer S92,AS95 --mc 20 "$work/table/worked-example.txt" \
  "$work/table/invalid-fourth-sample.txt" "$work/table/catalina-probe-export.csv"
expect_status 1 "workbook with one failing input"
/usr/bin/python3 "$(dirname "$0")/compare_workbook.py" "$work/table/book.csv" \
  "$work/table/book.xlsx" "skipped 4 rows above the header (metadata?)" ||
  fail "the workbook differs from the CSV"
run --xlsx "$work/table/same" --csv "$work/table/same" "$work/table/worked-example.txt"
expect_status 2 "workbook over the table"
expect_text "$err" "tavrix-batch: --xlsx $work/table/same would write over --csv $work/table/same: nothing was run" "workbook over the table message"
run --xlsx "$work/table/catalina.txt" "$work/table/catalina.txt"
expect_status 2 "workbook over the input"
cmp -s "$work/table/catalina.txt" "$data/catalina.txt" || fail "workbook destroyed the input"
if [[ -w /dev/full ]]; then
  run --xlsx /dev/full "$work/table/worked-example.txt"
  expect_status 1 "workbook on a full disk"
  expect_text "$err" "tavrix-batch: /dev/full: Disk Full." "workbook on a full disk message"
fi
run --xlsx "$work/table/no-such-folder/book.xlsx" "$work/table/worked-example.txt"
expect_status 1 "workbook in a missing folder"
[[ "$err" == "tavrix-batch: $work/table/no-such-folder/book.xlsx: "* ]] ||
  fail "workbook in a missing folder message: $err"

# Help, version and usage errors.
run --help
expect_status 0 "--help"
[[ "$out" == "Usage: tavrix-batch "* ]] || fail "--help prints the usage"
[[ "$out" == *"relative with % or absolute"* && "$out" != *"%%"* ]] || fail "--help prints % as %%"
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

# Mistaken inputs: each stops with where and why, or finishes with a note;
# none passes silently. Notes leave the exit status and the report alone.
for mistaken in "$data"/mistakes/*.txt; do
  name=$(basename "$mistaken")
  run -o "$work/mistaken_o.txt" "$mistaken"
  if [[ $status -eq 0 ]]; then
    [[ "$err" == *"tavrix-batch: $mistaken: note: "* || "$err" == *"tavrix-batch: $mistaken:"[0-9]*": note: sample '"* ]] ||
      fail "$name finished without a note: [$err]"
    run -q -o "$work/quiet_o.txt" "$mistaken"
    expect_text "$err" "" "$name with -q"
    expect_same_file "$work/quiet_o.txt" "$work/mistaken_o.txt" "$name report with and without -q"
  else
    expect_status 1 "$name"
    [[ "$err" =~ $'\n'"tavrix-batch: $mistaken:"[0-9]+": " ]] ||
      fail "$name: no line saying where: [$err]"
  fi
done

# A report picked as an input is told as such, and gets no report of its own.
cp "$golden" "$work/picked_o.txt"
run "$work/picked_o.txt"
expect_status 1 "a report as input"
expect_text "$err" "tavrix-batch: $work/picked_o.txt: Invalid input.
tavrix-batch: $work/picked_o.txt: this is a report written by Tavrix, not an input" "a report as input"
[[ -e "$work/picked_o_o.txt" ]] && fail "a report of a report"

# --check: which column feeds which oxide, the notes, and no report.
cp "$data/mistakes/total-iron-feot.txt" "$work/feot.txt"
run --check "$work/feot.txt"
expect_status 0 "--check"
[[ "$out" == *"'FeOt'"*"-> ignored (matches no oxide)"* ]] || fail "--check columns: [$out]"
[[ "$out" == *"'SiO2'"*"-> SiO2"* ]] || fail "--check columns: [$out]"
[[ "$err" == *"note: heading 'FeOt' matches no oxide"* ]] || fail "--check notes: [$err]"
[[ -e "$work/feot_o.txt" ]] && fail "--check wrote a report"
run --check -o "$work/x.txt" "$work/feot.txt"
expect_status 2 "--check with -o"
# Columns line up by characters, whatever bytes the headings take.
printf 'Größe,SiO2,Al2O3,CaO\na,45,9,11.5\n' >"$work/wide.csv"
run --check "$work/wide.csv"
[[ "$out" == *"  column  1  'Größe'        -> ignored"* ]] || fail "--check aligns by characters: [$out]"
[[ "$out" == *"  column  2  'SiO2'         -> SiO2"* ]] || fail "--check aligns by characters: [$out]"

# Tables: the examples' probe export and workbook, their notes, the table
# with the plagioclase as analysed, a P-T diagram in each format.
examples=$3
mkdir "$work/tables"
cp "$examples/catalina-probe-export.csv" "$examples/catalina-amphibole-plagioclase.xlsx" "$work/tables/"
run --csv "$work/tables/all.csv" --solve-pt --barometer S92,AS95 --plot "$work/tables/pt.svg" \
  "$work/tables/catalina-probe-export.csv" "$work/tables/catalina-amphibole-plagioclase.xlsx"
expect_status 0 "tables"
expect_same_file "$work/tables/catalina-probe-export_o.txt" "$examples/catalina-probe-export_o.txt" "probe export report"
expect_same_file "$work/tables/catalina-amphibole-plagioclasex_o.txt" "$examples/catalina-probe-export_o.txt" "workbook report"
[[ "$err" == *"catalina-probe-export.csv: note: skipped 4 rows above the header (metadata?)"* ]] ||
  fail "metadata rows note: [$err]"
[[ $(head -n 1 "$work/tables/all.csv") == *",Xab,Xan,Xor,plagioclase_source,"*",P_edtr_S92_kbar,"* ]] ||
  fail "table header: $(head -n 1 "$work/tables/all.csv")"
[[ $(grep -c ',oxides,' "$work/tables/all.csv") -eq 16 ]] || fail "X(an) from the plagioclase oxides in 16 rows"
grep -q '<svg' "$work/tables/pt.svg" || fail "--plot wrote no SVG"
for format in png pdf; do
  run --plot "$work/tables/pt.$format" "$work/tables/catalina-probe-export.csv"
  expect_status 0 "--plot .$format"
  [[ -s "$work/tables/pt.$format" ]] || fail "--plot wrote no .$format"
done
run --plot "$work/tables/pt.bmp" "$work/tables/catalina-probe-export.csv"
expect_status 1 "--plot to an unknown format"
[[ "$err" == *"pt.bmp: "*".svg, .png or .pdf"* ]] || fail "--plot format message: [$err]"

# A diagram that cannot be drawn is refused before anything is written: no
# report, no table. The extension is matched in any case.
mkdir "$work/early"
cp "$examples/anderson2008-rimg69-catalina.txt" "$work/early/cat.txt"
for name in pt.bmp pt pt.svg.txt .svg.d/pt; do
  run --plot "$work/early/$name" --csv "$work/early/all.csv" "$work/early/cat.txt"
  expect_status 1 "--plot $name"
  expect_text "$err" "tavrix-batch: $work/early/$name: Cannot draw the diagram to '$work/early/$name': the file name must end in .svg, .png or .pdf." "--plot $name message"
  [[ -e "$work/early/cat_o.txt" || -e "$work/early/all.csv" ]] && fail "--plot $name wrote before refusing"
  rm -f "$work/early/cat_o.txt" "$work/early/all.csv"
done
run --plot "$work/early/PT.Svg" "$work/early/cat.txt"
expect_status 0 "--plot .Svg"
grep -q '<svg' "$work/early/PT.Svg" || fail "--plot .Svg wrote no SVG"

# The drawing code is a module, loaded only by runs that draw: the program
# maps no Qt library. A copy of the program without its module still writes
# reports and refuses --plot before writing anything, saying why; with the
# module at the same place relative to it, it draws what the built one drew.
ldd "$batch" | grep -q 'libQt6' && fail "tavrix-batch maps Qt: $(ldd "$batch" | grep -c libQt6) libraries"
module_place=$(realpath --relative-to="$(dirname "$(realpath "$batch")")" "$(realpath "$module")")
mkdir -p "$work/moved/bin"
cp "$batch" "$work/moved/bin/"
cp "$examples/anderson2008-rimg69-catalina.txt" "$work/moved/cat.txt"
run_moved() { local batch=$work/moved/bin/$(basename "$batch"); run "$@"; }
run_moved "$work/moved/cat.txt"
expect_status 0 "report without the drawing module"
expect_same_file "$work/moved/cat_o.txt" "$examples/anderson2008-rimg69-catalina_o.txt" "report without the drawing module"
rm "$work/moved/cat_o.txt"
broken_module() { # WHAT: the module's file is missing, not a library, or of another build
  mkdir -p "$(dirname "$work/moved/bin/$module_place")"
  case $1 in
    missing) rm -f "$work/moved/bin/$module_place" ;;
    text) echo 'not a library' >"$work/moved/bin/$module_place" ;;
    other) cp "$(ldd "$batch" | awk '$1 ~ /^libz\.so/ {print $3}')" "$work/moved/bin/$module_place" ;;
  esac
}
for what in missing text other; do
  broken_module $what
  run_moved --plot "$work/moved/pt.svg" "$work/moved/cat.txt"
  expect_status 1 "--plot with a module that is $what"
  case $what in
    missing) reason="cannot load the drawing module: $work/moved/bin/$module_place: cannot open shared object file: No such file or directory." ;;
    text) reason="cannot load the drawing module: $work/moved/bin/$module_place: "* ;;
    other) reason="the drawing module $work/moved/bin/$module_place is not the one of this program (it has no tavrix_plot_write_"*"; from another build?)." ;;
  esac
  [[ "$err" == "tavrix-batch: $work/moved/pt.svg: Cannot draw the diagram: "$reason ]] ||
    fail "--plot with a module that is $what: [$err]"
  [[ -e "$work/moved/cat_o.txt" || -e "$work/moved/pt.svg" ]] && fail "--plot with a module that is $what wrote a file"
done
cp "$module" "$work/moved/bin/$module_place"
run_moved --barometer S92,AS95 --plot "$work/moved/pt.svg" "$work/moved/cat.txt"
expect_status 0 "--plot with the module beside the moved program"
run --barometer S92,AS95 --plot "$work/early/pt.svg" "$work/early/cat.txt"
expect_same_file "$work/moved/pt.svg" "$work/early/pt.svg" "diagram of the moved program"

# Monte Carlo: the statistics' columns, the same numbers for the same seed,
# others for another; the report is the one without --mc.
cp "$examples/anderson2008-rimg69-catalina.txt" "$work/tables/cat.txt"
run --mc 200 --csv "$work/tables/mc1.csv" --solve-pt "$work/tables/cat.txt"
expect_status 0 "--mc"
expect_same_file "$work/tables/cat_o.txt" "$examples/anderson2008-rimg69-catalina_o.txt" "report with --mc"
[[ $(head -n 1 "$work/tables/mc1.csv") == *",T_edtr_5kbar_C_mc_mean,T_edtr_5kbar_C_mc_sd,"*",PT_edri_AS95_mc_corr,"* ]] ||
  fail "--mc columns: $(head -n 1 "$work/tables/mc1.csv")"
run --mc 200 --csv "$work/tables/mc2.csv" --solve-pt "$work/tables/cat.txt"
expect_same_file "$work/tables/mc2.csv" "$work/tables/mc1.csv" "--mc with the default seed twice"
run --mc 200 --seed 7 --csv "$work/tables/mc3.csv" --solve-pt "$work/tables/cat.txt"
cmp -s "$work/tables/mc3.csv" "$work/tables/mc1.csv" && fail "--seed 7 gave the default seed's draws"
run --mc 100 "$work/tables/cat.txt"
expect_status 2 "--mc without --csv or --plot"
run --mc 100 --sigma 'SiO2=2%,Bogus=1' --csv "$work/tables/x.csv" "$work/tables/cat.txt"
expect_status 2 "--sigma with an unknown name"

# A table that cannot be read says where: its row, sample, column and cell.
printf 'Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,XAb\nA,45,1.5,9,14,13,11.5,1.5,0.8,0.65\nB,45,1.5,9,14;0,13,11.5,1.5,0.8,0.65\n' >"$work/tables/bad.csv"
run -q "$work/tables/bad.csv"
expect_status 1 "unreadable cell"
expect_text "$err" "tavrix-batch: $work/tables/bad.csv: Invalid input.
tavrix-batch: $work/tables/bad.csv:3: sample 'B', FeO: '14;0' is not a number" "unreadable cell message"

# Plagioclase of a second table, by name; an amphibole without one fails.
printf 'Name,SiO2,Al2O3,CaO,Na2O,K2O\nA,46.8,34.2,17.1,1.61,0.05\n' >"$work/tables/plag.csv"
printf 'Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\nA,45,1.5,9,14,13,11.5,1.5,0.8\nC,45,1.5,9,14,13,11.5,1.5,0.8\n' >"$work/tables/amph.csv"
run -q --plag "$work/tables/plag.csv" "$work/tables/amph.csv"
expect_status 1 "amphibole without plagioclase"
[[ "$err" == *"amph.csv:3: sample 'C': has no plagioclase of the same name in $work/tables/plag.csv"* ]] ||
  fail "pairing message: [$err]"
grep -q 'x(an) in plag: 0.85' "$work/tables/amph_o.txt" || fail "paired plagioclase in the report"
run -q --plag "$work/tables/plag.csv" --all-pairs "$work/tables/amph.csv"
expect_status 0 "--all-pairs"
grep -q '^C / A$' "$work/tables/amph_o.txt" || fail "--all-pairs names the pair"

# No output over a file the run reads, nor over another output: the whole
# run is refused (exit 2) before any file is created or emptied, naming
# both files and the option.
mkdir "$work/clash"
yes 'P,46.8,34.2,17.1,1.61,0.05' | head -n 10000 | sed '1i Name,SiO2,Al2O3,CaO,Na2O,K2O' >"$work/clash/plag.csv"
cp "$work/clash/plag.csv" "$work/clash/plag.orig"
printf 'Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\nP,45,1.5,9,14,13,11.5,1.5,0.8\n' >"$work/clash/amph.csv"
for option in -o --csv --plot; do
  run "$option" "$work/clash/plag.csv" --plag "$work/clash/plag.csv" "$work/clash/amph.csv"
  expect_status 2 "$option over --plag"
  expect_text "$err" "tavrix-batch: $option $work/clash/plag.csv would write over --plag $work/clash/plag.csv: nothing was run" "$option over --plag message"
  expect_same_file "$work/clash/plag.csv" "$work/clash/plag.orig" "--plag table after $option over it"
  [[ -e "$work/clash/amph_o.txt" ]] && fail "$option over --plag wrote a report"
done
cp "$data/worked-example.txt" "$work/clash/in.svg"
run --plot "$work/clash/in.svg" "$work/clash/in.svg"
expect_status 2 "--plot over the input"
expect_same_file "$work/clash/in.svg" "$data/worked-example.txt" "input after --plot over it"
cp "$data/worked-example.txt" "$work/clash/two.txt"
cp "$data/worked-example.txt" "$work/clash/two_o.txt"
run "$work/clash/two.txt" "$work/clash/two_o.txt"
expect_status 2 "a report over a later input"
expect_text "$err" "tavrix-batch: the report $work/clash/two_o.txt of input $work/clash/two.txt would write over input $work/clash/two_o.txt: nothing was run" "report over a later input message"
expect_same_file "$work/clash/two_o.txt" "$data/worked-example.txt" "later input kept"
run --csv "$work/clash/t.csv" -o "$work/clash/../clash/t.csv" "$work/clash/two.txt"
expect_status 2 "two outputs in one new file"
[[ -e "$work/clash/t.csv" ]] && fail "a refused run created its table"
# Standard output sent into the input.
cp "$work/clash/amph.csv" "$work/clash/grow.csv"
"$batch" --plag "$work/clash/plag.csv" -o - "$work/clash/grow.csv" >>"$work/clash/grow.csv" 2>"$work/.err"
status=$?
expect_status 2 "standard output into the input"
expect_same_file "$work/clash/grow.csv" "$work/clash/amph.csv" "input standard output was sent to"
# Devices are no files to destroy: one /dev/null for every output.
run -q -o /dev/null --csv /dev/null --plag "$work/clash/plag.orig" "$work/clash/amph.csv"
expect_status 0 "/dev/null for the report and the table"
expect_text "$err" "" "/dev/null for the report and the table: no message"

# --all-pairs says how many pairs before the first, and refuses more than
# --max-pairs (1,000,000 unless raised) without writing a report.
printf 'Name,SiO2,Al2O3,CaO,Na2O,K2O\nP1,46.8,34.2,17.1,1.61,0.05\nP2,55,28,10,5.5,0.1\n' >"$work/clash/plag2.csv"
printf 'Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O\nA,45,1.5,9,14,13,11.5,1.5,0.8\nB,45,1.5,9,14,13,11.5,1.5,0.8\nC,45,1.5,9,14,13,11.5,1.5,0.8\n' >"$work/clash/amph3.csv"
run --plag "$work/clash/plag2.csv" --all-pairs "$work/clash/amph3.csv"
expect_status 0 "--all-pairs"
expect_text "$(head -n 1 <<<"$err")" "tavrix-batch: $work/clash/amph3.csv: note: --all-pairs makes 6 pairs of 3 amphiboles and 2 plagioclase analyses" "pair count note"
[[ $(grep -c 'T (ed-ri)' "$work/clash/amph3_o.txt") -eq 6 ]] || fail "--all-pairs wrote other than 6 blocks"
rm "$work/clash/amph3_o.txt"
run --plag "$work/clash/plag2.csv" --all-pairs --max-pairs 5 "$work/clash/amph3.csv"
expect_status 1 "more pairs than --max-pairs"
expect_text "$err" "tavrix-batch: $work/clash/amph3.csv: Too many pairs.
tavrix-batch: $work/clash/amph3.csv: --all-pairs would make 6 pairs of 3 amphiboles and 2 plagioclase analyses, more than 5: give --max-pairs 6 to run them all" "too many pairs message"
[[ -e "$work/clash/amph3_o.txt" ]] && fail "a refused --all-pairs wrote a report"
yes 'P,46.8,34.2,17.1,1.61,0.05' | head -n 1001 | sed '1i Name,SiO2,Al2O3,CaO,Na2O,K2O' >"$work/clash/plag1001.csv"
yes 'A,45,1.5,9,14,13,11.5,1.5,0.8' | head -n 1000 | sed '1i Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O' >"$work/clash/amph1000.csv"
run -q --plag "$work/clash/plag1001.csv" --all-pairs "$work/clash/amph1000.csv"
expect_status 1 "1,001,000 pairs by default"
[[ "$err" == *"1,001,000 pairs of 1,000 amphiboles and 1,001 plagioclase analyses, more than 1,000,000: give --max-pairs 1001000 to run them all" ]] ||
  fail "default pair bound message: [$err]"
run -q --plag "$work/clash/plag2.csv" --max-pairs 3 "$work/clash/amph3.csv"
expect_status 2 "--max-pairs without --all-pairs"

# Notes show input text as error lines do: control bytes written out, and
# nothing cut at a NUL, in the notes and in --check's columns.
printf 'Sample,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O,K2O,XAb,\033]0;title\007Ti\000tle,Cl\033[2J\nA\033[1m,45,1.5,9,14,13,11.5,1.5,0.8,1.65,1,2\n' >"$work/clash/ctl.csv"
run -o /dev/null "$work/clash/ctl.csv"
expect_status 0 "headings with control bytes"
[[ "$err" == *"note: 2 columns, <0x1b>]0;title<0x07>Ti<0x00>tle (column K) and Cl<0x1b>[2J (column L): ignored"* ]] ||
  fail "escaped heading note: [$err]"
[[ "$err" == *"note: sample 'A<0x1b>[1m': "* ]] || fail "escaped sample name in a note: [$err]"
[[ "$err" == *$'\033'* || "$err" == *$'\007'* ]] && fail "a control byte reached the terminal"
run --check "$work/clash/ctl.csv"
[[ "$out" == *"'<0x1b>]0;title<0x07>Ti<0x00>tle' -> ignored"* ]] || fail "--check escapes headings: [$out]"

# Workbooks, made here: a member found damaged only after its rows were
# written says so; a temporary folder that fails is told under its name.
if command -v python3 >/dev/null; then
  python3 - "$data/tables/probe-workbook.xlsx" "$work/clash/damaged.xlsx" "$work/clash/strings.xlsx" <<'PYTHON'
import struct, sys, zipfile
# The data sheet's checksum, wrong in both headers: libzip finds it at the
# member's end, after every row was read.
data = bytearray(open(sys.argv[1], "rb").read())
name = b"xl/worksheets/sheet2.xml"
at = data.find(b"PK\x01\x02")
while at >= 0:
    length = struct.unpack_from("<H", data, at + 28)[0]
    if data[at + 46:at + 46 + length] == name:
        data[at + 16] ^= 0xFF
        data[struct.unpack_from("<I", data, at + 42)[0] + 14] ^= 0xFF
    at = data.find(b"PK\x01\x02", at + 4)
open(sys.argv[2], "wb").write(data)
# More than 16 MiB of shared strings, which go to a temporary file.
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
pkg = "http://schemas.openxmlformats.org/package/2006/relationships"
texts = ["Sample", "SiO2", "TiO2", "Al2O3", "FeO", "MgO", "CaO", "Na2O", "K2O", "XAb", "A1"]
texts += ["padding %07d %s" % (i, "x" * 50) for i in range(300000)]
cells = "".join('<c r="%s1" t="s"><v>%d</v></c>' % (c, i) for i, c in enumerate("ABCDEFGHIJ"))
values = "".join('<c r="%s2"><v>%s</v></c>' % (c, v) for c, v in zip("BCDEFGHIJ", [45, 1.5, 9, 14, 13, 11.5, 1.5, 0.8, 0.65]))
with zipfile.ZipFile(sys.argv[3], "w", zipfile.ZIP_DEFLATED) as book:
    book.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>')
    book.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % (pkg, rel))
    book.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="r1"/></sheets></workbook>' % (main, rel))
    book.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="r1" Type="%s/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="r2" Type="%s/sharedStrings" Target="sharedStrings.xml"/></Relationships>' % (pkg, rel, rel))
    book.writestr("xl/worksheets/sheet1.xml", '<worksheet xmlns="%s"><sheetData><row r="1">%s</row><row r="2"><c r="A2" t="s"><v>10</v></c>%s</row></sheetData></worksheet>' % (main, cells, values))
    book.writestr("xl/sharedStrings.xml", '<sst xmlns="%s">%s</sst>' % (main, "".join("<si><t>%s</t></si>" % t for t in texts)))
PYTHON
  run -q "$work/clash/damaged.xlsx"
  expect_status 1 "damaged workbook member"
  expect_text "$err" "tavrix-batch: $work/clash/damaged.xlsx: Invalid input.
tavrix-batch: $work/clash/damaged.xlsx: xl/worksheets/sheet2.xml: damaged (checksum error)
tavrix-batch: $work/clash/damaged.xlsx: found only after 5 samples were read: their blocks were written to $work/clash/damagedx_o.txt" "damaged member message"
  [[ $(grep -c 'T (ed-ri)' "$work/clash/damagedx_o.txt") -eq 5 ]] || fail "damaged member: not 5 blocks"
  run -q "$work/clash/strings.xlsx"
  expect_status 0 "shared strings in a temporary file"
  TMPDIR="$work/clash/no-such-folder" run -q "$work/clash/strings.xlsx"
  expect_status 1 "missing temporary folder"
  expect_text "$err" "tavrix-batch: $work/clash/no-such-folder: File not found.
tavrix-batch: $work/clash/no-such-folder: the temporary file for a workbook's shared strings cannot be created in this folder (TMPDIR), reading $work/clash/strings.xlsx" "missing temporary folder message"
  # A temporary file that cannot grow (a file-size limit) fails writing.
  mkdir "$work/clash/tmp"
  (trap '' XFSZ; ulimit -f 1000; TMPDIR="$work/clash/tmp" "$batch" -q "$work/clash/strings.xlsx") 2>"$work/.err"
  expect_text "$(tail -n 1 "$work/.err")" "tavrix-batch: $work/clash/tmp: the temporary file for a workbook's shared strings cannot be written in this folder (TMPDIR), reading $work/clash/strings.xlsx" "temporary file that cannot grow"
fi

if [[ $failures -ne 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all command-line checks passed"
