#!/usr/bin/env bash
# Installs everything the project needs on Debian 12, quietly and idempotently.
# Fast when everything is there already: it only asks apt when a package is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev
  libgtest-dev googletest
  libglfw3-dev libgl-dev libgl1-mesa-dri libglx-mesa0 mesa-utils
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxi-dev libxkbcommon-dev
  libpng-dev
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick libxfixes-dev libxdamage-dev openbox
  mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64 wine32:i386 nsis dpkg-dev zip unzip lintian
  xscreensaver xscreensaver-gl libxml2-utils desktop-file-utils man-db
  mate-screensaver dbus-daemon libglib2.0-bin dconf-gsettings-backend
  xserver-xorg-core xserver-xorg-video-dummy
  libwayland-dev libwayland-bin wayland-protocols libegl-dev
  sway grim wtype swayidle
)

# The Windows setup program is a 32-bit one (NSIS): Wine runs it with wine32,
# from Debian's i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup: adding the i386 architecture (for wine32)" >&2
  dpkg --add-architecture i386
  apt-get update -qq >/dev/null
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}" >&2
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

root=$(cd "$(dirname "$0")/.." && pwd)

# Debian's source packages: apt needs deb-src entries to fetch them.
ensure_source_lists() {
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/quendral-src.sources
    apt-get update -qq >/dev/null
  fi
}

# Downloads a source package into a new temporary folder and prints its path.
fetch_source() {  # package
  ensure_source_lists
  local work
  work=$(mktemp -d)
  (cd "$work" && apt-get source -qq --download-only "$1" >/dev/null 2>&1 || { apt-get update -qq >/dev/null; apt-get source -qq --download-only "$1" >/dev/null; })
  echo "$work"
}

# GLFW's source for the Windows build comes from Debian's glfw3 source package.
# It is unpacked under third_party/ (ignored by git) and patched by the build.
glfw_dir="$root/third_party/glfw3-src"
if [ ! -f "$glfw_dir/CMakeLists.txt" ]; then
  work=$(fetch_source glfw3)
  orig=$(ls "$work"/glfw3_*.orig.tar.* | head -n 1)
  mkdir -p "$glfw_dir"
  tar -xf "$orig" -C "$glfw_dir" --strip-components=1
  rm -rf "$work"
fi

# The wlr-layer-shell protocol of the Wayland back end is in no binary
# package: it comes from Debian's wlroots source package, and the build runs
# wayland-scanner on it.
layer_shell="$root/third_party/wlr-protocols/wlr-layer-shell-unstable-v1.xml"
if [ ! -f "$layer_shell" ]; then
  work=$(fetch_source wlroots)
  orig=$(ls "$work"/wlroots_*.orig.tar.* | head -n 1)
  mkdir -p "$(dirname "$layer_shell")"
  tar -xf "$orig" -C "$work" --wildcards '*/protocol/wlr-layer-shell-unstable-v1.xml'
  cp "$work"/*/protocol/wlr-layer-shell-unstable-v1.xml "$layer_shell"
  rm -rf "$work"
fi
