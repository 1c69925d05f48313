#!/usr/bin/env bash
# The soak runs (not tests; their figures go in the notes), each on an X
# server without a vertical retrace to wait for, with Mesa naming every
# OpenGL error.  Each run names the renderer it asks the program for:
#   linux-gl      the real program full-screen at 320 x 240 with the OpenGL
#                 renderer (--renderer gl) for 100 000 frames (about half an
#                 hour at 60 Hz), on Xvfb;
#   linux-cpu     the same with the CPU renderer (--renderer cpu);
#   wine-gl       the Windows screensaver in the preview of the test's host
#                 dialog under Wine, with --renderer gl (Wine shows nothing
#                 of GDI drawing into another process's window), for 10 000
#                 frames (about three minutes); needs the cross build's Wine
#                 prefix (bash tools/run_wine_tests.sh makes it);
#   monitors-gl   the real program full-screen on two monitors, a 1920 x 1080
#                 primary with a 1280 x 720 one left of it, for 20 000 frames
#                 of the primary's window, with --renderer gl, on Xorg with
#                 the dummy video driver (tools/dummy_xorg.sh; as root);
#   monitors-cpu  the same with --renderer cpu.
# Prints a table for each; exits 1 unless every run held: no OpenGL error
# other than the GL_INVALID_VALUE of the attribute enable and pointer calls
# at location -1 (attributes the vertex shader drops, passed on unchanged by
# design), which are counted apart and printed too (the CPU renderer makes no
# OpenGL calls at all); resident memory at most 1 MiB above its size after
# the first 1 000 frames; and frames paced to the refresh rate.
# Usage: tools/soak.sh [LINUX_FRAMES [WINE_FRAMES [MONITORS_FRAMES]]]
# QUENDRAL_SOAKS="RUN..." picks the runs (default: all five, in the order
# above; for example QUENDRAL_SOAKS="linux-gl wine-gl").
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
linux_frames=${1:-100000}
wine_frames=${2:-10000}
monitors_frames=${3:-20000}
read -r -a runs <<<"${QUENDRAL_SOAKS:-linux-gl linux-cpu wine-gl monitors-gl monitors-cpu}"
for run in "${runs[@]}"; do
  case $run in
    linux-gl | linux-cpu | wine-gl | monitors-gl | monitors-cpu) ;;
    *) echo "$quendral_script: no soak run \"$run\" (linux-gl linux-cpu wine-gl monitors-gl monitors-cpu)" >&2; exit 2 ;;
  esac
done
quendral_build linux quendral-bench quendral-screensaver
[[ " ${runs[*]} " != *" wine-gl "* ]] || quendral_build windows QuendralScreensaver preview_host
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
bench=./build/linux/bench/quendral-bench
status=0

renderer_name() {  # gl | cpu
  if [ "$1" = gl ]; then echo "the OpenGL renderer (--renderer gl)"; else echo "the CPU renderer (--renderer cpu)"; fi
}

linux_soak() {  # gl | cpu
  echo "== $quendral_script: Linux, full screen, 320 x 240, $(renderer_name "$1")"
  xvfb-run -a -s "-screen 0 320x240x24" "$bench" "$quendral_linux_program" --soak "$linux_frames" \
    -- --renderer "$1" || status=1
}

wine_soak() {
  echo "== $quendral_script: Windows under Wine, preview of 152 x 112, $(renderer_name gl)"
  export WINEPREFIX="${WINEPREFIX:-$quendral_root/build/wineprefix}" WINEARCH=win64 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  [ -f "$WINEPREFIX/.quendral-ready-2" ] || { echo "$quendral_script: no Wine prefix: run tools/run_wine_tests.sh" >&2; exit 2; }
  local errors
  errors=$(mktemp)
  quendral_on_exit rm -f "$errors"
  # The host starts the screensaver in its preview area and keeps it there
  # (far longer than the run needs); the screensaver's own process is the
  # one watched.
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    MESA_DEBUG=1 wine "$1" "$2" switch=--renderer switch=gl drawn=30000 wait=3600000 >/dev/null 2>"$3" &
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
    "Z:$(echo "$quendral_windows_program" | tr / '\\')" "$errors" "$bench" "$wine_frames" || status=1
}

monitors_soak() {  # gl | cpu
  echo "== $quendral_script: Linux, full screen on two monitors (1920 x 1080 primary, 1280 x 720 left of it)," \
    "dummy Xorg, $(renderer_name "$1")"
  # One server for both renderers: it stays up until the script ends.
  [ -n "${monitors_display:-}" ] || {
    quendral_start_dummy_xorg '1920x1080@60+1280+0*' '1280x720@60+0+0'
    monitors_display=$DISPLAY
  }
  DISPLAY=$monitors_display "$bench" "$quendral_linux_program" --soak "$monitors_frames" -- --renderer "$1" || status=1
}

monitors_display=""
for run in "${runs[@]}"; do
  case $run in
    linux-gl) linux_soak gl ;;
    linux-cpu) linux_soak cpu ;;
    wine-gl) wine_soak ;;
    monitors-gl) monitors_soak gl ;;
    monitors-cpu) monitors_soak cpu ;;
  esac
done
exit $status
