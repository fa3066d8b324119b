#!/usr/bin/env bash
# Room: platform/store.
# The real program unpacked in a shared sticky folder (as in /tmp), where a
# second local user owns the link "lib" beside the program's folder and keeps
# swapping it by rename between the player's module and a library of its own.
# The program is started again and again and asked for Statistiques: the
# other user's library must never run (it would leave a mark as it is
# loaded). Then, with the link the player's own, Statistiques opens.
# Needs root, to make the second user (removed again at the end).
source "$(dirname "$0")/../../support/realwin.sh"
: "${ZOVA_HISTORY_MODULE:?path of the history module}"
[ "$(id -u)" = 0 ] || { rw_log "SKIP: needs root, to make a second local user"; exit 77; }

starts=${MODULE_SWAP_STARTS:-20}
other=zova-swapper
made_user=""
swapper=""
shared=$(mktemp -d /tmp/zova-shared.XXXXXX)
end_swap() {
    [ -z "$swapper" ] || rw_end_pid "$swapper"
    rm -rf "$shared"
    [ -z "$made_user" ] || userdel "$other"
}
trap 'rc=$?; end_swap; (exit $rc); rw_cleanup' EXIT

if ! getent passwd "$other" >/dev/null; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$other" || rw_fail "could not make the user $other"
    made_user=1
fi

# The shared folder, root's and sticky like /tmp, and the player's game in it.
chmod 1777 "$shared"
mkdir -p "$shared/bin" "$shared/mine/zova"
cp "$ZOVA_BIN" "$shared/bin/zova"
cp "$ZOVA_HISTORY_MODULE" "$shared/mine/zova/"
chmod -R go-w "$shared/bin" "$shared/mine"
module_name=$(basename "$ZOVA_HISTORY_MODULE")

# The other user's library: it leaves a mark when loaded, whatever is asked of it.
mark=$RW_WORK/ran
mkdir -p "$shared/theirs/zova"
printf '#include <fcntl.h>\n#include <unistd.h>\n__attribute__((constructor)) static void ran(void)\n{\n    int fd = open("%s", O_WRONLY | O_CREAT | O_APPEND, 0644);\n    if (fd >= 0) { write(fd, "ran\\n", 4); close(fd); }\n}\n' "$mark" >"$RW_WORK/theirs.c"
"${CC:-cc}" -shared -fPIC -o "$shared/theirs/zova/$module_name" "$RW_WORK/theirs.c" || rw_fail "could not build the other user's library"
chown -R "$other" "$shared/theirs"

# The link, the other user's, pointed back and forth as fast as it can.
setpriv --reuid="$other" --regid="$(id -g "$other")" --clear-groups -- /usr/bin/python3 -c '
import os, sys
lib, step = sys.argv[1], sys.argv[1] + ".next"
os.symlink("mine", lib)
while True:
    for target in ("theirs", "mine"):
        os.symlink(target, step)
        os.rename(step, lib)
' "$shared/lib" &
swapper=$!
rw_wait 10 "the other user's link" test -L "$shared/lib"
[ "$(stat -c %U "$shared/lib")" = "$other" ] || rw_fail "the link is not the other user's"

ZOVA_BIN=$shared/bin/zova
rw_desktop

answered() { # the Statistiques window, or a message saying why there is none
    rw_visible_window "$1" '^ZOVA - Statistiques$' >/dev/null || rw_visible_window "$1" '^ZOVA$' >/dev/null
}

# statistics PROFILE: a start, Statistiques asked for from the menu, the answer waited for, the end
statistics() {
    local pid main
    rw_start "$1"
    pid=$RW_PID
    main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
    rw_key "$main" alt+o
    rw_wait 10 "the Options menu" rw_popup "$pid"
    xdotool key Right s
    rw_wait 20 "$1: an answer to Statistiques" answered "$pid"
    ANSWER=$(rw_visible_window "$pid" '^ZOVA - Statistiques$' >/dev/null && echo statistics || echo message)
    rw_end_pid "$pid"
}

for i in $(seq 1 "$starts"); do
    statistics "p$i"
    [ ! -e "$mark" ] || rw_fail "start $i: the other user's library ran inside the game"
    # Refused at the link, said as for a missing module.
    [ "$ANSWER" = message ] || rw_fail "start $i: Statistiques opened through the other user's link"
    grep -q "« $shared/lib » appartient à un autre utilisateur" "$RW_WORK/zova-p$i.log" ||
        rw_fail "start $i: the refusal does not name the other user's link"
    kill -0 "$swapper" 2>/dev/null || rw_fail "the swapping stopped"
done
rw_log "$starts starts: the other user's library never ran"

# The same game with the link its player's own: the module is found through it.
rw_end_pid "$swapper"
swapper=""
rm -f "$shared/lib" "$shared/lib.next"
ln -s mine "$shared/lib"
statistics own
[ "$ANSWER" = statistics ] || rw_fail "Statistiques did not open through the player's own link"
[ ! -e "$mark" ] || rw_fail "the other user's library ran"
rw_log "ok"
