#!/usr/bin/env bash
# Installs what the build needs, builds Tintbench and starts it on a freshly made demo table.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tintbench makedemo
mkdir -p build/demo
build/makedemo build/demo/HUES.MUL
exec build/tintbench build/demo/HUES.MUL
