#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# The installer as a player meets it: the die icon on setup.exe and on the
# uninstaller (the images of packaging/icons/zova.ico, not NSIS's own), the
# version record in French, and zova.exe's icon and version tagged French;
# clicked through by keyboard: the licence page shows LICENSE, the users page
# offers every user (chosen) or the player alone, the folder page Program
# Files\ZOVA, the last page a ticked box "Lancer ZOVA" that starts the
# installed game as the player who ran the installer, not elevated, beside
# the die's picture; the branding line names ZOVA and its version. The uninstaller removes
# %LOCALAPPDATA%\GASPERINDO only when nothing is left in it.
source "$(dirname "$0")/lib.sh"
setup=$(ls "$ZW_BUILD"/zova-*-setup.exe 2>/dev/null | head -n 1) || true
[ -n "$setup" ] || rw_fail "no installer in $ZW_BUILD"
here=$(dirname "$0")
x86_64-w64-mingw32-gcc-posix -O2 -o "$RW_WORK/window_probe.exe" "$here/window_probe.c"
x86_64-w64-mingw32-gcc-posix -O2 -o "$RW_WORK/resources.exe" "$here/resources.c" -lversion
x86_64-w64-mingw32-gcc-posix -O2 -o "$RW_WORK/token_probe.exe" "$here/token_probe.c"
rw_desktop

drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/ZOVA"
rm -rf "$folder"
resources() { (cd "$RW_WORK" && wine resources.exe "$(winepath -w "$1")") 2>/dev/null | tr -d '\r'; }
FRENCH=1036

# The die's images, hashed as resources.exe hashes icon resources.
/usr/bin/python3 - "$ZW_SOURCE/packaging/icons/zova.ico" >"$RW_WORK/die" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
for i in range(struct.unpack_from('<H', data, 4)[0]):
    size, offset = struct.unpack_from('<II', data, 6 + 16 * i + 8)
    h = 0xcbf29ce484222325
    for byte in data[offset:offset + size]:
        h = ((h ^ byte) * 0x100000001b3) & 0xffffffffffffffff
    print('%016x' % h)
PY
sort -o "$RW_WORK/die" "$RW_WORK/die"
die_icon() { # die_icon FILE WHAT
    resources "$1" | awk '$1 == "icon" { print $3 }' | sort >"$RW_WORK/icons"
    diff "$RW_WORK/die" "$RW_WORK/icons" >&2 || rw_fail "$2 does not carry the die icon"
}
french_record() { # french_record FILE WHAT
    local out
    out=$(resources "$1")
    echo "$out" | grep -qx "translation $FRENCH 1200" || rw_fail "$2: the version record is not French"
    for text in 'ProductName ZOVA' 'CompanyName GASPERINDO' 'FileVersion 1.1.0.0' 'ProductVersion 1.1.0.0'; do
        echo "$out" | grep -qx "text $text" || rw_fail "$2: no '$text' in the version record"
    done
}
die_icon "$setup" "the installer"
french_record "$setup" "the installer"
french_record "$ZW_PROGRAM/zova.exe" "zova.exe"
# Read back with icoutils' wrestool too: the version record's texts, and
# zova.exe's manifest.
version_text() { # version_text FILE KEY: a text of the version record, as wrestool extracts it
    wrestool -x --raw --type=16 "$1" | /usr/bin/python3 -c '
import sys
data, key = sys.stdin.buffer.read(), (sys.argv[1] + "\0").encode("utf-16-le")
at = data.find(key)
if at < 0: sys.exit(1)
start = at - 6  # wLength, wValueLength, wType before the key
where = at + len(key)
where += (4 - (where - start) % 4) % 4
end = where
while data[end:end + 2] != b"\0\0": end += 2
print(data[where:end].decode("utf-16-le"))' "$2"
}
for pair in "LegalCopyright|Copyright (c) 2026 The ZOVA developers" "OriginalFilename|zova.exe" "InternalName|zova" \
            "FileDescription|ZOVA"; do
    got=$(version_text "$ZW_PROGRAM/zova.exe" "${pair%%|*}") || true
    [ "$got" = "${pair#*|}" ] || rw_fail "zova.exe's ${pair%%|*} is '$got'"
done
[ "$(version_text "$setup" FileDescription || true)" = "Programme d'installation de ZOVA" ] ||
    rw_fail "the installer's description is '$(version_text "$setup" FileDescription)'"
manifest=$(wrestool -x --raw --type=24 --name=1 "$ZW_PROGRAM/zova.exe" 2>/dev/null) || true
for part in '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>' \
            '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' \
            '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>' \
            '>PerMonitorV2</dpiAwareness>' '>true/pm</dpiAware>'; do
    echo "$manifest" | grep -qF "$part" || rw_fail "zova.exe's manifest lacks $part"
done
echo "$manifest" | xmllint --noout - 2>/dev/null || [ "$(command -v xmllint)" = "" ] || rw_fail "zova.exe's manifest is not well-formed XML"
other=$(resources "$ZW_PROGRAM/zova.exe" | awk '$1 == "lang" && $3 != '$FRENCH)
[ -z "$other" ] || rw_fail "zova.exe has resources not tagged French: $other"

# Clicked through. Each page is known by its controls, read with Win32.
controls() { (cd "$RW_WORK" && wine window_probe.exe controls "$caption") 2>/dev/null | tr -d '\r'; }
page() { controls | grep -q "$1"; } # page PATTERN: a control of the page shows it
(cd "$RW_WORK" && exec wine "$setup") >>"$RW_WORK/setup.log" 2>&1 &
RW_PROGRAMS+=("$!")
# NSIS's French caption ends with a space.
window=$(zw_wait_window '^Installation de ZOVA *$')
caption=$(xdotool getwindowname "$window")
rw_wait 30 "the licence page" page 'Permission is hereby granted, free of charge'
page "^Button - J'a&ccepte\$" || rw_fail "no French accept button on the licence page"
rw_shot licence
page '^Static - ZOVA 1\.1\.0\.0$' || rw_fail "the branding line does not name ZOVA $(controls | grep -i nullsoft)"
rw_key "$window" Return
rw_wait 30 "the users page" page 'Installer pour tous les utilisateurs$'
page '^Button 1 Installer pour tous les utilisateurs$' || rw_fail "every user is not the choice offered first: $(controls | grep -i installer)"
page '^Button 0 Installer seulement pour moi$' || rw_fail "no install for the player alone"
rw_shot utilisateurs
rw_key "$window" Return
rw_wait 30 "the folder page" page 'Program Files\\ZOVA'
rw_shot dossier
rw_key "$window" Return
rw_wait 120 "the last page" page '^Button [01] Lancer ZOVA$'
rw_shot fin
# The die beside the text, not NSIS's stock picture: its navy, at least half
# as many pixels as in packaging/icons/zova-installer.bmp (the page may show it
# scaled down).
die_pixels=$(zw_pixels "$ZW_SOURCE/packaging/icons/zova-installer.bmp" 0,0,128)
shown=$(zw_pixels "$(zw_picture "$window" fin-page)" 0,0,128)
[ "$shown" -ge $((die_pixels / 2)) ] || rw_fail "the last page's picture is not the die ($shown navy pixels, the die has $die_pixels)"
page '^Button 1 Lancer ZOVA$' || rw_fail "'Lancer ZOVA' is not ticked"
[ -f "$folder/zova.exe" ] || rw_fail "no zova.exe in Program Files\\ZOVA"
die_icon "$folder/uninstall.exe" "the uninstaller"
[ "$(version_text "$folder/uninstall.exe" FileDescription || true)" = "Désinstallation de ZOVA" ] ||
    rw_fail "the uninstaller's description is '$(version_text "$folder/uninstall.exe" FileDescription)'"
rw_key "$window" Return
main=$(zw_wait_window '^ZOVA v1\.1$')
rw_shot lance
# Started as the player who ran the installer, with the rights of a program
# the player starts (the probe): the same account, the same elevation. Wine
# gives every process an administrator's full token, so there both are
# "full elevated"; only Windows shows the limited token the shell hands on.
(cd "$RW_WORK" && wine token_probe.exe) 2>/dev/null | tr -d '\r' >"$RW_WORK/tokens"
rw_log "tokens: $(tr '\n' ';' <"$RW_WORK/tokens")"
self=$(awk '$1 == "self" { $1 = ""; print }' "$RW_WORK/tokens")
game=$(awk '$1 == "zova.exe" { $1 = ""; print }' "$RW_WORK/tokens")
[ "$(echo "$game" | wc -l)" = 1 ] && [ -n "$game" ] || rw_fail "not one zova.exe running: $game"
[ "$game" = "$self" ] || rw_fail "the game runs with other rights than the player's: $game, not $self"
rw_key "$main" alt+F4
rw_wait 30 "the started game to end" rw_not zw_visible_window '^ZOVA v1\.1$'
wineserver -w

# The player's folder: kept while it holds something, gone once empty.
local_app=$(winepath -u "$(wine cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')")
[ -d "$local_app" ] || rw_fail "no %LOCALAPPDATA% ($local_app)"
player=$local_app/GASPERINDO
# Whatever earlier cases left there (the advice's table) goes first.
rm -rf "$player" && mkdir -p "$player" && echo kept >"$player/kept.txt"
uninstall() {
    timeout 60 wine "$folder/uninstall.exe" /S >>"$RW_WORK/setup.log" 2>&1 || rw_fail "the silent uninstall failed"
    rw_wait 60 "the program's folder to go" rw_not test -e "$folder"
    wineserver -w
}
uninstall
[ "$(cat "$player/kept.txt" 2>/dev/null)" = kept ] || rw_fail "the uninstaller removed a folder that held a file"
timeout 120 wine "$setup" /S >>"$RW_WORK/setup.log" 2>&1 || rw_fail "the silent install failed"
wineserver -w
zw_visible_window '^ZOVA v1\.1$' && rw_fail "the silent install started the game"
# Empty, as a save of the table leaves it.
rm -rf "$player" && mkdir -p "$player"
uninstall
[ ! -e "$player" ] || rw_fail "the uninstaller left the empty %LOCALAPPDATA%\\GASPERINDO"
rw_log "ok"
