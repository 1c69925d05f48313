#!/usr/bin/env bash
# Remakes the seed corpora of the two command-line fuzz targets from the
# cases of their unit tests (tests/app/command_line_test.cpp and
# tests/program/host_options_test.cpp):
#   fuzz/corpus/command_line/   one Windows command line a file, as WinMain
#                               receives it
#   fuzz/corpus/host_options/   one host's start a file, in the form
#                               fuzz/host_options_fuzzer.cpp reads: '1' when
#                               XSCREENSAVER_WINDOW is set, else '0' (with the
#                               Wayland variables' bits added), then the
#                               variable's value (when set) and the arguments,
#                               each but the first after a NUL byte
set -euo pipefail
cd "$(dirname "$0")/.."

lines=fuzz/corpus/command_line
hosts=fuzz/corpus/host_options
rm -rf "$lines" "$hosts"
mkdir -p "$lines" "$hosts"

# command_line NAME TEXT
command_line() { printf '%s' "$2" >"$lines/$1"; }

command_line empty ''
command_line run '/s'
command_line preview '/p 1234'
command_line configure_colon '/c:1234'
command_line uppercase_preview '/P 1234'
command_line later_switch '/s /c'
command_line slash_rereads '/p 1234 /x'
command_line preview_alone '/p'
command_line preview_space '/p '
command_line spaces_sign '/p   -42'
command_line trailing_letters '/p 12abc'
command_line no_switch_yet '/x 55'
command_line switch_after_other '/x /p 7'
command_line above_2_31 '/p 3221291162'
command_line above_2_32 '/p 4295033318'
command_line long_number '/p 123456789012345678901234567890'
command_line below_int_min '/p -2147483649'
command_line plus '/p +66022'
command_line single_pass '/s --single-pass'
command_line very_long_number "/p $(printf '9%.0s' $(seq 5000))"
command_line not_utf8 $'/p \xff\xfe12 /s\xc3('

# host_options NAME VARIABLE|- [ARG...]   (- for a variable that is not set)
# With SESSION set to the Wayland variables that are set (socket, wayland,
# x11: WAYLAND_SOCKET, WAYLAND_DISPLAY, DISPLAY), the first byte says so too.
host_options() {
  local name=$1 variable=$2 first=1 flags=0
  shift 2
  [[ " ${SESSION:-} " != *" socket "* ]] || flags=$((flags | 2))
  [[ " ${SESSION:-} " != *" wayland "* ]] || flags=$((flags | 4))
  [[ " ${SESSION:-} " != *" x11 "* ]] || flags=$((flags | 8))
  {
    if [ "$variable" = - ]; then
      printf "\\x$(printf '%x' $((0x30 | flags)))"
    else
      printf "\\x$(printf '%x' $((0x31 | flags)))%s" "$variable"
      first=0
    fi
    for arg in "$@"; do
      [ $first = 1 ] || printf '\0'
      printf '%s' "$arg"
      first=0
    done
  } >"$hosts/$name"
}

host_options nothing -
host_options windows_run - /s
host_options windows_preview 0x400001 /p 1234
host_options unknown_option - -foo 3
host_options empty_variable_alone ''
host_options root_alone - -root
host_options window_alone - -window
host_options root_with_variable 0x1a00007 --root
host_options variable_decimal 4194305 -root
host_options variable_alone 0x600002
host_options settings_preview 0x1a00007 --root --window-id 0x2c00012
host_options window_id_upper_hex - -window-id 0X2C00012
host_options largest_window_id - -window-id 0x1fffffff
host_options delay - -root -delay 40000
host_options largest_delay - -delay 2147483647
host_options ignored_flags 0x10 -install -mono -fps -no-fps -pair -sync -noinstall
host_options ignored_values - -visual -root -geometry 640x480+0+0 -display :1 -fg red -bg black -nice 10 --window-id 0x42
host_options unknown_among_host_options 0x9 -root /s -frobnicate
host_options window_id_word - --root --window-id preview
host_options window_id_too_large - -window-id 0x20000000
host_options window_id_bare_hex_prefix - -window-id 0x
host_options window_id_missing - -root -window-id
host_options variable_word window -root
host_options negative_delay - -root -delay -5
host_options delay_too_large - -delay 2147483648
host_options empty_arguments - '' -root '' -delay ''
host_options very_long_window_id - -window-id "$(printf '0%.0s' $(seq 5000))7"
host_options not_utf8 $'0x1\xff' -root -geometry $'\xff\xc3(' $'-\xe2\x82'
host_options wayland_asked - --wayland
SESSION="wayland x11" host_options wayland_asked_beside_x - -root -delay 10 -wayland -window-id 0x42
SESSION=wayland host_options wayland_session_alone -
SESSION=wayland host_options wayland_session_own_options - --renderer cpu --single-pass
SESSION="wayland x11" host_options wayland_session_with_x -
SESSION=wayland host_options wayland_session_screensaver_window 0x600002
SESSION=socket host_options wayland_socket -
SESSION="socket wayland x11" host_options wayland_socket_with_options 0x600002 --wayland -root

echo "made $lines/ ($(ls "$lines" | wc -l) files) and $hosts/ ($(ls "$hosts" | wc -l) files)"
