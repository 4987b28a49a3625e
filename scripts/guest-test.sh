#!/usr/bin/env bash
# The real USB path on a real kernel. Boots Debian 12's own kernel in QEMU (TCG, no KVM needed),
# attaches the emulated adaptor (tests/guest/UsbipAdaptor.cpp, the simulated adaptor behind a
# USB/IP device on vhci_hcd) and runs quenvar-cli against it through the guest's own usbhid,
# hidraw and USB device nodes: the scenarios of tests/guest/scenarios.sh. Prints one line per
# scenario and the times; exit status 0 when every scenario passed.
#
# The kernel package is downloaded once (apt-get download, never installed) and what is needed
# of it is kept in build/guest/, so a second run needs no network.
#   scripts/guest-test.sh            build the two programs (build/dev), boot, run, report
#   GUEST_LOG=FILE scripts/...       keep the guest's whole console output in FILE
#   GUEST_CLI=PROGRAM scripts/...    run the scenarios with another quenvar-cli (an older build,
#                                    to see what it did)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s%N)
elapsed() { echo $((($(date +%s%N) - started) / 1000000)); }

scripts/install-deps.sh guest >/dev/null

# The programs that run in the guest.
source scripts/ccache-env.sh
build=build/dev
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset dev "${compiler_launcher[@]}" >/dev/null
fi
cmake --build "$build" --target quenvar-cli quenvar-usbip-adaptor quenvar-guest-poll \
  quenvar-editor >/dev/null
built=$(elapsed)

# The kernel and the modules the scenarios need, cut out of Debian's kernel package.
cache=build/guest
modules=(usb-common usbcore usbip-core vhci-hcd hid hid-generic usbhid)
package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-/{print $2; exit}')
[ -n "$package" ] || { echo "guest-test: no linux-image-amd64 in the package lists (apt-get update?)" >&2; exit 1; }
kernel="$cache/$package"
if [ ! -f "$kernel/vmlinux" ]; then
  rm -rf "$kernel" "$cache/download"
  mkdir -p "$kernel/modules" "$cache/download"
  (cd "$cache/download" && apt-get download -qq "$package" >/dev/null 2>&1) ||
    { echo "guest-test: apt-get download $package failed" >&2; exit 1; }
  deb=$(ls "$cache"/download/*.deb)
  dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$cache/download" --wildcards './boot/vmlinuz-*' \
    './lib/modules/*/kernel/drivers/usb/*' './lib/modules/*/kernel/drivers/hid/*'
  for m in "${modules[@]}"; do
    find "$cache/download/lib/modules" -name "$m.ko" -exec cp {} "$kernel/modules/" \;
    [ -f "$kernel/modules/$m.ko" ] || { echo "guest-test: $m.ko is not in $package" >&2; exit 1; }
  done
  # The uncompressed kernel boots through its PVH entry, about twice as fast as the bzImage.
  vmlinuz=$(ls "$cache"/download/boot/vmlinuz-*)
  offset=$(grep -abo $'\xfd7zXZ\x00' "$vmlinuz" | head -1 | cut -d: -f1)
  tail -c +$((offset + 1)) "$vmlinuz" | xz -dc --single-stream >"$kernel/vmlinux" 2>/dev/null || true
  [ -s "$kernel/vmlinux" ] || { echo "guest-test: no kernel could be cut out of $vmlinuz" >&2; exit 1; }
  rm -rf "$cache/download"
fi
fetched=$(elapsed)

# The initramfs: busybox, the programs and their libraries, the modules, the scenarios.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{bin,usr/bin,lib/modules,proc,sys,dev,tmp,data}
chmod 755 "$root"  # mktemp made it 0700: the guest's unprivileged user must get past /
cp /bin/busybox "$root/bin/busybox"
cp tests/guest/init.sh "$root/init"
cp tests/guest/scenarios.sh "$root/scenarios.sh"
cp tests/data/cli-unusual.hsp "$root/data/unusual.hsp"
cp "$kernel"/modules/*.ko "$root/lib/modules/"
# The editor runs there too, on Qt's offscreen platform: the plugin where Qt looks for it, and a
# font so that its texts have glyphs.
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
offscreen="$qt_plugins/platforms/libqoffscreen.so"
mkdir -p "$root$(dirname "$offscreen")" "$root/usr/share/fonts" "$root/etc"
cp "$offscreen" "$root$offscreen"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$root/usr/share/fonts/"
cp -r /etc/fonts "$root/etc/"
copy_libraries() {
  ldd "$1" | awk '/=> \//{print $3} /^\t\/lib/{print $1}' | while read -r lib; do
    [ -e "$root$lib" ] && continue
    mkdir -p "$root$(dirname "$lib")"
    cp -L "$lib" "$root$lib"
  done
}
for program in "${GUEST_CLI:-$build/src/cli/quenvar-cli}" "$build/tests/guest/quenvar-usbip-adaptor" \
  "$build/tests/guest/quenvar-guest-poll" "$build/src/ui/quenvar-editor"; do
  cp "$program" "$root/usr/bin/"
  copy_libraries "$program"
done
copy_libraries "$offscreen"
chmod +x "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$cache/initrd.gz"
packed=$(elapsed)

log=${GUEST_LOG:-$cache/console.log}
status=0
# Only a guard against a guest that hangs: a run takes about a minute and a half on an idle
# machine.
timeout 600 qemu-system-x86_64 -accel tcg -m 512 -smp 1 -nodefaults -nographic -no-reboot \
  -kernel "$kernel/vmlinux" -initrd "$cache/initrd.gz" \
  -append "console=ttyS0 quiet panic=-1" -serial stdio </dev/null >"$log" 2>&1 || status=$?
booted=$(elapsed)

tr -d '\r' <"$log" | grep -aE '^(RESULT|GUEST)' | while IFS='|' read -r kind name verdict detail; do
  if [ "$kind" = RESULT ]; then
    printf '%-4s %s\n     %s\n' "$verdict" "$name" "$detail"
  else
    echo "$kind"
  fi
done
passed=$(tr -d '\r' <"$log" | grep -ac '^RESULT|[^|]*|ok|' || true)
failed=$(tr -d '\r' <"$log" | grep -ac '^RESULT|[^|]*|FAIL|' || true)
echo "guest-test: $passed passed, $failed failed; build ${built} ms, kernel $((fetched - built)) ms," \
  "initramfs $((packed - fetched)) ms, guest $((booted - packed)) ms, all $(elapsed) ms"
if [ "$status" -ne 0 ] || ! tr -d '\r' <"$log" | grep -aq '^GUEST done'; then
  echo "guest-test: the guest did not finish (qemu exit $status); its console is in $log" >&2
  exit 1
fi
expected=19
if [ "$failed" -ne 0 ] || [ "$passed" -ne "$expected" ]; then
  echo "guest-test: expected $expected scenarios to pass; the console is in $log" >&2
  exit 1
fi
