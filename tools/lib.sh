# Sourced by the scripts in tools/ (bash): what they share to build the
# project, find its programs and get an X display.
#
#   quendral_setup                       installs what is missing, once
#   quendral_build PRESET [TARGET...]    configures and builds a CMake preset
#   quendral_quietly COMMAND [ARG...]    runs a command, shows its log if it fails
#   quendral_have_display                is there an X server at DISPLAY?
#   quendral_ensure_display [WxH] [XVFB ARG...]
#                                        DISPLAY's server, or a virtual one of ours
#   quendral_on_exit COMMAND [ARG...]    runs the command when the script exits
#   quendral_start_dummy_xorg MONITOR... Xorg with the dummy driver and these
#                                        monitors (tools/dummy_xorg.sh), as DISPLAY
#   quendral_start_sway OUTPUT...        headless sway with these outputs
#                                        (tools/headless_sway.sh), as WAYLAND_DISPLAY
#
# Cleanup on exit: use quendral_on_exit, never `trap ... EXIT`.  This file
# owns the EXIT trap: it runs the registered commands, the last registered
# first, and then stops the virtual X server.  A `trap ... EXIT` set after
# the last quendral_on_exit replaces all of that and leaves the X server
# running.  One set before sourcing this file (or before a later
# quendral_on_exit) is kept: it is taken over as a registered command.

quendral_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The programs the builds make (used by the scripts that source this file).
# shellcheck disable=SC2034
quendral_linux_program="$quendral_root/build/linux/program/quendral-screensaver"
# shellcheck disable=SC2034
quendral_windows_program="$quendral_root/build/windows/program/QuendralScreensaver.scr"

# The name the messages start with: that of the running script.
quendral_script=$(basename "$0" .sh)

_quendral_exit_commands=()
_quendral_xvfb_pid=""

_quendral_run_exit_commands() {
  local status=$? i
  # Last registered, first run: what was set up later may use what was set
  # up before it.  The `||` keeps a failing command (under set -e) from
  # cutting the others short.
  for ((i = ${#_quendral_exit_commands[@]} - 1; i >= 0; i--)); do
    eval "${_quendral_exit_commands[i]}" || true
  done
  # The X server goes last: the commands above may still talk to it (Wine's
  # server, for one, ends its processes through it).
  _quendral_stop_xvfb
  return "$status"
}

_quendral_stop_xvfb() {
  [ -n "$_quendral_xvfb_pid" ] || return 0
  kill "$_quendral_xvfb_pid" 2>/dev/null || true
  wait "$_quendral_xvfb_pid" 2>/dev/null || true
  _quendral_xvfb_pid=""
}

# Makes our runner the EXIT trap, taking over a trap that someone else set.
_quendral_own_exit_trap() {
  local current
  current=$(trap -p EXIT)
  [ "$current" = "trap -- '_quendral_run_exit_commands' EXIT" ] && return 0
  if [ -n "$current" ]; then
    # `trap -p` prints the trap quoted for the shell: trap -- 'COMMAND' EXIT.
    local words
    eval "words=($current)"
    _quendral_exit_commands+=("${words[2]}")
  fi
  trap _quendral_run_exit_commands EXIT
}

quendral_on_exit() {
  [ $# -gt 0 ] || { echo "usage: quendral_on_exit COMMAND [ARG...]" >&2; return 2; }
  _quendral_own_exit_trap
  local command
  command=$(printf '%q ' "$@")
  _quendral_exit_commands+=("$command")
}

_quendral_own_exit_trap

# Exported so that the scripts this one starts do not ask again.
quendral_setup() {
  [ -n "${QUENDRAL_SETUP_DONE:-}" ] && return 0
  bash "$quendral_root/tools/setup.sh" || return 1
  export QUENDRAL_SETUP_DONE=1
}

# Quiet when the command succeeds.  When it fails: from a Ninja build, every
# failed step (the first compiler error can be far from the end); otherwise
# the end of the output.  Returns 1 then, which ends a script under set -e.
quendral_quietly() {
  local log
  log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  fi
  if grep -q '^FAILED: ' "$log"; then
    sed -n '/^FAILED: /,$p' "$log" >&2
  else
    tail -n 60 "$log" >&2
  fi
  rm -f "$log"
  echo "$quendral_script: failed: $*" >&2
  return 1
}

# Without targets, builds all of them.  QUENDRAL_JOBS sets the parallel jobs
# (default: one per processor).
quendral_build() {
  [ $# -gt 0 ] || { echo "usage: quendral_build PRESET [TARGET...]" >&2; return 2; }
  local preset=$1
  shift
  local targets=()
  [ $# -eq 0 ] || targets=(--target "$@")
  quendral_setup || return 1
  (
    cd "$quendral_root" &&
      quendral_quietly cmake --preset "$preset" &&
      quendral_quietly cmake --build --preset "$preset" -j "${QUENDRAL_JOBS:-$(nproc)}" "${targets[@]}"
  )
}

quendral_have_display() {
  [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1
}

# Keeps the display given in DISPLAY when its server answers; otherwise
# starts Xvfb with one screen of WxH (default 1920x1080) and 24 bits, plus
# the given Xvfb arguments, exports DISPLAY and stops the server on exit.
# Xvfb picks a free display number itself (-displayfd), so scripts running
# side by side do not race for one.
quendral_ensure_display() {
  local size=${1:-1920x1080}
  [ $# -eq 0 ] || shift
  quendral_have_display && return 0
  _quendral_stop_xvfb  # ours, if it stopped answering
  _quendral_own_exit_trap
  local number_file number="" _
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" +extension GLX -nolisten tcp "$@" 3>"$number_file" >/dev/null 2>&1 &
  _quendral_xvfb_pid=$!
  # Xvfb writes the number once it takes connections.
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$_quendral_xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$number_file" ] && number=$(head -n 1 "$number_file")
  rm -f "$number_file"
  if [ -z "$number" ]; then
    _quendral_stop_xvfb
    echo "$quendral_script: could not start a virtual X server" >&2
    return 1
  fi
  export DISPLAY=":$number"
}

# Starts Xorg with Debian's dummy video driver (as root) on a free display,
# lays out the monitors (WIDTHxHEIGHT@RATE+X+Y, * after the primary; see
# tools/dummy_xorg.sh), exports DISPLAY and stops the server on exit.
quendral_start_dummy_xorg() {
  [ $# -gt 0 ] || { echo "usage: quendral_start_dummy_xorg MONITOR..." >&2; return 2; }
  local folder pid _
  folder=$(mktemp -d)
  bash "$quendral_root/tools/dummy_xorg.sh" serve "$folder" >"$folder/display" &
  pid=$!
  quendral_on_exit rm -rf "$folder"
  quendral_on_exit _quendral_stop_process "$pid"
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$folder/display" ]; then
    echo "$quendral_script: could not start Xorg with the dummy driver:" >&2
    tail -n 20 "$folder/Xorg.log" >&2 2>/dev/null || true
    return 1
  fi
  DISPLAY=":$(head -n 1 "$folder/display")"
  export DISPLAY
  bash "$quendral_root/tools/dummy_xorg.sh" layout "$@" >/dev/null
}

# Starts sway headless (as the user nobody; see tools/headless_sway.sh) with
# one output per OUTPUT, WIDTHxHEIGHT+X+Y in the layout (e.g.
# 1280x720+1920+0), named HEADLESS-1, HEADLESS-2, ... in order; exports
# WAYLAND_DISPLAY (the socket's absolute path) and SWAYSOCK, and stops sway
# on exit.  A second call starts another sway, which the exports then name.
quendral_start_sway() {
  [ $# -gt 0 ] || { echo "usage: quendral_start_sway OUTPUT..." >&2; return 2; }
  local folder pid _ index=1 output
  folder=$(mktemp -d)
  bash "$quendral_root/tools/headless_sway.sh" serve "$folder" $# >"$folder/sockets" &
  pid=$!
  quendral_on_exit rm -rf "$folder"
  quendral_on_exit _quendral_stop_process "$pid"
  for _ in $(seq 300); do
    [ "$(wc -l <"$folder/sockets")" -ge 2 ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$(wc -l <"$folder/sockets")" -lt 2 ]; then
    echo "$quendral_script: could not start sway:" >&2
    tail -n 20 "$folder/sway.log" >&2 2>/dev/null || true
    return 1
  fi
  WAYLAND_DISPLAY=$(sed -n 's/^WAYLAND_DISPLAY=//p' "$folder/sockets")
  SWAYSOCK=$(sed -n 's/^SWAYSOCK=//p' "$folder/sockets")
  export WAYLAND_DISPLAY SWAYSOCK
  for output in "$@"; do
    if ! [[ $output =~ ^([0-9]+x[0-9]+)\+([0-9]+)\+([0-9]+)$ ]]; then
      echo "$quendral_script: not an output: $output (WIDTHxHEIGHT+X+Y)" >&2
      return 2
    fi
    swaymsg output "HEADLESS-$index" mode "${BASH_REMATCH[1]}" pos "${BASH_REMATCH[2]}" "${BASH_REMATCH[3]}" >/dev/null
    index=$((index + 1))
  done
}

_quendral_stop_process() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
