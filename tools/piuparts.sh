#!/usr/bin/env bash
# Debian's install, remove and purge test of the package: piuparts (from
# Debian's package of that name) builds a clean Debian 12 chroot from
# Debian's archive with debootstrap, installs the .deb there with its
# dependencies, removes it, purges it, and fails when files are left
# behind, maintainer scripts fail or the chroot is not as it was.
#
# Not part of tools/test.sh: it needs root, the network and several minutes.
#
#   sudo bash tools/piuparts.sh            (log in out/piuparts.log)
#   QUENDRAL_MIRROR=http://deb.debian.org/debian sudo bash tools/piuparts.sh
#
# Exits with piuparts' status: 0 when the package passes.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
root=$quendral_root
cd "$root"

[ "$(id -u)" -eq 0 ] || { echo "piuparts: run as root (it builds a chroot)" >&2; exit 2; }
if ! command -v piuparts >/dev/null || ! command -v debootstrap >/dev/null; then
  echo "piuparts: installing piuparts and debootstrap" >&2
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends piuparts debootstrap >/dev/null
fi

quendral_build linux
(cd build/linux && quendral_quietly cpack -G DEB)
package=$(ls build/linux/quendral-screensaver_*_amd64.deb | head -n 1)

mirror=${QUENDRAL_MIRROR:-http://deb.debian.org/debian}
mkdir -p out
log="$root/out/piuparts.log"
rm -f "$log"  # piuparts appends
echo "piuparts: testing $package in a Debian 12 chroot from $mirror (log: $log)" >&2
status=0
piuparts --distribution=bookworm --mirror="$mirror main" \
  --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
  --log-file="$log" "$package" >/dev/null 2>&1 || status=$?
tail -n 3 "$log"
exit "$status"
