#!/usr/bin/env bash
# Fails when a stand-in is left in the sources: every toolkit call and every program service has its
# real definition, so no weak definition (which a real one would silently shadow) and no stand-in file
# may come back.
# Usage: check_stubs.sh [source dir] (default: the repository holding this script)
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)}
found=0
files=$(find "$src/platform" "$src/nuv_upl" "$src/nuv_lib" \( -name 'stubs.cpp' -o -name 'pending_*.cpp' \) -print)
if [[ -n "$files" ]]; then
    echo "Stand-in files left:"
    printf '%s\n' "$files"
    found=1
fi
if grep -rnE '__attribute__ *\(\( *weak *\)\)' "$src/platform" "$src/nuv_upl" "$src/nuv_lib"; then
    echo "Weak definitions left (above)"
    found=1
fi
if grep -rn 'not available in this build' "$src/platform" "$src/nuv_upl" "$src/nuv_lib"; then
    echo "Stand-in messages left (above)"
    found=1
fi
[[ $found -eq 0 ]] || exit 1
echo "check_stubs: no stand-in left"
