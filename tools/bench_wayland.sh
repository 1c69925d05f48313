#!/usr/bin/env bash
# What the real program costs on Wayland (--wayland, an overlay surface per
# output, paced by the compositor's frame callbacks), on one output
# (1920 x 1080) and on two (1920 x 1080 and 1280 x 720), with each renderer:
# frames per second presented on each output and CPU seconds per second of
# the whole process (Mesa's threads among them).  The compositor is sway
# headless (tools/headless_sway.sh) with its pixman renderer, whose outputs
# ask for 60 frames a second.  Prints the figures; checks nothing.
#
# Counting frames: the program runs with WAYLAND_DEBUG=client, which makes
# libwayland log every request and event on standard error.  A frame
# presented on a surface is a wl_surface@N.commit( request (eglSwapBuffers
# makes one too, on the same connection); the surface's output is known
# from its layer surface's configure event (the size it is to cover), which
# names it through zwlr_layer_shell_v1.get_layer_surface(...).  The commits
# are counted in the lines logged over the measured seconds, after three
# seconds of start-up; the CPU time comes from /proc/PID/stat over the same
# seconds.  The logging itself costs the process a little CPU time.
#
# Usage: tools/bench_wayland.sh [SECONDS per figure, default 10].  Called by
# tools/bench.sh.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
seconds=${1:-10}
quendral_build linux quendral-screensaver
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1} GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
log=$(mktemp)
quendral_on_exit rm -f "$log"

# The user and system CPU time of the process so far, in clock ticks.
cpu_ticks() {
  [ -r "/proc/$1/stat" ] || { echo 0; return; }
  # The fields after the command's name, which ends with ") ": state is the
  # first of them, utime the 12th and stime the 13th.
  sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Prints a row per surface: its size, its frames per second in the log's
# lines from FIRST to LAST, and the CPU figure given.
frames_per_surface() {  # first, last, seconds, cpu
  awk -v first="$1" -v last="$2" -v seconds="$3" -v cpu="$4" '
    match($0, /get_layer_surface\(new id zwlr_layer_surface_v1@[0-9]+, wl_surface@[0-9]+/) {
      split(substr($0, RSTART, RLENGTH), words, /[@,]/)
      surface_of[words[2]] = words[4]
    }
    match($0, /zwlr_layer_surface_v1@[0-9]+\.configure\([0-9]+, [0-9]+, [0-9]+\)/) {
      split(substr($0, RSTART, RLENGTH), words, /[@.(, )]+/)
      size[surface_of[words[2]]] = words[5] "x" words[6]
    }
    NR > first && NR <= last && match($0, /wl_surface@[0-9]+\.commit\(/) {
      split(substr($0, RSTART, RLENGTH), words, /[@.]/)
      commits[words[2]]++
    }
    END {
      for (surface in size)
        printf "%s %.1f %s\n", size[surface], commits[surface] / seconds, cpu
    }' "$log"
}

# Runs the program on the sway in WAYLAND_DISPLAY and prints a row per
# output.
measure() {  # outputs, renderer
  local pid first last ticks start finish hz size fps cpu
  WAYLAND_DEBUG=client env -u DISPLAY "$quendral_linux_program" --wayland --renderer "$2" >/dev/null 2>"$log" &
  pid=$!
  sleep 3
  hz=$(getconf CLK_TCK)
  first=$(wc -l <"$log")
  ticks=$(cpu_ticks "$pid")
  start=$(date +%s.%N)
  sleep "$seconds"
  last=$(wc -l <"$log")
  ticks=$(($(cpu_ticks "$pid") - ticks))
  finish=$(date +%s.%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  local elapsed rows
  elapsed=$(awk -v a="$start" -v b="$finish" 'BEGIN { print b - a }')
  cpu=$(awk -v t="$ticks" -v hz="$hz" -v s="$elapsed" 'BEGIN { printf "%.2f", t / hz / s }')
  rows=$(frames_per_surface "$first" "$last" "$elapsed" "$cpu" | sort -t x -k1,1nr)
  [ -n "$rows" ] || rows="(no-surface) - $cpu"
  while read -r size fps cpu; do
    printf '%-30s %-9s %-12s %9s %9s\n' "$1" "$2" "$size" "$fps" "$cpu"
  done <<<"$rows"
}

printf '%-30s %-9s %-12s %9s %9s\n' "outputs" "renderer" "surface" "frames/s" "CPU s/s"
# Each sway stays up until the script ends; an idle one costs nothing.
quendral_start_sway 1920x1080+0+0
for renderer in cpu gl; do
  measure "1920x1080" "$renderer"
done
quendral_start_sway 1920x1080+0+0 1280x720+1920+0
for renderer in cpu gl; do
  measure "1920x1080 + 1280x720" "$renderer"
done
