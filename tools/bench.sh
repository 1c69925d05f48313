#!/usr/bin/env bash
# Builds and runs the benchmark; prints its tables.  Every size is measured
# on a virtual X server (Xvfb, with GLX: Mesa's llvmpipe) whose screen is as
# large as the window: at 640 x 360, 1920 x 1080 and 3840 x 2160, what a
# frame costs the CPU renderer, the two passes, the single pass and a
# trivial shader.  Then, on the display given in DISPLAY or a virtual one of
# 1920 x 1080, start-up times, host CPU time, resident memory and the CPU
# renderer's painting alone.  Then the real program full-screen on virtual X
# servers of 640 x 360 and 1920 x 1080, which have no vertical retrace to
# wait for, as it paces itself: the frames per second it presents and the
# CPU time it takes, with the renderer it chooses (the CPU renderer on
# llvmpipe) and with --renderer gl; then full screen on one monitor and
# on two (tools/bench_monitors.sh); and last on Wayland, on one output and
# on two of a headless sway, with each renderer (tools/bench_wayland.sh).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
quendral_build linux quendral-bench quendral-screensaver
bench=./build/linux/bench/quendral-bench
seconds=${QUENDRAL_BENCH_SECONDS:-5}
on_screen() {
  local size=$1
  shift
  xvfb-run -a -s "-screen 0 ${size}x24 +extension GLX" "$@"
}
for size in 640x360 1920x1080 3840x2160; do
  on_screen "$size" "$bench" "$quendral_linux_program" --renderers "$@"
  echo
done
quendral_ensure_display 1920x1080
"$bench" "$quendral_linux_program" "$@"
echo
for size in 640x360 1920x1080; do
  for renderer in "" "--renderer gl"; do
    # shellcheck disable=SC2086  # the renderer's option is two words or none
    on_screen "$size" "$bench" "$quendral_linux_program" --program-rate "$seconds" $renderer
  done
done
bash tools/bench_monitors.sh "$seconds"
bash tools/bench_wayland.sh "$seconds"
