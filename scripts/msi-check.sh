#!/usr/bin/env bash
# The Windows installer: builds the MSI with wixl from packaging/msi/quenvar.wxs over the programs
# of the mingw-ui build (Qt for Windows from scripts/build-qt-mingw.sh's cache), installs it with
# wine64's `msiexec /i /qn` into a wine prefix of its own, checks the files, the Start-menu entry
# and the .hsp file type, starts the installed programs (quenvar-cli.exe, and the demo and the
# editor on a virtual display), removes it with `msiexec /x /qn` and checks that nothing is left:
# no file outside C:\windows that was not there before, and no registry value naming it. The
# prefix lives in build/msi and is made anew each time; wine's menu builder is off, so nothing
# reaches the host's desktop menus. scripts/package-check.sh runs it last.
set -euo pipefail
cd "$(dirname "$0")/.."

readonly out=build/msi
readonly wine64=/usr/lib/wine/wine64
readonly wineserver=/usr/lib/wine/wineserver
readonly kWinePrefixTimeout=120
readonly kMsiexecTimeout=300

fail() { echo "msi-check: FAILED: $*" >&2; exit 1; }

scripts/install-deps.sh cross package >/dev/null
source scripts/ccache-env.sh
# The installer's programs need the Qt modules that scripts/cross-build.sh names.
held=$(scripts/build-qt-mingw.sh --modules)
for module in Core Gui Widgets; do
  grep -x "$module" <<<"$held" >/dev/null ||
    fail "the installer's programs need Qt6$module, which scripts/build-qt-mingw.sh does not build"
done
qt_prefix=$(scripts/build-qt-mingw.sh 2>/dev/null)
cmake --preset mingw-ui "${compiler_launcher[@]}" \
  --toolchain "$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" >/dev/null
build_log=build/mingw-ui/msi-check-build.log
if ! cmake --build --preset mingw-ui --target quenvar-editor quenvar-editor-demo quenvar-cli \
  >"$build_log" 2>&1; then
  tail -40 "$build_log" >&2
  fail "the installer's programs did not build (the whole log: $build_log)"
fi

version=$(sed -n 's/^  VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt | head -1)
[ -n "$version" ] || fail "no project VERSION in CMakeLists.txt"
rm -rf "$out"
mkdir -p "$out"
msi="$out/quenvar-editor-$version-x64.msi"
wixl -a x64 -D Version="$version" -D BinDir=build/mingw-ui/bin -o "$msi" packaging/msi/quenvar.wxs
echo "msi-check: built $msi ($(($(stat -c %s "$msi") / 1024 / 1024)) MB)"

export WINEPREFIX="$PWD/$out/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko prompts, and no menu entries on the host for the Start-menu shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
stop_wineserver() { "$wineserver" -k 2>/dev/null || true; "$wineserver" -w 2>/dev/null || true; }
trap stop_wineserver EXIT
timeout "$kWinePrefixTimeout" "$wine64" wineboot --init >/dev/null 2>&1 ||
  fail "wine64 could not create its prefix in $WINEPREFIX"
stop_wineserver
readonly drive="$WINEPREFIX/drive_c"
# Everything outside C:\windows (which wine itself keeps changing), and the registry's mentions.
files_outside_windows() { (cd "$drive" && find . -path ./windows -prune -o -print | sort); }
registry_mentions() { cat "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg | { grep -ci quenvar || true; }; }
files_outside_windows >"$out/files-before"
[ "$(registry_mentions)" -eq 0 ] || fail "the fresh prefix already names quenvar"

windows_path() { printf 'Z:%s' "$(realpath "$1" | tr / '\\')"; }
timeout "$kMsiexecTimeout" "$wine64" msiexec /i "$(windows_path "$msi")" /qn ||
  fail "msiexec /i failed with status $?"
stop_wineserver
readonly installed="$drive/Program Files/Quenvar"
for file in quenvar-editor.exe quenvar-editor-demo.exe quenvar-cli.exe qt.conf Qt6Core.dll \
  Qt6Gui.dll Qt6Widgets.dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll \
  platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_ja.qm; do
  [ -f "$installed/$file" ] || fail "not installed: C:\\Program Files\\Quenvar\\$file"
done
shortcut=$(find "$drive" -name 'Quenvar Settings Editor.lnk' | head -1)
[ -n "$shortcut" ] || fail "no Start-menu entry 'Quenvar Settings Editor'"
query() { "$wine64" reg query "$1" 2>/dev/null | tr -d '\r'; }
query 'HKLM\Software\Classes\.hsp' | grep 'REG_SZ *Quenvar.Profile' >/dev/null ||
  fail ".hsp is not registered as Quenvar.Profile"
query 'HKLM\Software\Classes\Quenvar.Profile\shell\open\command' |
  grep -F '"C:\Program Files\Quenvar\quenvar-editor.exe" "%1"' >/dev/null ||
  fail "Quenvar.Profile does not open with the editor"
echo "msi-check: installed into C:\\Program Files\\Quenvar, Start-menu entry ${shortcut#"$drive"/}, .hsp opens in the editor"

# The installed programs start: the command-line tool, then the window programs.
cli_usage=$("$wine64" "$installed/quenvar-cli.exe" --help 2>&1 | tr -d '\r' | sed -n 1p)
case "$cli_usage" in
  "Usage: quenvar-cli "*) echo "msi-check: the installed quenvar-cli.exe answers: $cli_usage" ;;
  *) fail "the installed quenvar-cli.exe --help said: $cli_usage" ;;
esac
stop_wineserver
xvfb-run -a -s "-screen 0 1280x900x24" \
  tests/windows/programs-under-wine.sh "$installed" "$out/screenshots" | sed 's/^/msi-check: /'
stop_wineserver

timeout "$kMsiexecTimeout" "$wine64" msiexec /x "$(windows_path "$msi")" /qn ||
  fail "msiexec /x failed with status $?"
stop_wineserver
files_outside_windows >"$out/files-after"
if ! diff -u "$out/files-before" "$out/files-after" >"$out/files-left"; then
  fail "files left or changed after removal:$(printf '\n'; grep '^[-+]\.' "$out/files-left")"
fi
mentions=$(registry_mentions)
[ "$mentions" -eq 0 ] || fail "$mentions registry lines still name quenvar after removal: $(grep -i quenvar "$WINEPREFIX"/system.reg "$WINEPREFIX"/user.reg | head -5)"
echo "msi-check: removed; no file outside C:\\windows and no registry value is left of it"
