#!/usr/bin/env bash
# Registers the program with the desktop for the current user: its desktop entry
# and the file types of address books (.kxa) and designs (.kxb).
set -euo pipefail
cd "$(dirname "$0")/.."
program="$(realpath "${1:?usage: install-desktop.sh <program>}")"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
echo "Registering the program with the desktop: desktop entry, file types and icon in $data"
mkdir -p "$data/applications" "$data/mime/packages" "$data/icons/hicolor/48x48/apps"
sed "s|^Exec=.*|Exec=\"$program\" %f|" data/desktop/postcard.desktop > "$data/applications/postcard.desktop"
cp data/desktop/postcard-mime.xml "$data/mime/packages/postcard.xml"
cp res/icons/128.png "$data/icons/hicolor/48x48/apps/postcard.png"
if command -v update-mime-database > /dev/null; then update-mime-database "$data/mime" || true; fi
if command -v update-desktop-database > /dev/null; then update-desktop-database "$data/applications" || true; fi
