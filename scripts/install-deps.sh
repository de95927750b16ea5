#!/usr/bin/env bash
# Installs the Debian packages a build needs when they are missing.
# Usage: scripts/install-deps.sh [group...]   groups: build (default), gui, python, fuzz
set -euo pipefail

declare -A groups=(
  # tavrix-batch reads workbooks (libzip, expat), writes them
  # (libxlsxwriter) and draws P-T diagrams (Qt Gui and Svg), so these belong
  # to every build; the tests read the workbooks written back (openpyxl).
  [build]="cmake ninja-build g++ make libgtest-dev pkg-config libzip-dev libexpat1-dev libxlsxwriter-dev python3-openpyxl qt6-base-dev qt6-svg-dev fonts-dejavu-core"
  [gui]="fonts-freefont-ttf locales xvfb xauth"
  # The Python module (pybind11) and its tests, against Debian's Python.
  [python]="pybind11-dev python3-pybind11 python3-dev python3-numpy python3-pandas python3-pytest"
  [fuzz]="clang libclang-rt-14-dev"
)

wanted=()
for group in "${@:-build}"; do
  [[ -n "${groups[$group]+set}" ]] || { echo "unknown package group: $group" >&2; exit 2; }
  wanted+=(${groups[$group]})
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
