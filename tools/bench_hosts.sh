#!/usr/bin/env bash
# What the Linux program costs inside its hosts: frames per second and CPU
# seconds per second (all its threads, Mesa's renderer among them) in the
# real XScreenSaver's window at 1920 x 1080 and in a 400 x 300 preview (the
# tests' preview host), each with the default frame delay and with
# -delay 0.  Usage: tools/bench_hosts.sh [SECONDS per figure, default 10].
# Uses the display in DISPLAY or a virtual X server of 1920 x 1080.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
cd "$quendral_root"
seconds=${1:-10}
quendral_build linux quendral-screensaver quendral-frame-meter preview_host
quendral_ensure_display 1920x1080
export LIBGL_ALWAYS_SOFTWARE=${LIBGL_ALWAYS_SOFTWARE:-1} GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
meter=build/linux/bench/quendral-frame-meter

work=$(mktemp -d)
chmod 755 "$work"
quendral_on_exit rm -rf "$work"
cmake --install build/linux --prefix "$work/prefix" >/dev/null
program="$work/prefix/libexec/xscreensaver/quendral-screensaver"

# The pid of the process that runs the installed program, or nothing.
saver_pid() {
  local p
  for p in /proc/[0-9]*; do
    if [ "$(readlink "$p/exe" 2>/dev/null)" = "$program" ]; then
      echo "${p#/proc/}"
      return 0
    fi
  done
}

report() {  # host, options, meter output "fps cpu WxH"
  local fps cpu size
  read -r fps cpu size <<<"$3"
  printf '%-14s %-10s %-12s %9s %9s\n' "$1" "${2:-default}" "$size" "$fps" "$cpu"
}

printf '%-14s %-10s %-12s %9s %9s\n' "host" "delay" "window" "frames/s" "CPU s/s"

# A 400 x 300 preview area in a host process of its own.
for options in "" "-delay 0"; do
  coproc HOST { build/linux/tests/hosts/preview_host; }
  read -r window <&"${HOST[0]}"
  # shellcheck disable=SC2086
  "$program" --root --window-id "$window" $options >/dev/null &
  pid=$!
  sleep 3
  report preview "$options" "$("$meter" "$pid" "$seconds")"
  kill "$pid"
  wait "$pid" || true
  kill "$HOST_PID"
  wait "$HOST_PID" 2>/dev/null || true
done

# The real XScreenSaver: its daemon and commands run as nobody when this
# runs as root (XScreenSaver starts no saver as root).
as_user=(env HOME="$work/home")
if [ "$(id -u)" = 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups "${as_user[@]}")
  xhost +local: >/dev/null
  quendral_on_exit sh -c "xhost -local: >/dev/null"
fi
for options in "" "-delay 0"; do
  rm -rf "${work:?}/home"
  mkdir -p "$work/home"
  printf '%s\n' "lock: False" "fade: False" "unfade: False" "splash: False" "dpmsEnabled: False" \
    "mode: one" "selected: 0" "programs: GL: $program --root $options \\n" >"$work/home/.xscreensaver"
  [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$work/home"
  "${as_user[@]}" xscreensaver -no-splash >/dev/null 2>&1 &
  daemon=$!
  for _ in $(seq 50); do "${as_user[@]}" xscreensaver-command -version >/dev/null 2>&1 && break; sleep 0.2; done
  "${as_user[@]}" xscreensaver-command -activate >/dev/null
  pid=""
  for _ in $(seq 100); do pid=$(saver_pid); [ -n "$pid" ] && break; sleep 0.1; done
  sleep 3
  report xscreensaver "$options" "$("$meter" "$pid" "$seconds")"
  "${as_user[@]}" xscreensaver-command -exit >/dev/null 2>&1 || true
  wait "$daemon" 2>/dev/null || true
done
