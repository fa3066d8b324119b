#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The portable archive unpacked anywhere runs: the board is captioned
# "ZOVA v1.1", and LANCER draws five faces read from images\ beside zova.exe
# (the program is started from an empty folder). "Conseils" switched on
# prepares its table into the Windows cache folder and is stored in the
# registry.
source "$(dirname "$0")/lib.sh"
zip=$(ls "$ZW_BUILD"/zova-*-win64.zip 2>/dev/null | head -n 1) || true
[ -n "$zip" ] || rw_fail "no portable archive in $ZW_BUILD"
unzip -q "$zip" -d "$RW_WORK/unpacked"
rw_desktop
zw_start "$RW_WORK/unpacked/ZOVA/zova.exe"
main=$(zw_wait_window '^ZOVA v1\.1$')
[ "$(xdotool getwindowname "$main")" = "ZOVA v1.1" ] || rw_fail "caption '$(xdotool getwindowname "$main")'"
rw_activate "$main"
sleep 1
rw_board_picture "$main" "$RW_WORK/before.png"
rw_click_board "$main" 409 24
sleep 1
rw_board_picture "$main" "$RW_WORK/after.png"
cp "$RW_WORK/after.png" "$RW_ARTIFACTS/windows-board-after-lancer.png" 2>/dev/null || { mkdir -p "$RW_ARTIFACTS"; cp "$RW_WORK/after.png" "$RW_ARTIFACTS/windows-board-after-lancer.png"; }
# Each die's place, between its caption and its hold box: empty ground
# before, a face after.
for i in 0 1 2 3 4; do
    x=$((8 + 64 * i))
    convert "$RW_WORK/before.png" -crop "40x36+$x+36" +repage "$RW_WORK/b$i.png"
    convert "$RW_WORK/after.png" -crop "40x36+$x+36" +repage "$RW_WORK/a$i.png"
    changed=$(rw_pixels_differ "$RW_WORK/b$i.png" "$RW_WORK/a$i.png" || true)
    [ "$changed" -gt 300 ] || rw_fail "die $((i + 1)): only $changed pixels changed after LANCER"
    colours=$(convert "$RW_WORK/a$i.png" -unique-colors -format '%w' info:)
    [ "$colours" -ge 2 ] || rw_fail "die $((i + 1)): a plain area after LANCER"
done
rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Local/GASPERINDO
rw_key "$main" alt+o
rw_wait 10 "the Options menu" zw_visible_popup
xdotool key c
table() { find "$WINEPREFIX"/drive_c/users/*/AppData/Local/GASPERINDO/ZOVA/cache -name strategy.bin -size +1k | grep -q .; }
rw_wait 120 "the advice's table in the cache folder" table
zw_close "$main" "$RW_PID" "closed by the window manager"
[ "$(zw_reg 'Software\Zova_GASPERINDO\Config' Conseils)" = 1 ] || rw_fail "Conseils switched on is not stored"
rw_log "ok"
