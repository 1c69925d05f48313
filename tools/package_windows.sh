#!/usr/bin/env bash
# Builds the Windows screensaver and packs what a Windows user needs into
# out/QuendralScreensaver-windows.zip: the .scr, its README (installation in
# two steps) and a picture of the plasma.  The .scr is the stripped one; its
# symbols stay in build/windows/program/QuendralScreensaver.scr.debug.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
root=$quendral_root
cd "$root"
quendral_build windows QuendralScreensaver
stage=$(mktemp -d)
quendral_on_exit rm -rf "$stage"
cp "$quendral_windows_program" "$stage/QuendralScreensaver.scr"
cp docs/windows/README.txt "$stage/README.txt"
cp docs/plasma.png "$stage/plasma.png"
mkdir -p out
rm -f out/QuendralScreensaver-windows.zip
(cd "$stage" && zip -q -X "$root/out/QuendralScreensaver-windows.zip" QuendralScreensaver.scr README.txt plasma.png)
echo "made $root/out/QuendralScreensaver-windows.zip"
