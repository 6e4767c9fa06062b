#!/usr/bin/env bash
# Checks every tracked C and C++ source against the committed .clang-format with clang-format 14,
# the version Debian 12 ships; `clang-format-14 -i FILE` mends a file that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
