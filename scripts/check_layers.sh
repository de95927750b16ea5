#!/usr/bin/env bash
# Checks that each library folder includes only headers of its own folder
# and of the folders below it in the order of dependence:
#   base < files < science < readers < uncertainty < outputs < run
#        < plot < cli, app
# (readers/common < readers/text, readers/tables < readers). A header of a
# folder above, or of a front end, from an engine folder fails the check.
#   scripts/check_layers.sh [SOURCE_DIR]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

rank() {
  case $1 in
    base) echo 0 ;;
    files) echo 1 ;;
    science) echo 2 ;;
    readers/common) echo 3 ;;
    readers/text | readers/tables) echo 4 ;;
    readers) echo 5 ;;
    uncertainty) echo 6 ;;
    outputs) echo 7 ;;
    run) echo 8 ;;
    plot | workbook) echo 9 ;;
    cli | app | python) echo 10 ;;
    *) echo -1 ;;
  esac
}

# The folder of a path: readers/<sub>/ counts as its own folder.
folder_of() {
  local path=$1
  case $path in
    readers/*/*) echo "${path%/*}" ;;
    *) echo "${path%%/*}" ;;
  esac
}

failures=0
while IFS= read -r file; do
  from=$(folder_of "$file")
  from_rank=$(rank "$from")
  [[ $from_rank -lt 0 ]] && continue
  while IFS= read -r header; do
    to=$(folder_of "$header")
    to_rank=$(rank "$to")
    [[ $to_rank -lt 0 ]] && continue
    if [[ $to_rank -gt $from_rank ||
          ($to_rank -eq $from_rank && $to != "$from") ]]; then
      echo "$file includes $header: $to is not below $from" >&2
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find base files science readers uncertainty outputs run plot cli app \
           python workbook \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null |
           sort)

if [[ $failures -ne 0 ]]; then
  echo "check_layers.sh: $failures include(s) against the order of the folders" >&2
  exit 1
fi
echo "every folder includes only its own headers and those of folders below it"
