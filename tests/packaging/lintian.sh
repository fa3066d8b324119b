#!/usr/bin/env bash
# lintian finds no error in the package; what else it says is shown.
set -euo pipefail
: "${PKG_OUT:?}"
deb=$(ls "$PKG_OUT"/zova_*.deb)
rc=0
out=$(lintian --tag-display-limit 0 "$deb" 2>&1) || rc=$?
echo "$out"
if grep -q '^E: ' <<<"$out"; then
    echo "FAIL: lintian reports errors" >&2
    exit 1
fi
[ "$rc" = 0 ] || { echo "FAIL: lintian ended with $rc" >&2; exit 1; }
echo "ok: no lintian error"
