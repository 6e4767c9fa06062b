#!/usr/bin/env bash
# Installs what the build needs, checks the formatting, then builds and runs the whole test suite
# twice, with warnings as errors (the presets): a normal build, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer that fails on any report. After the normal build the installed tree and
# the Debian package are checked; one headless editing session runs under valgrind's memcheck and
# each fuzzer runs for a minute. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

bash scripts/check-format.sh

cmake --preset default
cmake --build --preset default
bash scripts/check-install.sh
ctest --preset default

valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    build/tests/gui_tests --gtest_filter='MainWindow.AnEditTravelsFromTheGridToTheSavedFile'

bash scripts/fuzz.sh 60

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
