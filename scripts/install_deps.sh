#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the demo and the fuzz
# targets need, when they are missing. Shared by scripts/demo.sh,
# scripts/test.sh and .ci/run, so that each works on a fresh machine.
#   scripts/install_deps.sh            the build and test packages
#   scripts/install_deps.sh --fuzz     also clang and its libFuzzer runtime
#   scripts/install_deps.sh --memcheck also valgrind (scripts/memcheck.sh)
# The flags combine.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config libsqlite3-dev libsodium-dev nlohmann-json3-dev libgtest-dev util-linux time)
for flag in "$@"; do
    case "$flag" in
    --fuzz) pkgs+=(clang-14 libclang-rt-14-dev) ;;
    --memcheck) pkgs+=(valgrind) ;;
    *) echo "install_deps.sh: unknown flag $flag" >&2; exit 2 ;;
    esac
done
need=()
for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || need+=("$p")
done
[ ${#need[@]} -eq 0 ] && exit 0
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages: ${need[*]} (install them as root)" >&2; exit 1; }
    sudo=(sudo)
fi
echo "Installing: ${need[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq "${need[@]}"
