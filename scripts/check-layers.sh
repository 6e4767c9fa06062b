#!/usr/bin/env bash
# Checks that no tracked source includes from a layer above its own, nor from a sibling of its own
# rank. The layers, lowest first: base < colour < fileio < huefile < exchange, analysis (siblings) <
# platform < widgets < dialogs < app < tools, bench; the tests may include any.
# A path that climbs out of its folder ("../") is refused too, since it would hide the layer it
# reaches. Prints one line for each wrong include and exits 1 when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."

git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 awk '
    BEGIN {
        split("base colour fileio huefile exchange analysis platform widgets dialogs app tools bench", names, " ")
        split("1 2 3 4 5 5 6 7 8 9 10 10", ranks, " ")
        for (i in names) rank[names[i]] = ranks[i] + 0
        order = "base < colour < fileio < huefile < exchange, analysis < platform < widgets < dialogs < app < tools, bench"
        bad = 0
    }
    FNR == 1 {
        folder = FILENAME
        sub(/\/.*/, "", folder)
        own = (folder in rank) ? rank[folder] : 0
    }
    own && /^[ \t]*#[ \t]*include[ \t]*"/ {
        path = $0
        sub(/^[^"]*"/, "", path)
        sub(/".*/, "", path)
        if (path ~ /^\.\.\//) {
            printf "%s:%d: includes \"%s\", a path out of its own folder\n", FILENAME, FNR, path
            bad = 1
            next
        }
        layer = path
        if (sub(/\/.*/, "", layer) && (layer in rank) && (rank[layer] > own || (rank[layer] == own && layer != folder))) {
            printf "%s:%d: includes \"%s\" from a layer above or beside its own (%s)\n", FILENAME, FNR, path, order
            bad = 1
        }
    }
    END { exit bad }
'
