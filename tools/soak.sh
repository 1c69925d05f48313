#!/usr/bin/env bash
# The soak run (not a test; its figures go in the notes): the real program
# full-screen on a virtual X server of 320 x 240, which has no vertical
# retrace to wait for, for 100 000 frames (about half an hour at 60 Hz),
# with Mesa naming every OpenGL error.  Prints a table; exits 1 unless the
# run held: no OpenGL error, resident memory at most 1 MiB above its size
# after the first 1 000 frames, and frames paced to the refresh rate.
# Usage: tools/soak.sh [FRAMES]
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
quendral_build linux quendral-bench quendral-screensaver
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
xvfb-run -a -s "-screen 0 320x240x24" \
  ./build/linux/bench/quendral-bench "$quendral_linux_program" --soak "${1:-100000}"
