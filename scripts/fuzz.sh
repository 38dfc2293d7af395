#!/bin/bash
# scripts/fuzz.sh TARGET [SECONDS]   runs one fuzz target (default 60 seconds)
# scripts/fuzz.sh list               names the targets
#
# Builds build/fuzz (clang-14, libFuzzer, AddressSanitizer and UBSan; installs
# clang-14 and libclang-rt-14-dev when they are missing) and the target if needed,
# writes the target's seeds with the program's own writers into
# build/fuzz/seeds/TARGET the first time, and fuzzes with the corpus of
# build/fuzz/corpus/TARGET. Inputs that crash, leak, time out or run out of memory
# land in build/fuzz/findings/TARGET/; each becomes a small fixture of the tests.
# POSTCARD_FUZZ_JOBS: build jobs (6); further arguments after SECONDS go to libFuzzer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz

if [ $# -lt 1 ]; then
    sed -n '2,3p' "$0" | sed 's/^# //'
    exit 2
fi
if [ "$1" = list ]; then
    sed -n 's/^postcard_fuzz(\([a-z_0-9]*\) .*/\1/p' "$root"/fuzz/CMakeLists.txt "$root"/*/CMakeLists.txt | sort -u
    exit 0
fi
target=$1
seconds=${2:-60}
shift $(( $# >= 2 ? 2 : 1 ))

if ! command -v clang++-14 >/dev/null ||
   ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    apt-get install -y clang-14 libclang-rt-14-dev
fi
if [ ! -f "$build/build.ninja" ]; then
    launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPOSTCARD_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build" -j"${POSTCARD_FUZZ_JOBS:-6}" --target "fuzz_$target"

program=$build/fuzz/fuzz_$target
seeds=$build/seeds/$target
corpus=$build/corpus/$target
findings=$build/findings/$target
mkdir -p "$corpus" "$findings"
if [ ! -d "$seeds" ] || [ -z "$(ls -A "$seeds")" ]; then
    POSTCARD_FUZZ_SEEDS=$seeds "$program"
fi
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}
exec "$program" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2560 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$@" "$corpus" "$seeds"
