#!/usr/bin/env bash
# Installs what building and testing Tintbench needs, checks the formatting and the layers, then builds
# and runs the whole test suite twice, with warnings as errors (the presets): a normal build, and one
# with AddressSanitizer and UndefinedBehaviorSanitizer that fails on any report. After the normal build
# the installed tree and the Debian package are checked; one headless editing session runs under
# valgrind's memcheck and each fuzzer runs for a minute. Prints what each stage took, and exits
# non-zero on any failure.
#
# --quick is the loop while working: the checks, the default build and its tests without the
# benchmarks' run (ctest label `bench`), which is what takes long.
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

quick=false
case "${1-}" in
--quick) quick=true ;;
'') ;;
*)
    echo "usage: scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac

# As many tests at once as the machine has processors: the test preset names no count.
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
export QT_QPA_PLATFORM=offscreen

if $quick; then
    stage bash scripts/check-format.sh
    stage bash scripts/check-layers.sh
    stage bash scripts/check-strings.sh
    stage cmake --preset default
    stage cmake --build --preset default
    stage ctest --preset default -LE bench
    exit 0
fi

stage bash scripts/install-deps.sh

stage bash scripts/check-format.sh
stage bash scripts/check-layers.sh
stage bash scripts/check-strings.sh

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
