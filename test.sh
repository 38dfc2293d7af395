#!/usr/bin/env bash
# Installs what is missing, builds the Debug configuration (sanitizers on) and runs the tests.
# The test build keeps line tables only (-g1): the sanitizers' reports still name file and
# line, and the build needs far less disk than with full debug information. The benchmarks
# are left out; they are built and run in a Release configuration (see the README).
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DPOSTCARD_BENCH=OFF
cmake --build build/debug
cd build/debug
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)" "$@"
