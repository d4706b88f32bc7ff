#!/usr/bin/env bash
# Installs the Debian packages that are missing for what is asked, through
# sudo when not run as root:
#   scripts/deps.sh play        building the game and its data, and playing it
#   scripts/deps.sh play test   that and the test tool-chain (GoogleTest, Google
#                               Benchmark, Xvfb, xdotool, ImageMagick, clang)
#   scripts/deps.sh ... bench   also CGAL, the crater benchmark's timing reference
set -euo pipefail

# xfonts-base gives the X server the fonts SDL draws its own message box with;
# without it (and without zenity) the box cannot be shown and the game writes
# its question to standard error instead.
play=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libsdl2-mixer-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
    libfreetype-dev fonts-dejavu-core
    xfonts-base
)
test=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool imagemagick
    clang libclang-rt-14-dev clang-format
)
bench=(libcgal-dev)

[ $# -gt 0 ] || set -- play
packages=()
for set in "$@"; do
    case "$set" in
    play) packages+=("${play[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    *)
        echo "usage: $0 play [test] [bench]" >&2
        exit 2
        ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
