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

# One awk over every file: a subshell per include made the check take half
# a minute on a loaded machine.
folders=()
for folder in base files science readers uncertainty outputs run plot cli app \
              python workbook; do
  [[ -d $folder ]] && folders+=("$folder")
done
mapfile -t files < <(find "${folders[@]}" \( -name '*.h' -o -name '*.cpp' \) |
                       sort)
awk '
    function rank(folder) {
      if (folder == "base") return 0
      if (folder == "files") return 1
      if (folder == "science") return 2
      if (folder == "readers/common") return 3
      if (folder == "readers/text" || folder == "readers/tables") return 4
      if (folder == "readers") return 5
      if (folder == "uncertainty") return 6
      if (folder == "outputs") return 7
      if (folder == "run") return 8
      if (folder == "plot" || folder == "workbook") return 9
      if (folder == "cli" || folder == "app" || folder == "python") return 10
      return -1
    }
    # The folder of a path: readers/<sub>/ counts as its own folder.
    function folder_of(path,   parts, n) {
      n = split(path, parts, "/")
      if (parts[1] == "readers" && n >= 3) return parts[1] "/" parts[2]
      return parts[1]
    }
    /^#include "[^"]*"/ {
      from = folder_of(FILENAME)
      from_rank = rank(from)
      if (from_rank < 0) next
      header = $0
      sub(/^#include "/, "", header)
      sub(/".*/, "", header)
      to = folder_of(header)
      to_rank = rank(to)
      if (to_rank < 0) next
      if (to_rank > from_rank || (to_rank == from_rank && to != from)) {
        printf "%s includes %s: %s is not below %s\n", FILENAME, header, to, from \
          > "/dev/stderr"
        failures++
      }
    }
    END {
      if (failures) {
        printf "check_layers.sh: %d include(s) against the order of the folders\n",
          failures > "/dev/stderr"
        exit 1
      }
      print "every folder includes only its own headers and those of folders below it"
    }' "${files[@]}"
