#!/usr/bin/env bash
# Installs what building and testing Tintbench needs on Debian 12. Run as root, or with sudo at hand.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ clang libclang-rt-14-dev valgrind
    qt6-base-dev libgl-dev libpng-dev fonts-liberation2
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-format-14 git acl desktop-file-utils appstream shared-mime-info man-db dpkg-dev file librsvg2-bin
    xvfb xauth openbox wmctrl xdotool x11-utils libqt6svg6 qt6-l10n-tools
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
