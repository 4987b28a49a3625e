#!/usr/bin/env bash
# Builds the .deb package, installs it, checks that the programs run and that every file is where
# a desktop expects it, removes it again and checks that nothing is left behind. The package is
# removed on every way out, a failed check included; a quenvar-editor that was installed before
# the check is refused rather than replaced.
# Then builds the RPM (CPack, from the same build) and the Arch package (makepkg, as an
# unprivileged user, from the release tarball), checks the RPM with rpmlint, and checks that both
# hold the .deb's files, each in its distribution's place. Neither is installed here.
# Last, the Windows installer (scripts/msi-check.sh): the MSI built with wixl, installed, started
# and removed under wine64's msiexec, with nothing left behind.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly package=quenvar-editor

# dpkg's state of the package: empty or not-installed when it is absent.
package_state() { dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true; }

scripts/install-deps.sh package
# Debian's udev folder, as udev reports it; set each time, since the RPM's build below changes it.
deb_udev_dir="$(pkg-config --variable=udevdir udev 2>/dev/null || echo /lib/udev)/rules.d"
source scripts/ccache-env.sh
cmake --preset release "${compiler_launcher[@]}" -DQUENVAR_UDEV_RULES_DIR="$deb_udev_dir" >/dev/null
cmake --build --preset release
rm -f build/release/quenvar-editor_*.deb
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/quenvar-editor_*.deb)
echo "package-check: built $deb"
dpkg-deb --info "$deb" | sed -n 's/^ *\(Depends\|Recommends\):/  &/p'

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "package-check: need root or sudo to install" >&2; exit 1; }
  as_root=(sudo)
fi

fail() { echo "package-check: FAILED: $*" >&2; exit 1; }
case "$(package_state)" in
  "" | not-installed | config-files) ;;
  *) fail "$package is installed on this machine; remove it first (this check installs and removes its own)" ;;
esac

tmp=$(mktemp -d)
# Purged, so that dpkg forgets the package as well.
clean_up() {
  local status=$?
  case "$(package_state)" in
    "" | not-installed) ;;
    *)
      if [ "$status" -ne 0 ]; then echo "package-check: removing $package after the failure" >&2; fi
      "${as_root[@]}" dpkg --purge "$package" >/dev/null || echo "package-check: could not remove $package" >&2
      ;;
  esac
  rm -rf "$tmp"
}
trap clean_up EXIT
"${as_root[@]}" dpkg -i "$deb" >/dev/null
udevdir=$(pkg-config --variable=udevdir udev 2>/dev/null || echo /lib/udev)
expected=(
  /usr/bin/quenvar-editor
  /usr/bin/quenvar-editor-demo
  /usr/bin/quenvar-cli
  "$udevdir/rules.d/70-quenvar.rules"
  /usr/share/applications/org.quenvar.Editor.desktop
  /usr/share/metainfo/org.quenvar.Editor.metainfo.xml
  /usr/share/mime/packages/org.quenvar.Editor.xml
  /usr/share/icons/hicolor/128x128/apps/org.quenvar.Editor.png
  /usr/share/icons/hicolor/32x32/apps/org.quenvar.Editor.png
  /usr/libexec/quenvar/install-udev-rule
  /usr/share/polkit-1/actions/org.quenvar.Editor.install-udev-rule.policy
)
for f in "${expected[@]}"; do
  [ -f "$f" ] || fail "missing after install: $f"
done
rules="$udevdir/rules.d/70-quenvar.rules"
# Both nodes of the adaptor: hidraw, and the USB device node that libusb opens.
grep -Fqx 'KERNEL=="hidraw*", ATTRS{idVendor}=="0079", ATTRS{idProduct}=="1851", TAG+="uaccess"' "$rules" ||
  fail "the udev rule lost its hidraw line"
grep -Fqx 'SUBSYSTEM=="usb", ATTR{idVendor}=="0079", ATTR{idProduct}=="1851", TAG+="uaccess"' "$rules" ||
  fail "the udev rule lost its USB device line"
if grep -Eq 'MODE="?0?6' "$udevdir/rules.d/70-quenvar.rules"; then fail "the udev rule is world-writable"; fi
# The access bar's Fix: the helper that pkexec runs as root, and its polkit action where polkit
# reads actions, valid against polkit's own DTD and naming the helper as the editor runs it.
helper=/usr/libexec/quenvar/install-udev-rule
policy=/usr/share/polkit-1/actions/org.quenvar.Editor.install-udev-rule.policy
[ "$(stat -c %a "$helper")" = 755 ] || fail "the udev helper is not mode 755 ($(stat -c %a "$helper"))"
sh -n "$helper" || fail "the udev helper is not a valid sh script"
[ "$(sed -n "s/^shipped='\(.*\)'$/\1/p" "$helper")" = "$rules" ] || fail "the udev helper does not copy $rules"
rc=0
"$helper" --help >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 2 ] || fail "the udev helper took an argument (exit $rc)"
xmllint --noout --dtdvalid /usr/share/polkit-1/policyconfig-1.dtd "$policy" ||
  fail "the polkit action is not valid against polkit's DTD"
xpath() { xmllint --xpath "$1" "$policy"; }
[ "$(xpath 'string(//action/@id)')" = org.quenvar.Editor.install-udev-rule ] || fail "the polkit action has another id"
[ "$(xpath 'string(//annotate[@key="org.freedesktop.policykit.exec.path"])')" = "$helper" ] ||
  fail "the polkit action does not name $helper"
[ "$(xpath 'string(//defaults/allow_active)')" = auth_admin_keep ] || fail "the polkit action's active default is not auth_admin_keep"
for who in allow_any allow_inactive; do
  [ "$(xpath "string(//defaults/$who)")" = auth_admin ] || fail "the polkit action's $who is not auth_admin"
done
grep -Fq "$helper" /usr/bin/quenvar-editor || fail "quenvar-editor does not run $helper"
# And polkit's own daemon reads it from there: on a bus of this check's own (a system bus of the
# machine's is left alone), pkaction asks polkitd for the action's defaults and helper.
# polkitd connects as its own user, so the bus's socket must be reachable for it.
polkit_bus="$tmp/polkit"
mkdir -p "$polkit_bus"
chmod 711 "$tmp"
chmod 755 "$polkit_bus"
cat >"$polkit_bus/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$polkit_bus/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
EOF
on_bus=(env DBUS_SYSTEM_BUS_ADDRESS="unix:path=$polkit_bus/socket")
bus_pid=$("${as_root[@]}" dbus-daemon --config-file="$polkit_bus/bus.conf" --fork --print-pid)
"${as_root[@]}" "${on_bus[@]}" /usr/lib/polkit-1/polkitd --no-debug >"$polkit_bus/polkitd.log" 2>&1 &
polkitd_pid=$!
for _ in $(seq 50); do
  "${on_bus[@]}" pkaction --action-id org.quenvar.Editor.install-udev-rule --verbose \
    >"$polkit_bus/action.txt" 2>/dev/null && break
  sleep 0.1
done
"${as_root[@]}" kill "$polkitd_pid" "$bus_pid" 2>/dev/null || true
if ! grep -Eq '^  implicit active: +auth_admin_keep$' "$polkit_bus/action.txt" ||
  ! grep -Fq "org.freedesktop.policykit.exec.path -> $helper" "$polkit_bus/action.txt"; then
  cat "$polkit_bus/action.txt" "$polkit_bus/polkitd.log" >&2
  fail "polkitd does not read the action org.quenvar.Editor.install-udev-rule"
fi

quenvar-cli --help >/dev/null || fail "quenvar-cli --help failed"
quenvar-cli new "$tmp/factory.hsp" || fail "quenvar-cli new failed"
[ "$(stat -c %s "$tmp/factory.hsp")" -eq 4096 ] || fail "the factory file is not 4096 bytes"
quenvar-cli show "$tmp/factory.hsp" >"$tmp/show.txt" || fail "quenvar-cli show failed"
grep -q "スペース" "$tmp/show.txt" || fail "quenvar-cli show printed no key names"
desktop=/usr/share/applications/org.quenvar.Editor.desktop
mime=/usr/share/mime/packages/org.quenvar.Editor.xml
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
# A file manager hands the double-clicked file to the editor: its type, and %f in the command.
grep -Fqx 'MimeType=application/x-quenvar-profile;' "$desktop" || fail "the desktop entry names no profile type"
grep -Eqx 'Exec=quenvar-editor %f' "$desktop" || fail "the desktop entry's command takes no file"
xmllint --noout "$mime" || fail "the MIME type's XML is not well formed"
# The MIME file read by shared-mime-info's own tool into a scratch database: *.hsp is the type.
mkdir -p "$tmp/mime/packages"
cp "$mime" "$tmp/mime/packages/"
update-mime-database "$tmp/mime" 2>/dev/null || fail "update-mime-database refused the MIME type"
grep -Fqx '50:application/x-quenvar-profile:*.hsp' "$tmp/mime/globs2" ||
  fail "the scratch MIME database has no *.hsp glob"
[ -f "$tmp/mime/application/x-quenvar-profile.xml" ] || fail "the scratch MIME database has no profile type"
# And the installed system, as a file manager asks it (dpkg's triggers rebuilt both caches):
# the type of a .hsp file, and the editor as the program that opens it.
cp "$tmp/factory.hsp" "$tmp/mine.hsp"
env -u XDG_DATA_HOME -u XDG_DATA_DIRS -u XDG_CONFIG_HOME HOME="$tmp" \
  gio info -a standard::content-type "$tmp/mine.hsp" | grep -Fq 'application/x-quenvar-profile' ||
  fail "the desktop does not see a .hsp file as a Quenvar profile"
env -u XDG_DATA_HOME -u XDG_DATA_DIRS -u XDG_CONFIG_HOME HOME="$tmp" \
  gio mime application/x-quenvar-profile | grep -Fq 'org.quenvar.Editor.desktop' ||
  fail "the desktop knows no program for Quenvar profiles"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net /usr/share/metainfo/org.quenvar.Editor.metainfo.xml >/dev/null
fi
for program in quenvar-editor quenvar-editor-demo; do
  "$program" --version | grep -q "^$program " || fail "$program --version printed no version"
  rc=0
  "$program" --no-such-option >/dev/null 2>&1 || rc=$?
  [ "$rc" -eq 2 ] || fail "$program took an unknown option (exit $rc)"
done
# The editor starts and keeps running on the offscreen platform until it is stopped.
rc=0
QT_QPA_PLATFORM=offscreen timeout 5 quenvar-editor-demo >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "quenvar-editor-demo did not stay up (exit $rc)"

mapfile -t owned < <(dpkg -L "$package" | while read -r f; do [ -f "$f" ] && echo "$f"; done)
"${as_root[@]}" dpkg -r "$package" >/dev/null
for f in "${owned[@]}"; do
  [ ! -e "$f" ] || fail "left behind after removal: $f"
done
case "$(package_state)" in
  "" | not-installed | config-files) ;;
  *) fail "still installed after dpkg -r ($(package_state))" ;;
esac
echo "package-check: installed, ran, removed cleanly (${#owned[@]} files)"

# A plain `cmake --install` of the same build holds the helper and the polkit action as well.
DESTDIR="$tmp/plain" cmake --install build/release >/dev/null
for f in /usr/libexec/quenvar/install-udev-rule /usr/share/polkit-1/actions/org.quenvar.Editor.install-udev-rule.policy; do
  [ -f "$tmp/plain$f" ] || fail "cmake --install does not install $f"
done

# The .deb's files, as the other packages must hold them: Debian's udev folder is /lib/udev,
# Fedora's and Arch's /usr/lib/udev.
dpkg-deb -c "$deb" >"$tmp/deb.list"
grep -q ' \./lib/udev/rules\.d/70-quenvar\.rules$' "$tmp/deb.list" ||
  fail "the .deb does not put the udev rule in /lib/udev/rules.d"
awk '$1 ~ /^[-l]/ {print $6}' "$tmp/deb.list" | sed -e 's|^\./|/|' -e 's|^/lib/udev/|/usr/lib/udev/|' |
  sort >"$tmp/deb.files"
same_files() { # NAME LIST: LIST holds exactly the .deb's files
  if ! diff -u "$tmp/deb.files" "$2" >"$tmp/$1.diff"; then
    cat "$tmp/$1.diff" >&2
    fail "the $1 package does not hold the same files as the .deb (- only in the .deb, + only in the $1)"
  fi
}

# The RPM: the same build configured for Fedora's udev folder, then put back as it was.
restore_release() { cmake build/release -DQUENVAR_UDEV_RULES_DIR="$deb_udev_dir" >/dev/null; }
trap 's=$?; restore_release; (exit "$s"); clean_up' EXIT
cmake build/release -DQUENVAR_UDEV_RULES_DIR=lib/udev/rules.d >/dev/null
rm -f build/release/quenvar-editor-*.rpm
(cd build/release && cpack -G RPM >/dev/null)
restore_release
rpm=$(ls build/release/quenvar-editor-*.rpm)
echo "package-check: built $rpm"
rpm -qp --requires "$rpm" >"$tmp/rpm.requires"
grep -v '^\(lib\|rpmlib\|rtld\|/bin/sh\)' "$tmp/rpm.requires" | sed 's/^/  Requires: /'
rpm -qp --recommends "$rpm" | sed 's/^/  Recommends: /'
for name in qt6-qtbase-gui hidapi google-noto-sans-cjk-fonts; do
  grep -q "$name" "$tmp/rpm.requires" || fail "the RPM does not require $name"
done
for soname in libusb-1.0.so.0 libevdev.so.2 libhidapi-hidraw.so.0 libQt6Widgets.so.6; do
  grep -q "^$soname" "$tmp/rpm.requires" || fail "the RPM does not require $soname"
done
rpm -qp --scripts "$rpm" >"$tmp/rpm.scripts"
grep -q 'udevadm control --reload-rules' "$tmp/rpm.scripts" || fail "the RPM does not reload udev"
rpmlint -r packaging/rpm/quenvar-editor.rpmlintrc "$rpm" >"$tmp/rpmlint.txt" 2>&1 || true
sed -n 's/^quenvar-editor[^ ]*: /  rpmlint: /p' "$tmp/rpmlint.txt"
grep -q ' 0 errors' "$tmp/rpmlint.txt" || { cat "$tmp/rpmlint.txt" >&2; fail "rpmlint found errors in the RPM"; }
rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | awk '$1 ~ /^[-l]/ {print $2}' | sort >"$tmp/rpm.files"
same_files RPM "$tmp/rpm.files"
# Its helper copies the rule from where the RPM puts it.
rpm2cpio "$rpm" | (cd "$tmp" && cpio -id --quiet ./usr/libexec/quenvar/install-udev-rule)
grep -Fqx "shipped='/usr/lib/udev/rules.d/70-quenvar.rules'" "$tmp/usr/libexec/quenvar/install-udev-rule" ||
  fail "the RPM's udev helper does not copy /usr/lib/udev/rules.d/70-quenvar.rules"

# The Arch package: makepkg refuses to run as root, so root builds as nobody in a folder of its
# own; pacman's database is an empty one of that folder's, so nothing of the machine's is read.
arch="$tmp/arch"
mkdir -p "$arch/db"
scripts/make-release-tarball.sh "$arch" >/dev/null
printf '#!/bin/sh\nexec pacman --dbpath "%s/db" "$@"\n' "$arch" >"$arch/pacman"
chmod +x "$arch/pacman"
as_builder=()
# makepkg's build goes through ccache where it is installed, in a cache of the builder's own that
# outlives this run (paths are taken relative to the build folder, which is new each time).
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quenvar-makepkg-ccache"
if [ "$(id -u)" -eq 0 ]; then
  chmod 711 "$tmp" # nobody may pass through to its own folder, and read nothing else here
  chown -R nobody:nogroup "$arch"
  as_builder=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  cache=/var/cache/quenvar-makepkg-ccache
  mkdir -p "$cache" && chown nobody:nogroup "$cache" && chmod 700 "$cache"
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_DIR="$cache" CCACHE_BASEDIR="$arch" CCACHE_NOHASHDIR=1)
fi
(cd "$arch" && "${as_builder[@]}" env HOME="$arch" PACMAN="$arch/pacman" PKGDEST="$arch" "${launcher[@]}" \
  makepkg --nodeps --noconfirm >"$arch/makepkg.log" 2>&1) || {
  tail -n 30 "$arch/makepkg.log" >&2
  fail "makepkg could not build the Arch package"
}
pkg=$(ls "$arch"/quenvar-editor-*.pkg.tar.*)
echo "package-check: built $(basename "$pkg")"
pacman -Qip "$pkg" | sed -n 's/^\(Depends On\|Optional Deps\) *: /  &/p'
pacman -Qlp "$pkg" | awk '{print $2}' | grep -v '/$' | sort >"$tmp/arch.files"
same_files Arch "$tmp/arch.files"
tar -xOf "$pkg" usr/libexec/quenvar/install-udev-rule | grep -Fqx "shipped='/usr/lib/udev/rules.d/70-quenvar.rules'" ||
  fail "the Arch package's udev helper does not copy /usr/lib/udev/rules.d/70-quenvar.rules"
echo "package-check: the RPM and the Arch package hold the .deb's $(wc -l <"$tmp/deb.files") files"

# The Windows installer, built, installed, started and removed under wine (its own script).
scripts/msi-check.sh
