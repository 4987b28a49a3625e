#!/usr/bin/env bash
# Installs the Debian 12 packages a step needs, only those that are missing; apt-get runs as
# root, or through sudo for an ordinary user.
#   scripts/install-deps.sh              the base set: build, run and test the editor
#   scripts/install-deps.sh SET [SET..]  the base set and the named extras:
#     dev       clang-format for the format check
#     tidy      clang-tidy for the static analysis
#     cross     the Windows build (mingw-w64, and dpkg-dev to unpack Qt's source), wine64 to
#               run it, and the virtual display the window programs are tried on
#     fuzz      clang and its sanitizer runtime for the libFuzzer targets
#     package   the tools that build and check the .deb, the RPM, the Arch package and the MSI
#     guest     QEMU and busybox for the tests that boot a real Linux kernel
set -euo pipefail

base=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libhidapi-dev libusb-1.0-0-dev libevdev-dev libudev-dev udev
  nlohmann-json3-dev libxkbcommon-dev libxkbcommon-x11-dev xkb-data
  fonts-noto-cjk fonts-dejavu-core
  poppler-utils
  # compiles through a cache that outlives the clone (scripts/ccache-env.sh)
  ccache
  # the window on a real X server and accessibility bus, read as a screen reader reads it
  xvfb openbox xdotool dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  # keyboard layouts switched under the X server, as a desktop switches them
  x11-xkb-utils
)

declare -A extras=(
  [dev]="clang-format"
  [tidy]="clang-tidy"
  [cross]="g++-mingw-w64-x86-64 wine64 dpkg-dev xvfb openbox xdotool imagemagick"
  [fuzz]="clang libclang-rt-14-dev"
  [package]="wixl dpkg-dev file appstream desktop-file-utils rpm rpmlint makepkg pacman-package-manager shared-mime-info libxml2-utils libglib2.0-bin polkitd dbus-daemon cpio zstd"
  [guest]="qemu-system-x86 busybox-static xz-utils cpio"
)

packages=("${base[@]}")
for set in "$@"; do
  if [ -z "${extras[$set]+x}" ]; then
    echo "install-deps: no set named '$set' (known: ${!extras[*]})" >&2
    exit 2
  fi
  read -r -a more <<<"${extras[$set]}"
  packages+=("${more[@]}")
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
