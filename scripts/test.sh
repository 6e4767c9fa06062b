#!/usr/bin/env bash
# Installs what the build needs, then builds and runs the whole test suite twice: a normal build, and
# one with AddressSanitizer and UndefinedBehaviorSanitizer that fails on any report. In between, one
# headless editing session runs under valgrind's memcheck and each fuzzer runs for a minute.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j2

valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
    build/tests/gui_tests --gtest_filter='MainWindow.AnEditTravelsFromTheGridToTheSavedFile'

bash scripts/fuzz.sh 60

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTINT_SANITIZE=ON -DTINT_BENCH=OFF
cmake --build build-sanitize
ctest --test-dir build-sanitize --output-on-failure -j2
