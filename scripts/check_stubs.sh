#!/usr/bin/env bash
# Fails when a weak stand-in of platform/embedded/stubs.cpp shadows a real definition elsewhere in
# the embedded toolkit: a module that is built must take its stand-ins out of stubs.cpp.
# Usage: check_stubs.sh [build dir] (default: $NUV_BIN_DIR, else build/)
set -euo pipefail
bin=${1:-${NUV_BIN_DIR:-build}}
objdir="$bin/CMakeFiles/hdk.dir"
stubs=$(find "$objdir" -name 'stubs.cpp.o' | head -n 1)
if [[ -z "$stubs" ]]; then
    echo "check_stubs: no stubs.cpp.o under $objdir" >&2
    exit 2
fi
weak=$(nm --defined-only "$stubs" | awk '$2 == "W" || $2 == "V" { print $3 }' | sort -u)
strong=$(find "$objdir" -name '*.o' ! -path "$stubs" -print0 | xargs -0 nm --defined-only |
    awk '$2 ~ /^[TDB]$/ { print $3 }' | sort -u)
shadowed=$(comm -12 <(printf '%s\n' "$weak") <(printf '%s\n' "$strong"))
if [[ -n "$shadowed" ]]; then
    echo "Weak stand-ins in stubs.cpp that a real definition overrides (delete them):"
    printf '%s\n' "$shadowed" | c++filt
    exit 1
fi
echo "check_stubs: $(printf '%s\n' "$weak" | grep -c . || true) stand-ins, none shadows a real definition"
