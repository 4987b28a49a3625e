# Sourced by the scripts that run Windows programs under wine64 on a display: a program that
# crashes then ends at once with a failing status, instead of waiting behind wine's crash dialog.
# Measured with wine 8 (a program that writes through a null pointer, on Xvfb with openbox): the
# prefix's own debugger (winedbg --auto) showed the dialog and waited; with the dialog off it
# printed a backtrace and the program's status was 0, a pass. With no debugger at all the
# program ends in 0.03 s with status 5 (0xC0000005, the access violation).
#   wine_crash_ends   once the prefix exists (WINEPREFIX)
wine_crash_ends() {
  /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
    /t REG_DWORD /d 0 /f >/dev/null 2>&1
  /usr/lib/wine/wine64 reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
    /v Debugger /t REG_SZ /d "" /f >/dev/null 2>&1
}
