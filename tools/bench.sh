#!/usr/bin/env bash
# Builds and runs the benchmark; prints its table.  Uses the display given
# in DISPLAY or, without one, a virtual X server of 1920 x 1080 (the 3840 x 2160 window reaches past it).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
quendral_build linux quendral-bench quendral-screensaver
quendral_ensure_display 1920x1080
./build/linux/bench/quendral-bench "$quendral_linux_program" "$@"
