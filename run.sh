#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
# The program, its help pages and the postal-code dictionary; not the tests and benchmarks.
cmake --build build/release --target postcard postal_dictionary
if [ ! -f build/release/app/ZipCode7.kxz ]; then
    echo "run.sh: no postal-code conversion: Japan Post's lists are missing; scripts/get-postal-lists.sh gets them, then ./run.sh again"
fi
scripts/install-desktop.sh build/release/app/postcard
exec build/release/app/postcard "$@"
