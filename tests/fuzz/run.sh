#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for the given number of
# seconds (default 300), starting from its seed corpus in tests/fuzz/corpus/<target>/.
# Inputs the fuzzer finds go to build-fuzz/corpus/<target>/, a crash's input to
# build-fuzz/crash-*; exits non-zero when a target finds one. Names after the seconds run only
# those targets.
#
#   tests/fuzz/run.sh [seconds] [target...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-300}
build="$root/build-fuzz"
targets=(skinpackage settings number anthology find layout)
if [ $# -gt 1 ]; then
    targets=("${@:2}")
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DODELANE_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

for target in "${targets[@]}"; do
    echo "== fuzz_$target for $seconds seconds"
    mkdir -p "$build/corpus/$target"
    # Qt keeps some caches for the whole process, which the leak check would count.
    (cd "$build" && ASAN_OPTIONS=detect_leaks=0 "./bin/fuzz_$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        "corpus/$target" "$root/tests/fuzz/corpus/$target")
done
