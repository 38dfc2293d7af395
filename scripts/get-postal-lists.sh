#!/usr/bin/env bash
# Gets Japan Post's two postal-code lists, the address list (ken_all.zip) and the
# large offices' list (jigyosyo.zip), from Japan Post's public download page and
# puts them into the user's data folder, where the build looks for them:
#   ${XDG_DATA_HOME:-~/.local/share}/postcard/postal/
# With --from <folder> the zips are taken from that folder instead (no network).
# Each zip is checked to hold the list it should before it replaces anything.
set -euo pipefail

base_url="https://www.post.japanpost.jp/zipcode/dl"
dest="${XDG_DATA_HOME:-$HOME/.local/share}/postcard/postal"
from=""

while [ $# -gt 0 ]; do
    case "$1" in
    --from) from="${2:?--from needs a folder}"; shift 2 ;;
    --to) dest="${2:?--to needs a folder}"; shift 2 ;;
    -h | --help)
        echo "usage: scripts/get-postal-lists.sh [--from <folder with the zips>] [--to <folder>]"
        exit 0 ;;
    *) echo "get-postal-lists: unknown argument: $1" >&2; exit 2 ;;
    esac
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# check <zip> <CSV name>: the file is a zip archive holding the CSV with rows in it.
check() {
    python3 - "$1" "$2" <<'PY'
import sys, zipfile
path, want = sys.argv[1], sys.argv[2]
try:
    with zipfile.ZipFile(path) as z:
        names = {n.upper(): n for n in z.namelist()}
        if want not in names:
            sys.exit(f"{path}: holds no {want} (holds {', '.join(z.namelist()) or 'nothing'})")
        with z.open(names[want]) as f:
            head = f.read(4096)
        if head.count(b",") < 8 or b"\r\n" not in head:
            sys.exit(f"{path}: {want} does not read as Japan Post's list")
except zipfile.BadZipFile:
    sys.exit(f"{path}: not a zip archive")
PY
}

get() { # get <zip name> <URL path> <CSV name>
    local zip="$1" url="$base_url/$2" csv="$3"
    if [ -n "$from" ]; then
        [ -f "$from/$zip" ] || { echo "get-postal-lists: $from/$zip is missing" >&2; return 1; }
        cp "$from/$zip" "$work/$zip"
    else
        echo "get-postal-lists: downloading $url"
        if ! curl -fsSL --retry 2 -o "$work/$zip" "$url"; then
            echo "get-postal-lists: cannot download $url (offline?); download it by hand from" \
                "https://www.post.japanpost.jp/zipcode/download.html and use --from <folder>" >&2
            return 1
        fi
    fi
    check "$work/$zip" "$csv"
}

get ken_all.zip kogaki/zip/ken_all.zip KEN_ALL.CSV
get jigyosyo.zip jigyosyo/zip/jigyosyo.zip JIGYOSYO.CSV
mkdir -p "$dest"
mv "$work/ken_all.zip" "$work/jigyosyo.zip" "$dest/"
echo "get-postal-lists: the lists are in $dest; the next build makes the postal-code dictionary"
