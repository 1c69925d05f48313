#!/usr/bin/env bash
# Builds the libFuzzer targets of the OBJ and MTL readers and of the two
# command-line parsers (CMake preset "fuzz": clang, ASan, UBSan) and runs
# each for SECONDS (default 20), or until it has run RUNS inputs when that
# comes first, on a scratch copy of its seed corpus in fuzz/corpus/.  Named
# TARGETs run alone (for example command_line_fuzzer host_options_fuzzer).  New inputs never go into
# the committed corpus; inputs that crash, trip a sanitizer or hang are kept
# in build/fuzz/findings/<target>/.  Exits non-zero when a target has a
# finding or the build fails.
#
#   tools/run_fuzzers.sh [SECONDS [RUNS [TARGET...]]]
set -euo pipefail

seconds=${1:-20}
runs=${2:--1}
usage="usage: $0 [SECONDS [RUNS [TARGET...]]]  (positive whole numbers: seconds and inputs per target)"
case $seconds in
  ''|*[!0-9]*|0) echo "$usage" >&2; exit 2 ;;
esac
case $runs in
  -1) ;;
  ''|*[!0-9]*|0) echo "$usage" >&2; exit 2 ;;
esac

# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
root=$quendral_root
build="$root/build/fuzz"
cd "$root"

# Each target with the folder of its seed corpus.
targets=(obj:obj_loader_fuzzer mtl:mtl_loader_fuzzer command_line:command_line_fuzzer
         host_options:host_options_fuzzer)
if [ $# -gt 2 ]; then
  chosen=()
  for name in "${@:3}"; do
    found=""
    for entry in "${targets[@]}"; do
      [ "${entry#*:}" != "$name" ] || found=$entry
    done
    [ -n "$found" ] || { echo "$0: no fuzz target $name" >&2; exit 2; }
    chosen+=("$found")
  done
  targets=("${chosen[@]}")
fi
if ! quendral_build fuzz "${targets[@]#*:}"; then
  echo "run_fuzzers: building the fuzz targets failed" >&2
  exit 1
fi

work=$(mktemp -d)
quendral_on_exit rm -rf "$work"

status=0
for entry in "${targets[@]}"; do
  kind=${entry%%:*}
  target=${entry#*:}
  findings="$build/findings/$target"
  mkdir -p "$findings"
  cp -R "$root/fuzz/corpus/$kind" "$work/$kind"
  # A finding is a failing status, which the `if` takes in place of set -e.
  # -timeout: an input that takes this long counts as a hang.
  if "$build/fuzz/$target" -max_total_time="$seconds" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$findings/" "$work/$kind" >"$work/$target.log" 2>&1; then
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$target.log")
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/$target.log")
    echo "$target: ${executed:-?} runs in ${took:-$seconds}s, no finding"
  else
    tail -n 60 "$work/$target.log" >&2
    echo "$target: FINDING (inputs kept in $findings)" >&2
    status=1
  fi
done
exit $status
