#!/usr/bin/env bash
# Checks that every text a user reads is one that a translator can reach: translations/tintbench.ts,
# the translation template, holds exactly the texts that lupdate finds in the code, and no file hides
# its texts from lupdate behind a tr() of its own (lupdate cannot see the context or the literal
# through such a wrapper, so its texts would be missing from every translation).
#
# When a change adds, rewords or removes a text, refresh the template and commit it with the change:
#     scripts/check-strings.sh --update
# The template is written without source locations, so that moving a line does not change it.
# --update also brings translations/tintbench_en.ts, the English singular and plural of every count
# text, up to the code: a new count text arrives there with empty forms, to be written out by hand,
# and core_tests' CountText tests fail until they are.
set -euo pipefail
cd "$(dirname "$0")/.."

template=translations/tintbench.ts
english=translations/tintbench_en.ts
sources=(base colour fileio huefile exchange analysis platform widgets dialogs app tools)

# Qt 6's lupdate: a plain "lupdate" on the PATH may be Qt 5's, whose template differs.
find_lupdate()
{
    local dir
    for dir in "$(qtpaths6 --query QT_HOST_BINS 2>/dev/null)" "$(qmake6 -query QT_HOST_BINS 2>/dev/null)" \
        /usr/lib/qt6/bin "$(dirname "$(command -v lupdate 2>/dev/null || echo .)")"; do
        if [ -n "$dir" ] && [ -x "$dir/lupdate" ] && "$dir/lupdate" -version 2>/dev/null | grep -q 'version 6\.'; then
            echo "$dir/lupdate"
            return
        fi
    done
    echo "check-strings: Qt 6's lupdate not found (Debian: qt6-l10n-tools, see scripts/install-deps.sh)" >&2
    exit 1
}

# One line "context | source | numerus | disambiguation" per message of a .ts file, sorted; a line
# break inside a text is written \n so that each message stays one line.
messages_of()
{
    awk '
        /<name>/ { line = $0; sub(/.*<name>/, "", line); sub(/<\/name>.*/, "", line); context = line }
        /<message/ { numerus = ($0 ~ /numerus="yes"/) ? "plural" : ""; comment = "" }
        insource {
            line = $0
            insource = sub(/<\/source>.*/, "", line) == 0
            source = source "\\n" line
            next
        }
        /<source>/ {
            line = $0
            sub(/.*<source>/, "", line)
            insource = sub(/<\/source>.*/, "", line) == 0
            source = line
            next
        }
        /<comment>/ { line = $0; sub(/.*<comment>/, "", line); sub(/<\/comment>.*/, "", line); comment = line }
        /<\/message>/ { print context " | " source " | " numerus " | " comment }
    ' "$1" | LC_ALL=C sort
}

lupdate=$(find_lupdate)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# lupdate merges into the file it is given: a copy of the template, so that a check writes nothing.
cp "$template" "$scratch/found.ts" 2>/dev/null || true
"$lupdate" "${sources[@]}" -no-obsolete -locations none -ts "$scratch/found.ts" >"$scratch/lupdate.log" 2>&1 || {
    cat "$scratch/lupdate.log" >&2
    exit 1
}

if [ "${1:-}" = "--update" ]; then
    mkdir -p "$(dirname "$template")"
    cp "$scratch/found.ts" "$template"
    "$lupdate" "${sources[@]}" -no-obsolete -locations none -pluralonly -target-language en -ts "$english" \
        >"$scratch/english.log" 2>&1 || {
        cat "$scratch/english.log" >&2
        exit 1
    }
    echo "check-strings: $template and $english refreshed"
    exit 0
fi

failed=0

# A wrapper takes the text as a variable, so lupdate sees neither it nor its context.
if wrappers=$(git grep -n -E 'QString[[:space:]]+tr[[:space:]]*\([[:space:]]*const char' -- '*.cpp' '*.h'); then
    echo "check-strings: these files define a tr() of their own; use Q_DECLARE_TR_FUNCTIONS or QCoreApplication::translate:"
    echo "$wrappers" | sed 's/^/    /'
    failed=1
fi

# lupdate's own word that a tr() has no context it can name: its text is not in the template.
if unread=$(grep -E 'cannot be called without context|lacks Q_OBJECT macro' "$scratch/lupdate.log"); then
    echo "check-strings: lupdate cannot tell the context of these texts:"
    echo "$unread" | sed "s|$PWD/||; s/^/    /"
    failed=1
fi

messages_of "$template" >"$scratch/template.txt"
messages_of "$scratch/found.ts" >"$scratch/found.txt"
if missing=$(LC_ALL=C comm -13 "$scratch/template.txt" "$scratch/found.txt" | grep .); then
    echo "check-strings: texts in the code that $template lacks (context | text | plural | disambiguation):"
    echo "$missing" | sed 's/^/    /'
    failed=1
fi
if gone=$(LC_ALL=C comm -23 "$scratch/template.txt" "$scratch/found.txt" | grep .); then
    echo "check-strings: texts in $template that the code no longer has:"
    echo "$gone" | sed 's/^/    /'
    failed=1
fi
if [ -z "${missing:-}" ] && [ -z "${gone:-}" ] && ! cmp -s "$template" "$scratch/found.ts"; then
    echo "check-strings: $template holds the same texts but is not as lupdate writes it"
    failed=1
fi

if [ "$failed" -ne 0 ]; then
    echo "check-strings: refresh the template with scripts/check-strings.sh --update once the texts are right"
    exit 1
fi
echo "check-strings: all $(wc -l <"$scratch/found.txt") texts are in $template"
