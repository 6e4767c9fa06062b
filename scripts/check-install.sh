#!/usr/bin/env bash
# Checks what the default build installs and packages: installs it into a staging folder, looks for
# every file a desktop needs, runs desktop-file-validate and appstreamcli on them and the installed
# tintbench-cli and tintbench from there; then builds the Debian package and lists it.
set -euo pipefail
cd "$(dirname "$0")/.."

id=org.tintbench.Tintbench
stage=build/stage
rm -rf "$stage"
cmake --install build --prefix "$stage/usr"

expected=(
    bin/tintbench bin/tintbench-cli
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/mime/packages/$id.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/man/man1/tintbench.1 share/man/man1/tintbench-cli.1
)
for size in 16 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$stage/usr/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done

desktop-file-validate "$stage/usr/share/applications/$id.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/$id.metainfo.xml"
# The MIME package as the desktop reads it: *.mul files are hue tables.
update-mime-database "$stage/usr/share/mime" > /dev/null 2>&1
grep -qx 'application/x-tintbench-hues:\*\.mul' "$stage/usr/share/mime/globs"
for page in tintbench tintbench-cli; do
    [ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$stage/usr/share/man/man1/$page.1" 2>&1 >/dev/null)" ]
done

[ "$("$stage/usr/bin/tintbench-cli" --version)" = "tintbench-cli 0.1" ]
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
"${no_display[@]}" "$stage/usr/bin/tintbench" --help | grep -q 'Usage: .*tintbench \[options\] \[FILE\]'
status=0
"${no_display[@]}" "$stage/usr/bin/tintbench" 2>/dev/null || status=$?
[ "$status" -eq 2 ]

rm -rf build/package
cpack --preset deb
deb=$(ls build/package/tintbench_*.deb)
dpkg-deb -I "$deb"
dpkg-deb -c "$deb"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6'
