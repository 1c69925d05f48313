#!/usr/bin/env bash
# Builds and runs the benchmark; prints its table.  Uses the display given
# in DISPLAY or, without one, a virtual X server of 1920 x 1080 (the 3840 x 2160 window reaches past it).
# Then runs the real program full-screen on virtual X servers of 640 x 360
# and 1920 x 1080, which have no vertical retrace to wait for, and prints
# the frames per second it presents and the CPU time it takes; and last
# the same on one monitor and on two (tools/bench_monitors.sh).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
quendral_build linux quendral-bench quendral-screensaver
quendral_ensure_display 1920x1080
./build/linux/bench/quendral-bench "$quendral_linux_program" "$@"
for size in 640x360 1920x1080; do
  xvfb-run -a -s "-screen 0 ${size}x24" \
    ./build/linux/bench/quendral-bench "$quendral_linux_program" --program-rate "${QUENDRAL_BENCH_SECONDS:-5}"
done
bash tools/bench_monitors.sh "${QUENDRAL_BENCH_SECONDS:-5}"
