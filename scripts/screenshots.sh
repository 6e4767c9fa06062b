#!/usr/bin/env bash
# Makes docs/main-window.png, docs/range-builder.png and docs/colour-selector.png from the demo
# table on the offscreen platform, with the default build (the `default` preset).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default
cmake --build --preset default --target screenshots makedemo
mkdir -p docs build/demo
build/tools/makedemo build/demo/screenshots.mul
build/tools/screenshots build/demo/screenshots.mul docs
