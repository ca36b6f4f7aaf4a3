#!/usr/bin/env bash
# Builds the program, creates a demo site and uploads the example data file.
#   scripts/demo.sh [DEMO_DIR]     (default: a new temporary folder)
# The demo folder keeps the site (QV_DATA), the data file, its log, repeat
# file and report copies for a look afterwards.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install_deps.sh

cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target nuv_data_upload qvsite

demo="${1:-$(mktemp -d "${TMPDIR:-/tmp}/nuv_demo.XXXXXX")}"
mkdir -p "$demo"
demo="$(cd "$demo" && pwd)"
export QV_DATA="$demo/site"
rm -rf "$QV_DATA"
cp examples/items_features.txt examples/items.cfg "$demo/"

echo "== Creating the demo site in $QV_DATA"
build/qvsite init --site-file examples/items_site.json

echo "== Uploading $demo/items_features.txt"
cd "$demo"
set +e
"$root/build/nuv_data_upload" -i=items_features.txt -cfg=items.cfg
rc=$?
set -e

echo
echo "== Exit code: $rc"
echo "== End of the log ($demo/items_features.log):"
if [ -f items_features.log ]; then
    sed -n '/total lines read/,$p' items_features.log
fi
echo
echo "== Files in $demo:"
ls -1 "$demo"
echo "Look at the items with:  QV_DATA=$QV_DATA $root/build/qvsite dump Item"
exit "$rc"
