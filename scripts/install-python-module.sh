#!/usr/bin/env bash
# Makes `import tavrix` work for this user's Debian python3 (and Jupyter
# kernels that run it): a tavrix.pth file in the user's site folder names
# the package folder of the build tree. Nothing of the system's Python
# packages is touched.
# Usage: scripts/install-python-module.sh BUILD_DIR
set -euo pipefail
build_dir=$(realpath "${1:?usage: $0 BUILD_DIR}")
package_dir="$build_dir/python/package"
python=${PYTHON:-/usr/bin/python3}
[[ -f "$package_dir/tavrix/__init__.py" ]] || {
  echo "no Python module in $build_dir: is pybind11-dev installed?" >&2
  exit 1
}
site=$("$python" -m site --user-site)
mkdir -p "$site"
echo "$package_dir" >"$site/tavrix.pth"
"$python" -c 'import tavrix' && echo "import tavrix works for $python (from $package_dir, named in $site/tavrix.pth)"
