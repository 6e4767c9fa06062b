#!/usr/bin/env bash
# Installs what building and testing Tintbench needs, checks the formatting and the layers, then builds
# and runs the whole test suite twice, with warnings as errors (the presets): a normal build, and one
# with AddressSanitizer and UndefinedBehaviorSanitizer that fails on any report. After the normal build
# the installed tree and the Debian package are checked; one headless editing session runs under
# valgrind's memcheck and each fuzzer runs for a minute. Prints what each stage took, and exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

started=$SECONDS
stages=$(mktemp)
stage() {
    local begun=$SECONDS what="$*"
    "$@"
    printf '%5d s  %s\n' $((SECONDS - begun)) "${what:0:70}" >> "$stages"
}
trap 'echo "Stage times:"; cat "$stages"; echo "in all $((SECONDS - started)) s"; rm -f "$stages"' EXIT

stage bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

stage bash scripts/check-format.sh
stage bash scripts/check-layers.sh

stage cmake --preset default
stage cmake --build --preset default
stage bash scripts/check-install.sh
stage ctest --preset default

stage valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    build/tests/gui_tests --gtest_filter='MainWindow.AnEditTravelsFromTheGridToTheSavedFile'

stage bash scripts/fuzz.sh 60

stage cmake --preset sanitize
stage cmake --build --preset sanitize
stage ctest --preset sanitize
