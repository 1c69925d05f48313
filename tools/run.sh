#!/usr/bin/env bash
# Builds and runs the screensaver on Linux.  With a display it runs
# full-screen until a key or mouse button is pressed.  Without one it runs on
# a virtual X server for a few seconds and saves a screenshot.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
root=$quendral_root
cd "$root"
quendral_build linux quendral-screensaver

if quendral_have_display; then
  exec "$quendral_linux_program" /s
fi

quendral_ensure_display 1920x1080
mkdir -p out
"$quendral_linux_program" /s &
saver=$!
sleep "${QUENDRAL_RUN_SECONDS:-5}"
import -window root out/screenshot.png
kill "$saver" 2>/dev/null || true
wait "$saver" 2>/dev/null || true
echo "No display: ran the screensaver on a virtual X server and saved a screenshot to $root/out/screenshot.png"
