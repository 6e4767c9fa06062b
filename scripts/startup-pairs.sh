#!/usr/bin/env bash
# Times start-up as a user sees it, against the bare Qt window that draws one line of text: the
# editor with --quit-after-first-paint on a 3,000-hue table (random bytes, made here) and
# bench/BareWindow.cpp with --with-text, run in turn PAIRS times (15 by default) after one warm-up
# each. Prints both medians and their ratio. Runs on the platform QT_QPA_PLATFORM names (offscreen
# unless set); under `xvfb-run -a` it times the xcb platform. The settings go to a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-15}
editor=${EDITOR_EXE:-build/app/tintbench}
bare=build/bench/bare_window
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_CONFIG_HOME=$scratch/config
head -c $((3000 / 8 * 708)) /dev/urandom >"$scratch/hues.mul"

# Milliseconds from spawn to exit, with microseconds.
run_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(((end - start) / 1000))" | awk '{ printf "%.3f\n", $1 / 1000 }'
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

run_ms "$editor" --quit-after-first-paint "$scratch/hues.mul" >/dev/null
run_ms "$bare" --with-text >/dev/null
for _ in $(seq "$pairs"); do
    run_ms "$editor" --quit-after-first-paint "$scratch/hues.mul" >>"$scratch/editor"
    run_ms "$bare" --with-text >>"$scratch/bare"
done
ours=$(median <"$scratch/editor")
floor=$(median <"$scratch/bare")
awk -v p="$QT_QPA_PLATFORM" -v o="$ours" -v f="$floor" \
    'BEGIN { printf "%s: editor %.2f ms, bare window with text %.2f ms, %.2fx\n", p, o, f, o / f }'
