#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (the `fuzz` preset) and runs each for a bounded
# time (seconds as the first argument, 60 by default): the hue file loader from a seed corpus made by
# our own demo writer, and the palette importers from palettes that tintbench-cli exports of it. A crash or a
# failed check exits non-zero and leaves the input as build-fuzz/crash-*.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake --preset fuzz
cmake --build --preset fuzz

corpus=build-fuzz/corpus
rm -rf "$corpus" && mkdir -p "$corpus"
build-fuzz/tools/makedemo build-fuzz/demo.mul
for length in 0 20 707 708 1500 2832; do
    head -c "$length" build-fuzz/demo.mul > "$corpus/demo-$length"
done

palettes=build-fuzz/palette-corpus
rm -rf "$palettes" && mkdir -p "$palettes"
for format in gpl pal hex; do
    build-fuzz/tools/cli/tintbench-cli export build-fuzz/demo.mul --format "$format" --hues 0-3 -o "$palettes/demo.$format"
done

cd build-fuzz
# The two fuzzers run side by side, one a core; each one's output goes to its own log, shown when it fails.
run_fuzzer() {
    local name=$1 max_len=$2 corpus=$3
    if ! ASAN_OPTIONS=detect_leaks=1 "tests/fuzz/$name" -max_total_time="$seconds" -max_len="$max_len" \
        -print_final_stats=1 "$corpus" > "$name.log" 2>&1; then
        cat "$name.log"
        echo "fuzz: $name failed" >&2
        return 1
    fi
    tail -n 12 "$name.log"
}
run_fuzzer huefile_fuzz 6000 corpus & huefile=$!
run_fuzzer palette_fuzz 8000 palette-corpus & palette=$!
status=0
wait $huefile || status=1
wait $palette || status=1
exit $status
