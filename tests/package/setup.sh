#!/usr/bin/env bash
# scripts/setup as root, through sudo, and with neither: on a PATH of stand-in
# commands that say which packages are missing and record what apt-get and
# sudo were asked, so nothing is installed and the real user does not matter.
set -euo pipefail
: "${PKG_SOURCE:?}"
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/zova-setup.XXXXXX")
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir "$bin"
bash=$(command -v bash)
for tool in grep cat env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
# Installed unless named in STUB_MISSING.
for p in $STUB_MISSING; do [ "$p" = "${!#}" ] && exit 1; done
printf 'install ok installed'
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "$STUB_UID"
EOF
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$STUB_LOG"
EOF
cat >"$work/sudo" <<'EOF'
#!/bin/bash
echo "sudo" >>"$STUB_LOG"
exec "$@"
EOF
chmod +x "$bin"/* "$work/sudo"

# uid | sudo there | missing | exit code | what apt-get and sudo were asked ("" none)
cases=(
    "0|yes||0|"
    "1000|yes||0|"
    "0|yes|xdotool weston|0|apt-get update -qq;apt-get install -y -qq --no-install-recommends xdotool weston"
    "1000|yes|xdotool|0|sudo;apt-get update -qq;sudo;apt-get install -y -qq --no-install-recommends xdotool"
    "1000|no|xdotool weston|1|"
    "1000|no||0|"
)
for c in "${cases[@]}"; do
    IFS='|' read -r uid sudo missing code asked <<<"$c"
    what="uid $uid, sudo $sudo, missing '$missing'"
    rm -f "$bin/sudo"
    [ "$sudo" = no ] || ln -s "$work/sudo" "$bin/sudo"
    : >"$work/log"
    rc=0
    env -i PATH="$bin" STUB_UID="$uid" STUB_MISSING="$missing" STUB_LOG="$work/log" \
        "$bash" "$PKG_SOURCE/scripts/setup" >"$work/out" 2>"$work/err" || rc=$?
    [ "$rc" = "$code" ] || fail "$what: exit code $rc, expected $code ($(cat "$work/err"))"
    [ "$(paste -sd";" "$work/log")" = "$asked" ] ||
        fail "$what: asked '$(cat "$work/log")', expected '$asked'"
    if [ "$code" = 1 ]; then
        # The packages and the exact command to run as root, on standard error.
        grep -qx "scripts/setup: these Debian packages are missing: $missing" "$work/err" ||
            fail "$what: packages not named: $(cat "$work/err")"
        grep -qx "  apt-get update && apt-get install -y --no-install-recommends $missing" "$work/err" ||
            fail "$what: no command to run as root: $(cat "$work/err")"
        ! grep -qi 'command not found' "$work/err" || fail "$what: $(cat "$work/err")"
    fi
    echo "ok: $what"
done
