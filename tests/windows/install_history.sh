#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The history from the installer on: installed for the player alone
# (/CurrentUser: %LOCALAPPDATA%\Programs\ZOVA, no administrator rights, the
# uninstall entry under HKCU), the first "Statistiques" of an install with no
# history yet opens on an empty history; a game played to the end is kept;
# the uninstaller keeps the history (and its folder); the portable archive,
# unpacked into the player's own folder, finds it and draws its bars.
source "$(dirname "$0")/lib.sh"
setup=$(ls "$ZW_BUILD"/zova-*-setup.exe 2>/dev/null | head -n 1) || true
zip=$(ls "$ZW_BUILD"/zova-*-win64.zip 2>/dev/null | head -n 1) || true
[ -n "$setup" ] && [ -n "$zip" ] || rw_fail "no installer or archive in $ZW_BUILD"
rw_desktop
wine reg delete 'HKCU\Software\Zova_GASPERINDO' /f >/dev/null 2>&1 || true
local_app=$(zw_local_app_data)
history=$local_app/GASPERINDO/ZOVA/historique.sqlite
rm -rf "$local_app/GASPERINDO"
folder=$local_app/Programs/ZOVA
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\ZOVA'
rm -rf "$folder"
# Left by an earlier case that stopped half-way, it would look like this one's.
wine reg delete "HKLM\\$uninstall_key" /f >/dev/null 2>&1 || true

timeout 120 wine "$setup" /S /CurrentUser >>"$RW_WORK/setup.log" 2>&1 || rw_fail "the silent install for the player failed"
wineserver -w
[ -f "$folder/zova.exe" ] && [ -f "$folder/zova-history.dll" ] || rw_fail "not installed in $folder"
zw_reg_query "HKCU\\$uninstall_key" | grep -q 'UninstallString *REG_SZ *".*uninstall.exe" /CurrentUser$' ||
    rw_fail "no uninstall entry of the player's"
zw_reg_query "HKLM\\$uninstall_key" >/dev/null && rw_fail "an install for the player alone wrote the machine's entry"

zw_start "$(winepath -w "$folder/zova.exe")"
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_activate "$main"
# First start of Statistiques: nothing played yet, its window opens all the same.
zw_help_menu "$main" s
stats=$(zw_wait_window '^ZOVA - Statistiques$')
rw_shot statistiques-empty
zw_visible_window '^ZOVA$' && rw_fail "Statistiques answered with a message: $(zw_picture "$(zw_visible_window '^ZOVA$')" message)"
rw_key "$stats" alt+F4
rw_wait 15 "Statistiques closed" rw_not zw_visible_window '^ZOVA - Statistiques$'

zw_finish_game "$main" Zoe
one_game() { [ "$(zw_games "$history")" = 1 ]; }
rw_wait 60 "the game in the history" one_game
zw_close "$main" "$RW_PID" "the installed game, closed"
wineserver -w
cp "$history" "$RW_WORK/kept.sqlite"

timeout 60 wine "$folder/uninstall.exe" /S /CurrentUser >>"$RW_WORK/setup.log" 2>&1 || rw_fail "the silent uninstall failed"
rw_wait 60 "the program's folder to go" rw_not test -e "$folder"
wineserver -w
zw_reg_query "HKCU\\$uninstall_key" >/dev/null && rw_fail "still listed among the player's programs"
[ "$(zw_games "$history")" = 1 ] || rw_fail "the uninstaller did not keep the history"
cmp -s "$history" "$RW_WORK/kept.sqlite" || rw_fail "the uninstaller changed the history"

# The archive, unpacked in the player's own folder.
profile=$(winepath -u "$(wine cmd /c 'echo %USERPROFILE%' 2>/dev/null | tr -d '\r')")
rm -rf "$profile/Jeux" && mkdir -p "$profile/Jeux"
(cd "$profile/Jeux" && unzip -q "$zip")
zw_start "$(winepath -w "$profile/Jeux/ZOVA/zova.exe")"
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_activate "$main"
zw_statistics_drawn "$main" "the archive's copy"
zw_close "$main" "$RW_PID" "the archive's copy, closed"
rm -rf "$profile/Jeux"
rw_log "ok"
