#!/usr/bin/env bash
# Builds the Windows cross build (preset "windows") and runs its tests under
# Wine, then the program tests of the real .scr and of the setup program
# (made by tools/package_windows.sh) under Wine (native tests of the preset
# "linux", label "wine").
# Usage: tools/run_wine_tests.sh [extra ctest arguments, e.g. -R glfw]; with
# arguments only the selected tests of the cross build run.
#
# The Wine prefix lives in build/wineprefix and is made once.  Without a
# DISPLAY that answers, the script starts an Xvfb of its own (1280 x 1024),
# since Wine's OpenGL goes through the X server's GLX (Mesa llvmpipe).  Exits
# non-zero when the build or any test fails.
set -euo pipefail

# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
root=$quendral_root
build="$root/build/windows"
QUENDRAL_JOBS="${QUENDRAL_JOBS:-2}"

export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer prompts

for tool in cmake wine wineboot wineserver Xvfb x86_64-w64-mingw32-g++-posix flock; do
  command -v "$tool" >/dev/null || { echo "run_wine_tests: $tool is missing: run tools/setup.sh" >&2; exit 2; }
done

cd "$root"
quendral_build windows

# Whatever was built must run from a bare copy: system DLLs only.
mapfile -t executables < <(find "$build" -path '*/CMakeFiles' -prune -o -type f \( -name '*.exe' -o -name '*.scr' \) -print)
if [ ${#executables[@]} -gt 0 ]; then
  "$root/tools/check_imports.sh" "${executables[@]}"
fi

# One run at a time per prefix: the prefix, its server and its desktop are
# shared by everything that runs in it.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9

# Wine keeps a server and a desktop process per prefix; they end on exit,
# before the X server they talk to (which the shared helper stops last).
stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
}
quendral_on_exit stop_wine

# A prefix whose first start did not finish, or that an older version of this
# script made, is made again from scratch.
ready="$WINEPREFIX/.quendral-ready-2"
if [ ! -f "$ready" ]; then
  rm -rf "$WINEPREFIX"
  echo "run_wine_tests: creating the Wine prefix $WINEPREFIX (takes a while, once)" >&2
  quendral_quietly wineboot -i
  # A crash prints its backtrace and ends the process, instead of waiting
  # for someone to close Wine's crash dialog until the test times out.
  quendral_quietly wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f
  quendral_quietly wineserver -w
  touch "$ready"
fi

quendral_ensure_display 1280x1024

# A server left over from a run on another display would keep that display.
wineserver -k >/dev/null 2>&1 || true

cd "$build"
ctest --output-on-failure --no-tests=error --timeout 600 "$@"
[ $# -eq 0 ] || exit 0

# The .scr and the host dialog, started with wine by native tests that look
# at the X screen: this display, and a desk of several monitors on an Xorg
# of their own; the setup program, made from the .scr, on this display.
cd "$root"
quendral_quietly bash tools/package_windows.sh
quendral_build linux wine_program_tests wine_multi_monitor_tests wine_installer_tests
QUENDRAL_WINDOWS_BUILD="$build" \
  ctest --test-dir "$root/build/linux" --output-on-failure --no-tests=error --timeout 900 -L wine
