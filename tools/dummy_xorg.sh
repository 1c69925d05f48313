#!/usr/bin/env bash
# A desk of several monitors without a screen: Xorg with Debian's dummy video
# driver, whose 16 RandR outputs (DUMMY0 .. DUMMY15) xrandr switches on and
# off at run time with any mode.  Used by the multi-monitor tests (through
# tests/support/dummy_xorg.cpp) and by the benchmark (through tools/lib.sh).
#
#   tools/dummy_xorg.sh serve FOLDER
#       writes FOLDER/xorg.conf and runs Xorg with it (as root), its log in
#       FOLDER/Xorg.log; prints the display number on standard output once
#       the server takes connections.  Runs in the foreground and ends with
#       the process that started it.  No keyboard or mouse devices: XTEST
#       (xdotool) still types and clicks.
#
#   tools/dummy_xorg.sh layout MONITOR...
#       lays out the monitors of the server in DISPLAY: the first MONITOR
#       on DUMMY0, the next on DUMMY1, ...; every other output off.  A
#       MONITOR is WIDTHxHEIGHT@RATE+X+Y, with a trailing * on the primary
#       one (e.g. 1920x1080@60+1280+0*).  Ends with a plain query, after
#       which GLFW and Wine see the new layout.
set -euo pipefail

serve() {
  local folder=$1
  mkdir -p "$folder/conf.d"
  # Virtual: the largest screen the outputs may span; VideoRam (KiB) must
  # hold it at 32 bits a pixel.
  cat >"$folder/xorg.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 262144
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 8192 4096
  EndSubSection
EndSection
EOF
  # -displayfd: the server picks a free display and writes its number
  # there once it takes connections.  --pdeathsig: it ends when the test or
  # script that started it ends, however that ends.
  cd "$folder"
  exec setpriv --pdeathsig TERM Xorg -displayfd 1 -config "$folder/xorg.conf" -configdir conf.d \
    -logfile "$folder/Xorg.log" -nolisten tcp -noreset -novtswitch -sharevts 2>"$folder/Xorg.stderr"
}

layout() {
  local arguments=() index=0 monitor
  for monitor in "$@"; do
    if ! [[ $monitor =~ ^([0-9]+)x([0-9]+)@([0-9]+)\+([0-9]+)\+([0-9]+)(\*?)$ ]]; then
      echo "dummy_xorg: not a monitor: $monitor (WIDTHxHEIGHT@RATE+X+Y, * for the primary)" >&2
      return 2
    fi
    local width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]} rate=${BASH_REMATCH[3]}
    local modeline name
    # gtf's modeline: "WxH_R.00" followed by the timings.
    modeline=$(gtf "$width" "$height" "$rate" | sed -n 's/^ *Modeline *//p' | tr -d '"')
    name=${modeline%% *}
    # A mode made or added before stays: the server refuses it a second time.
    # shellcheck disable=SC2086
    xrandr --newmode $modeline 2>/dev/null || true
    xrandr --addmode "DUMMY$index" "$name" 2>/dev/null || true
    arguments+=(--output "DUMMY$index" --mode "$name" --pos "${BASH_REMATCH[4]}x${BASH_REMATCH[5]}" --rotate normal)
    [ -z "${BASH_REMATCH[6]}" ] || arguments+=(--primary)
    index=$((index + 1))
  done
  for ((; index < 16; index++)); do
    arguments+=(--output "DUMMY$index" --off)
  done
  xrandr "${arguments[@]}"
  xrandr >/dev/null
}

case "${1:-}" in
  serve) [ $# -eq 2 ] && serve "$2" ;;
  layout) shift && [ $# -gt 0 ] && layout "$@" ;;
  *) echo "usage: tools/dummy_xorg.sh serve FOLDER | layout MONITOR..." >&2; exit 2 ;;
esac
