#!/usr/bin/env bash
# Installs the Debian packages the build needs; runs apt-get only when one is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git python3
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-image-formats-plugins qt6-translations-l10n
  libsqlite3-dev sqlite3 libharfbuzz-dev libicu-dev libuemf-dev zlib1g-dev
  libphonenumber-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipaexfont-mincho fonts-ipaexfont-gothic fonts-noto-cjk
  poppler-utils libharfbuzz-bin python3-fonttools
  zint
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
