#!/usr/bin/env bash
# The soak runs (not tests; their figures go in the notes), each on a
# virtual X server, which has no vertical retrace to wait for, with Mesa
# naming every OpenGL error:
#   - the real program full-screen at 320 x 240 for 100 000 frames (about
#     half an hour at 60 Hz);
#   - the Windows screensaver in the preview of the test's host dialog under
#     Wine for 10 000 frames (about three minutes); needs the cross build's
#     Wine prefix (bash tools/run_wine_tests.sh makes it).
# Prints a table for each; exits 1 unless both held: no OpenGL error other
# than the GL_INVALID_VALUE of the attribute enable and pointer calls at
# location -1 (attributes the vertex shader drops, passed on unchanged by
# design), which are counted apart and printed too; resident memory at most
# 1 MiB above its size after the first 1 000 frames; and frames paced to
# the refresh rate.
# Usage: tools/soak.sh [LINUX_FRAMES [WINE_FRAMES]]
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
quendral_build linux quendral-bench quendral-screensaver
quendral_build windows QuendralScreensaver preview_host
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
bench=./build/linux/bench/quendral-bench
status=0

echo "== $quendral_script: Linux, full screen, 320 x 240"
xvfb-run -a -s "-screen 0 320x240x24" "$bench" "$quendral_linux_program" --soak "${1:-100000}" || status=1

echo "== $quendral_script: Windows under Wine, preview of 152 x 112"
export WINEPREFIX="${WINEPREFIX:-$quendral_root/build/wineprefix}" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/.quendral-ready-2" ] || { echo "$quendral_script: no Wine prefix: run tools/run_wine_tests.sh" >&2; exit 2; }
errors=$(mktemp)
quendral_on_exit rm -f "$errors"
# The host starts the screensaver in its preview area and keeps it there
# (far longer than the run needs); the screensaver's own process is the one
# watched.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  MESA_DEBUG=1 wine "$1" "$2" drawn=30000 wait=3600000 >/dev/null 2>"$3" &
  pid=""
  for _ in $(seq 150); do
    # Its command line is the Windows one; anchored, the pattern does not
    # match the shells whose command lines hold this script.
    pid=$(pgrep -f "^Z:.*QuendralScreensaver[.]scr /p" | head -n 1) && [ -n "$pid" ] && break
    sleep 0.2
  done
  result=1
  [ -n "$pid" ] && { "$4" --soak-preview "$pid" 152x112 "$3" "$5" && result=0; }
  wineserver -k
  exit $result' soak "build/windows/tests/wine/preview_host.exe" \
  "Z:$(echo "$quendral_windows_program" | tr / '\\')" "$errors" "$bench" "${2:-10000}" || status=1
exit $status
