#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a DESTDIR and checks what lands there: the file list, the desktop
# entry and the AppStream metainfo, each validated by the desktop's own tools, and no
# library search path in any program, built or installed.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
diff -u "$here/expected-files.txt" <(cd "$dest" && find . \( -type f -o -type l \) | LC_ALL=C sort)

desktop="$dest/usr/share/applications/org.morvel.Morvel.desktop"
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$dest/usr/share/metainfo/org.morvel.Morvel.metainfo.xml"

# Every PNG is square at the size its folder names.
for png in "$dest"/usr/share/icons/hicolor/*x*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(identify -format '%wx%h' "$png")" = "$size" ] || { echo "wrong size: $png"; exit 1; }
done
# No program, built or installed, searches a folder of its own for libraries: an empty entry
# of a RUNPATH would be the current directory.
for program in "$build/bin/morvel" "$build/bin/morvel-replay" "$dest/usr/bin/morvel" "$dest/usr/bin/morvel-replay"; do
  if readelf -d "$program" | grep -E 'RUNPATH|RPATH'; then
    echo "$program has a library search path"
    exit 1
  fi
done

grep -qx 'Icon=org.morvel.Morvel' "$desktop"
grep -qx 'Exec=morvel' "$desktop"
echo "install tree and metadata are valid"
