#!/usr/bin/env bash
# Installs what the build needs, builds Tintbench (the `default` preset) and starts it on the demo
# table, build/demo/HUES.MUL. The table is made only when it is not there yet, so edits saved to it
# are still there on the next run. The editor needs a graphical session (or Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default --target tintbench makedemo
demo=build/demo/HUES.MUL
if [ ! -e "$demo" ]; then
    mkdir -p build/demo
    build/tools/makedemo "$demo"
fi
exec build/app/tintbench "$demo"
