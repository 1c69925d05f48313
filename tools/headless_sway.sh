#!/usr/bin/env bash
# A Wayland desk without a screen: sway 1.7 with wlroots' headless back end
# and its pixman renderer (no GPU), whose outputs (HEADLESS-1, HEADLESS-2,
# ...) `swaymsg output NAME mode WxH pos X Y` lays out and `swaymsg
# create_output` adds to.  Used by the Wayland tests (through
# tests/support/sway_session.cpp) and by the benchmark (through tools/lib.sh).
#
#   tools/headless_sway.sh serve FOLDER [OUTPUTS]
#       runs sway with OUTPUTS headless outputs (default 1) as the
#       unprivileged user nobody (sway refuses root), its runtime folder
#       (mode 0700, owned by nobody), home and configuration in FOLDER.
#       Once the compositor takes connections it prints two lines that a
#       shell can evaluate:
#           WAYLAND_DISPLAY=FOLDER/runtime/wayland-N   (an absolute path)
#           SWAYSOCK=FOLDER/runtime/sway-ipc....sock
#       Runs in the foreground as sway itself (the same process: killing it
#       kills the compositor) and ends with the process that started it.
#       No input devices: wtype types through the virtual keyboard protocol.
#       Root connects to either socket as it is.
set -euo pipefail

readonly sway_user=65534

serve() {
  local folder=$1 outputs=$2
  local runtime="$folder/runtime" home="$folder/home"
  mkdir -p "$runtime" "$home"
  # nobody must reach its folders through ours (mktemp makes it 0700).
  chmod 0755 "$folder"
  chmod 0700 "$runtime"
  chown "$sway_user:$sway_user" "$runtime" "$home"
  # Nothing of sway's own on the outputs: no wallpaper (it would cover a
  # client's background-layer surface), no bar, no XWayland.
  cat >"$folder/config" <<'EOF'
swaybg_command -
xwayland disable
default_border none
focus_follows_mouse no
EOF
  # The watcher prints the sockets once sway answers on its IPC socket, and
  # gives up when sway ends first or after 30 seconds.
  (
    local ipc="" _
    for _ in $(seq 300); do
      kill -0 "$$" 2>/dev/null || exit 0
      ipc=$(find "$runtime" -maxdepth 1 -name "sway-ipc.*.$$.sock" -print -quit)
      if [ -n "$ipc" ] && swaymsg -s "$ipc" -t get_version >/dev/null 2>&1; then
        display=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -print -quit)
        [ -n "$display" ] || continue
        printf 'WAYLAND_DISPLAY=%s\nSWAYSOCK=%s\n' "$display" "$ipc"
        exit 0
      fi
      sleep 0.1
    done
  ) &
  # --pdeathsig after the change of user, which would clear it: sway ends
  # when the test or script that started this one ends, however that ends.
  cd "$folder"
  exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$outputs" \
    setpriv --reuid="$sway_user" --regid="$sway_user" --clear-groups --pdeathsig TERM \
    sway --config "$folder/config" >"$folder/sway.log" 2>&1
}

case "${1:-}" in
  serve) [ $# -ge 2 ] && [ $# -le 3 ] && serve "$2" "${3:-1}" ;;
  *) echo "usage: tools/headless_sway.sh serve FOLDER [OUTPUTS]" >&2; exit 2 ;;
esac
