#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The installer: /S installs silently into Program Files\ZOVA with a
# Start-menu entry and an entry among the installed programs; the installed
# program starts and shows its board; the uninstaller (/S) removes every
# installed file, the entry and the folder, and leaves the player's scores in
# HKCU\Software\Zova_GASPERINDO as they were.
source "$(dirname "$0")/lib.sh"
setup=$(ls "$ZW_BUILD"/zova-*-setup.exe 2>/dev/null | head -n 1) || true
[ -n "$setup" ] || rw_fail "no installer in $ZW_BUILD"
rw_desktop

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/ZOVA"
menu_link="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/ZOVA.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOVA'
rm -rf "$folder"

# A score of the player's, which nothing of the installer may touch.
wine reg add 'HKCU\Software\Zova_GASPERINDO\Scores' /v Nom1 /d Gardé /f >/dev/null
scores_before=$(zw_reg_query 'HKCU\Software\Zova_GASPERINDO\Scores')

timeout 120 wine "$setup" /S >>"$RW_WORK/setup.log" 2>&1 || rw_fail "the silent install failed"
wineserver -w
[ -f "$folder/zova.exe" ] || rw_fail "no zova.exe in Program Files\\ZOVA"
[ -f "$folder/uninstall.exe" ] || rw_fail "no uninstaller"
[ -f "$menu_link" ] || rw_fail "no Start-menu entry"
zw_reg_query "$uninstall_key" | grep -q 'DisplayName *REG_SZ *ZOVA$' || rw_fail "not listed among the installed programs"
zw_reg_query "$uninstall_key" | grep -q 'UninstallString *REG_SZ *".*uninstall.exe" /AllUsers$' || rw_fail "no uninstall command for every user"
# Exactly the program's folder, nothing else.
(cd "$ZW_PROGRAM" && find . -type f | sort) >"$RW_WORK/expected"
echo ./uninstall.exe >>"$RW_WORK/expected"
(cd "$folder" && find . -type f | sort) >"$RW_WORK/installed"
sort -o "$RW_WORK/expected" "$RW_WORK/expected"
diff "$RW_WORK/expected" "$RW_WORK/installed" >&2 || rw_fail "the installed files differ from the program's folder"

zw_start "$folder/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_click_board "$main" 409 24
zw_close "$main" "$RW_PID" "the installed program, closed"

# The uninstaller copies itself elsewhere and returns at once: its work is
# waited for through the folder going.
timeout 60 wine "$folder/uninstall.exe" /S >>"$RW_WORK/setup.log" 2>&1 || rw_fail "the silent uninstall failed"
rw_wait 60 "the program's folder to go" rw_not test -e "$folder"
wineserver -w
[ ! -e "$menu_link" ] || rw_fail "the Start-menu entry is left"
zw_reg_query "$uninstall_key" >/dev/null && rw_fail "still listed among the installed programs"
[ "$(zw_reg_query 'HKCU\Software\Zova_GASPERINDO\Scores')" = "$scores_before" ] ||
    rw_fail "the uninstaller changed the player's scores"
[ "$(zw_reg 'Software\Zova_GASPERINDO\Scores' Nom1)" = Gardé ] || rw_fail "the player's name is gone"
rw_log "ok"
