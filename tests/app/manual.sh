#!/usr/bin/env bash
# The manual page says what the program does: its options, the files it
# reads and writes (the advice's cache among them) and its exit codes.
set -euo pipefail
: "${ZOVA_BIN:?path of the program}" "${ZOVA_ROOT:?source folder}"
fail() { echo "FAIL: $*" >&2; exit 1; }
page="$ZOVA_ROOT/packaging/linux/zova.6"
# The page's text without its requests and escapes.
text=$(sed -e '/^\.\(TH\|SH\|TP\|PP\)/d' -e 's/^\.[A-Z]* //' -e 's/\\-/-/g' -e 's/"//g' "$page" | tr -s ' \n' ' ')
section() { awk -v s="$1" '/^\.SH/ { on = index($0, s) > 0; next } on' "$page" | sed 's/\\-/-/g'; }

options=$(env -u DISPLAY "$ZOVA_BIN" --help | grep -o -- ' --\?[a-z]\+' | sort -u)
[ -n "$options" ] || fail "no option in --help"
for option in $options; do
    grep -q -- "$option" <<<"$(section OPTIONS)" || fail "option $option not in OPTIONS"
done
files=$(section FICHIERS)
for f in 'images/de1.bmp' '/usr/share/zova/images/' 'GASPERINDO/ZOVA.ini' 'GASPERINDO/ZOVA/strategy.bin'; do
    grep -qF -- "$f" <<<"$files" || fail "$f not in FICHIERS"
done
codes=$(section 'CODE DE RETOUR')
for want in '^\.B 0$' '^\.B 1$' 'option inconnue' 'affichage'; do
    grep -q -- "$want" <<<"$codes" || fail "'$want' not in CODE DE RETOUR"
done
grep -q 'Conseils' <<<"$text" || fail "the advice is not named"
echo ok
