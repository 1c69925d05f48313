#!/usr/bin/env bash
# Builds the Windows screensaver and makes what a Windows user downloads, in
# out/:
#   QuendralScreensaver-setup.exe   the setup program (tools/installer.nsi,
#                                   made with Debian's makensis): installs
#                                   for the current user or for all users,
#                                   makes it the screensaver, uninstalls
#   QuendralScreensaver-windows.zip the bare .scr, its README (installation
#                                   by hand) and a picture of the plasma
# The .scr is the stripped one; its symbols stay in
# build/windows/program/QuendralScreensaver.scr.debug.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
root=$quendral_root
cd "$root"
quendral_build windows QuendralScreensaver
command -v makensis >/dev/null || { echo "package_windows: makensis is missing: run tools/setup.sh" >&2; exit 2; }
version=$(sed -n 's/^project(QuendralScreensaver VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package_windows: no version in CMakeLists.txt" >&2; exit 1; }

stage=$(mktemp -d)
quendral_on_exit rm -rf "$stage"
cp "$quendral_windows_program" "$stage/QuendralScreensaver.scr"
cp docs/windows/README.txt "$stage/README.txt"
cp docs/plasma.png "$stage/plasma.png"
mkdir -p out
rm -f out/QuendralScreensaver-windows.zip
(cd "$stage" && zip -q -X "$root/out/QuendralScreensaver-windows.zip" QuendralScreensaver.scr README.txt plasma.png)
echo "made $root/out/QuendralScreensaver-windows.zip"

# The picture at the side of the installer's last page: a strip of the plasma
# (164 x 314, the size NSIS's Modern UI shows).
convert docs/plasma.png -crop 300x540+330+0 +repage -resize 164x314! -type TrueColor BMP3:"$stage/side.bmp"

# makensis reads its paths from the script's folder: every path is absolute.
quendral_quietly makensis -V2 -WX \
  "-DVERSION=$version" \
  "-DSIDE_BITMAP=$stage/side.bmp" \
  "-DSCR=$stage/QuendralScreensaver.scr" \
  "-DICON=$root/resources/quendral.ico" \
  "-DOUTFILE=$stage/QuendralScreensaver-setup.exe" \
  tools/installer.nsi
mv -f "$stage/QuendralScreensaver-setup.exe" out/QuendralScreensaver-setup.exe
echo "made $root/out/QuendralScreensaver-setup.exe ($(stat -c %s out/QuendralScreensaver-setup.exe) bytes)"
