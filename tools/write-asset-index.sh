#!/usr/bin/env bash
# Writes assets/index.txt: every file of the game, one name per line, sorted. An app package
# (Android's, the browser page's data) cannot list a folder, so the game learns what a folder
# holds (the scenes, the memory game's pictures) from this file. Run it after adding, moving
# or removing a file under assets/; `pelita check` says when it is out of date.
set -euo pipefail
cd "$(dirname "$0")/../assets"
names=$(find . -type f ! -path ./index.txt -printf '%P\n' | LC_ALL=C sort)
printf '%s\n' "$names" > index.txt
echo "assets/index.txt: $(wc -l < index.txt) files"
