#!/usr/bin/env bash
# What the real program costs full screen, as it paces itself, on one
# monitor (1920 x 1080) and on two (the 1920 x 1080 primary with a
# 1280 x 720 monitor left of it): frames per second presented into each of
# its windows and CPU seconds per second of the whole process (Mesa's
# renderer among its threads).  On Xorg with the dummy video driver, which
# lays out monitors as RandR outputs, and under Xvfb, which has one screen
# and no outputs to lay out: one monitor only there.  Prints the figures;
# checks nothing.  Usage: tools/bench_monitors.sh [SECONDS per figure,
# default 10].  Called by tools/bench.sh.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
seconds=${1:-10}
quendral_build linux quendral-screensaver quendral-frame-meter
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1} GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
meter="$quendral_root/build/linux/bench/quendral-frame-meter"

# Runs the program with /s on DISPLAY and prints a row per window.
measure() {  # server, monitors
  local pid line fps cpu window
  "$quendral_linux_program" /s >/dev/null 2>&1 &
  pid=$!
  sleep 3
  while read -r line; do
    read -r fps cpu window <<<"$line"
    printf '%-12s %-34s %-20s %9s %9s\n' "$1" "$2" "$window" "$fps" "$cpu"
  done < <("$meter" --every-window "$pid" "$seconds" || echo "- - (no window)")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

printf '%-12s %-34s %-20s %9s %9s\n' "server" "monitors" "window" "frames/s" "CPU s/s"
# The servers stay up until the script ends; an idle one costs nothing.
quendral_start_dummy_xorg '1920x1080@60+0+0*'
measure "dummy Xorg" "1920x1080"
quendral_start_dummy_xorg '1920x1080@60+1280+0*' '1280x720@60+0+0'
measure "dummy Xorg" "1920x1080 primary, 1280x720 left"
unset DISPLAY
quendral_ensure_display 1920x1080
measure "Xvfb" "1920x1080 (Xvfb has one screen)"
