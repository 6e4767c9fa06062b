#!/usr/bin/env bash
# Installs what the build needs, then builds and runs the whole test suite twice: a normal build, and
# one with AddressSanitizer and UndefinedBehaviorSanitizer that fails on any report. In between, one
# headless editing session runs under valgrind's memcheck and each fuzzer runs for a minute.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

cmake --preset default
cmake --build --preset default
ctest --preset default

valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    build/tests/gui_tests --gtest_filter='MainWindow.AnEditTravelsFromTheGridToTheSavedFile'

bash scripts/fuzz.sh 60

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
