#!/usr/bin/env bash
# Room: the Windows program under Wine (packaging/windows, app, main).
# TrustedModule on Windows' own file rights, as Wine derives them from the
# Unix owner and mode: a module the player owns, in folders no one else may
# change, is loaded; one that another user owns, or that another user may
# change, or whose folder or a folder above it another user may change, is
# refused, naming what is at fault; a missing one is said to be missing.
# While checked and held, no other program can write, rename or delete it;
# a folder swapped meanwhile does not change what loads: the held file does.
# Under a folder of the build (/tmp lets everyone remove entries, which
# Windows' rights cannot say "sticky" for).
source "$(dirname "$0")/lib.sh"
probe=${ZW_TRUSTED_PROBE:?the probe program}
here=$(dirname "$0")
export WINEPATH=$(winepath -w "$ZW_PROGRAM") # Qt's DLLs
cases=$ZW_BUILD/trusted-module-cases
rm -rf "$cases" && mkdir -p "$cases" && chmod 755 "$cases"
x86_64-w64-mingw32-gcc-posix -shared -O2 -o "$RW_WORK/probe.dll" "$here/probe_module.c"
x86_64-w64-mingw32-gcc-posix -shared -O2 -DANSWER=7 -o "$RW_WORK/impostor.dll" "$here/probe_module.c"
run() { wine "$probe" "$@" 2>/dev/null | tr -d '\r'; }
win() { winepath -w "$1"; }

place() { # place CASE: a fresh folder cases/CASE/in holding probe.dll, all 755/644
    mkdir -p "$cases/$1/in" && chmod 755 "$cases/$1" "$cases/$1/in"
    install -m 644 "$RW_WORK/probe.dll" "$cases/$1/in/probe.dll"
}
expect() { # expect CASE WANTED: probe check's output for cases/CASE/in/probe.dll
    local got
    got=$(run check "$(win "$cases/$1/in/probe.dll")")
    [ "$got" = "$2" ] || rw_fail "$1: got '$got', wanted '$2'"
    rw_log "$1: $(echo "$got" | head -n 1)"
}
at() { win "$cases/$1"; }

place trusted
expect trusted "open: trusted
resolve: 42"
place file_writable && chmod o+w "$cases/file_writable/in/probe.dll"
expect file_writable "open: « $(at file_writable/in/probe.dll) » peut être modifié par d'autres utilisateurs"
place folder_writable && chmod o+w "$cases/folder_writable/in"
expect folder_writable "open: « $(at folder_writable/in) » peut être modifié par d'autres utilisateurs"
place above_writable && chmod o+w "$cases/above_writable"
expect above_writable "open: « $(at above_writable) » peut être modifié par d'autres utilisateurs"
place foreign && chown 65534 "$cases/foreign/in/probe.dll"
expect foreign "open: « $(at foreign/in/probe.dll) » appartient à un autre utilisateur"
place foreign_folder && chown 65534 "$cases/foreign_folder/in"
expect foreign_folder "open: « $(at foreign_folder/in) » appartient à un autre utilisateur"
mkdir -p "$cases/missing/in"
expect missing "open: « $(at missing/in/probe.dll) » n'existe pas"

# Held: another program's tries fail with a sharing violation (32).
place held
module=$cases/held/in/probe.dll
wine "$probe" hold "$(win "$module")" >"$RW_WORK/hold.out" 2>/dev/null &
holder=$!
RW_PROGRAMS+=("$holder")
rw_wait 30 "the module held" grep -q '^held' "$RW_WORK/hold.out"
changes=$(run change "$(win "$module")")
for try in write rename delete; do
    echo "$changes" | grep -qx "$try: refused 32" || rw_fail "held, yet $try: $(echo "$changes" | grep "^$try:")"
done
held_now=$module
echo "$changes" | grep -qx 'rename folder: ok' && held_now=$cases/held/in.moved/probe.dll
cmp -s "$held_now" "$RW_WORK/probe.dll" || rw_fail "the held module changed"
# The player's own folder may be renamed (Windows refuses while a file in it
# is open; Wine lets it be): an impostor then put at the old place is not
# loaded, nor anything else (the held file is no longer at the path).
wanted="resolve: 42"
if echo "$changes" | grep -qx 'rename folder: ok'; then
    rw_log "Wine let the folder of the held module be renamed; an impostor goes in its place"
    mkdir -p "$cases/held/in"
    install -m 644 "$RW_WORK/impostor.dll" "$module"
    wanted="resolve failed: « $(win "$module") » n'est plus le fichier vérifié"
fi
touch "$module.release"
rw_wait 30 "the held module loaded" grep -q '^resolve' "$RW_WORK/hold.out"
[ "$(tr -d '\r' <"$RW_WORK/hold.out" | tail -n 1)" = "$wanted" ] ||
    rw_fail "after the swap: $(tr -d '\r' <"$RW_WORK/hold.out" | tail -n 1), wanted $wanted"
chown -R 0 "$cases" && rm -rf "$cases"
rw_log "ok"
