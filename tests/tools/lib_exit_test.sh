#!/usr/bin/env bash
# tools/lib.sh owns the EXIT trap of the scripts that source it.  A script
# without a display that starts one through it must, on exit, still run the
# EXIT trap it set before sourcing, run its quendral_on_exit commands while
# the display is still up, stop the Xvfb, and keep its own exit status.
#
#   bash tests/tools/lib_exit_test.sh
set -euo pipefail
lib="$(cd "$(dirname "$0")/../../tools" && pwd)/lib.sh"
marks=$(mktemp -d)
trap 'rm -rf "$marks"' EXIT

cat >"$marks/script.sh" <<'SCRIPT'
set -euo pipefail
marks=$1
trap 'touch "$marks/own_trap"' EXIT
source "$2"
quendral_on_exit sh -c 'xdpyinfo >/dev/null 2>&1 && touch "$1"' - "$marks/on_exit_saw_display"
quendral_ensure_display 320x240
quendral_have_display
pgrep -P $$ -x Xvfb >"$marks/xvfb_pid"
exit 3
SCRIPT

status=0
env -u DISPLAY bash "$marks/script.sh" "$marks" "$lib" || status=$?

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }
[ "$status" -eq 3 ] || fail "the script exited with $status, not its own 3"
[ -e "$marks/own_trap" ] || fail "the EXIT trap set before sourcing did not run"
[ -e "$marks/on_exit_saw_display" ] || fail "the quendral_on_exit command did not run while the display was up"
pid=$(cat "$marks/xvfb_pid" 2>/dev/null || true)
if [ -z "$pid" ]; then
  fail "no Xvfb was started"
elif kill -0 "$pid" 2>/dev/null; then
  fail "the Xvfb (process $pid) still runs after the script exited"
  kill "$pid"
fi
[ "$failed" -eq 0 ] && echo "tools/lib.sh: every cleanup ran on exit"
exit "$failed"
