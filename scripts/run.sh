#!/usr/bin/env bash
# Installs what the build needs, builds Tintbench and starts it on a freshly made demo table.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target tintbench makedemo
mkdir -p build/demo
build/tools/makedemo build/demo/HUES.MUL
exec build/app/tintbench build/demo/HUES.MUL
