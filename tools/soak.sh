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
#   monitors-cpu  the same with --renderer cpu;
#   wayland-gl    the real program on Wayland (--wayland, an overlay surface
#                 per output) on headless sway with two outputs, 1920 x 1080
#                 and 1280 x 720, for 20 000 frames of the first output,
#                 with --renderer gl (tools/headless_sway.sh);
#   wayland-cpu   the same with --renderer cpu.
# Prints a table for each; exits 1 unless every run held: no OpenGL error
# other than the GL_INVALID_VALUE of the attribute enable and pointer calls
# at location -1 (attributes the vertex shader drops, passed on unchanged by
# design), which are counted apart and printed too (the CPU renderer makes no
# OpenGL calls at all); resident memory at most 1 MiB above its size after
# the first 1 000 frames; and frames paced to the refresh rate.  On Wayland
# the frames are the surfaces' commits in the WAYLAND_DEBUG=client log
# (tools/bench_wayland.sh counts them the same way), paced when no output
# gets more than the 60 a second that sway's headless outputs show.
# Usage: tools/soak.sh [LINUX_FRAMES [WINE_FRAMES [MONITORS_FRAMES [WAYLAND_FRAMES]]]]
# QUENDRAL_SOAKS="RUN..." picks the runs (default: all seven, in the order
# above; for example QUENDRAL_SOAKS="linux-gl wine-gl").
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
linux_frames=${1:-100000}
wine_frames=${2:-10000}
monitors_frames=${3:-20000}
wayland_frames=${4:-20000}
all_runs="linux-gl linux-cpu wine-gl monitors-gl monitors-cpu wayland-gl wayland-cpu"
read -r -a runs <<<"${QUENDRAL_SOAKS:-$all_runs}"
for run in "${runs[@]}"; do
  case " $all_runs " in
    *" $run "*) ;;
    *) echo "$quendral_script: no soak run \"$run\" ($all_runs)" >&2; exit 2 ;;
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

# The resident memory of a process in KiB.
resident_kib() {
  awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0
}

# The commits per surface in a WAYLAND_DEBUG=client log: "SURFACE COUNT"
# lines, the most first.
commits_per_surface() {
  grep -o 'wl_surface@[0-9]*\.commit(' "$1" | sort | uniq -c | sort -rn | awk '{ sub(/\.commit\(/, "", $2); print $2, $1 }'
}

wayland_soak() {  # gl | cpu
  echo "== $quendral_script: Wayland, overlay on two outputs (1920 x 1080 and 1280 x 720), headless sway," \
    "$(renderer_name "$1")"
  [ -n "${wayland_display:-}" ] || {
    quendral_start_sway 1920x1080+0+0 1280x720+1920+0
    wayland_display=$WAYLAND_DISPLAY
  }
  local log pid start now first_kib last_kib frames errors dropped elapsed rate
  log=$(mktemp)
  quendral_on_exit rm -f "$log"
  WAYLAND_DISPLAY=$wayland_display WAYLAND_DEBUG=client MESA_DEBUG=1 env -u DISPLAY \
    "$quendral_linux_program" --wayland --renderer "$1" >/dev/null 2>"$log" &
  pid=$!
  start=$(date +%s.%N)
  first_kib=""
  frames=0
  while kill -0 "$pid" 2>/dev/null; do
    sleep 5
    frames=$(commits_per_surface "$log" | awk 'NR == 1 { print $2 }')
    frames=${frames:-0}
    [ -n "$first_kib" ] || { [ "$frames" -ge 1000 ] && first_kib=$(resident_kib "$pid"); }
    [ "$frames" -lt "$wayland_frames" ] || break
  done
  now=$(date +%s.%N)
  last_kib=$(resident_kib "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  elapsed=$(awk -v a="$start" -v b="$now" 'BEGIN { print b - a }')
  # The attribute calls at location -1 are the by-design ones (see above).
  dropped=$(grep -c 'Mesa: User error: GL_INVALID_VALUE in \(glVertexAttribPointerARB(idx)\|glEnableVertexAttribArray(index)\)' "$log" || true)
  errors=$(($(grep -c 'Mesa: User error' "$log" || true) - dropped))
  printf '%-10s %9s\n' "surface" "frames/s"
  commits_per_surface "$log" | while read -r surface count; do
    printf '%-10s %9.1f\n' "$surface" "$(awk -v c="$count" -v s="$elapsed" 'BEGIN { print c / s }')"
  done
  rate=$(commits_per_surface "$log" | awk -v s="$elapsed" 'NR == 1 { printf "%.1f", $2 / s }')
  echo "frames of the first output: $frames in ${elapsed%.*} s; OpenGL errors: $errors" \
    "(and $dropped of the attribute calls at location -1);" \
    "resident memory after 1 000 frames: ${first_kib:-?} KiB, at the end: $last_kib KiB"
  if [ "$frames" -lt "$wayland_frames" ] || [ -z "$first_kib" ] || [ "$errors" -ne 0 ] ||
    [ "$last_kib" -gt $((first_kib + 1024)) ] || awk -v r="$rate" 'BEGIN { exit !(r > 61) }'; then
    echo "$quendral_script: the Wayland run did not hold" >&2
    status=1
  fi
  rm -f "$log"
}

monitors_display=""
wayland_display=""
for run in "${runs[@]}"; do
  case $run in
    linux-gl) linux_soak gl ;;
    linux-cpu) linux_soak cpu ;;
    wine-gl) wine_soak ;;
    monitors-gl) monitors_soak gl ;;
    monitors-cpu) monitors_soak cpu ;;
    wayland-gl) wayland_soak gl ;;
    wayland-cpu) wayland_soak cpu ;;
  esac
done
exit $status
