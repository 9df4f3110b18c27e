#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Qorvel and vyn need.
# Safe to run again: apt skips what is already there.
set -euo pipefail

packages=(
  g++ clang lld cmake ninja-build pkg-config ccache git clang-format-14
  qt6-base-dev qt6-multimedia-dev libqt6svg6
  qt6-translations-l10n breeze-icon-theme
  libsqlite3-dev sqlite3
  libcurl4-openssl-dev zlib1g-dev libbz2-dev libicu-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-ml-dev libopencv-objdetect-dev
  libopencv-imgcodecs-dev libopencv-features2d-dev
  libx11-dev libxtst-dev xvfb xauth x11-utils openbox
  desktop-file-utils xdg-utils shared-mime-info
  fonts-wqy-zenhei libopencc-dev
  libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
  fairy-stockfish
)

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
