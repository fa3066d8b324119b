#!/usr/bin/env bash
# Makes the Windows installer and the portable archive from a build:
#   make-installer.sh BUILD_DIR VERSION
# Lays the program's folder out with `cmake --install` (stripped), then writes
# BUILD_DIR/zova-VERSION-setup.exe (NSIS) and BUILD_DIR/zova-VERSION-win64.zip
# (the folder as ZOVA\, runs where it is unpacked).
set -euo pipefail
build=$(cd "$1" && pwd)
version=$2
here=$(cd "$(dirname "$0")" && pwd)
stage=$build/stage
program=$stage/bin

rm -rf "$stage"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
# Debian's MinGW run-time and Qt DLLs carry their symbols; players need none.
find "$program" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

# The file list, once for installing and once for removing, folder by folder.
files=$build/installer-files.nsh
{
    echo '!macro InstallFiles'
    (cd "$program" && find . -type d | sort) | while read -r dir; do
        rel=${dir#./}; rel=${rel#.}
        win=${rel//\//\\}
        echo "  SetOutPath \"\$INSTDIR${win:+\\$win}\""
        (cd "$program/$dir" && find . -maxdepth 1 -type f | sort) | while read -r f; do
            echo "  File \"$program/${rel:+$rel/}${f#./}\""
        done
    done
    echo '!macroend'
    echo '!macro UninstallFiles'
    (cd "$program" && find . -type f | sort) | while read -r f; do
        rel=${f#./}
        echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    # Deepest folders first; the program's own folder last, by the caller.
    (cd "$program" && find . -mindepth 1 -type d | sort -r) | while read -r dir; do
        rel=${dir#./}
        echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
    echo '!macroend'
    echo "!define SIZE_KB $(du -sk "$program" | cut -f1)"
} >"$files"

setup=$build/zova-$version-setup.exe
source=$(cd "$here/../.." && pwd)
makensis -V2 -DVERSION="$version" -DFILES="$files" -DOUTFILE="$setup" \
    -DICON="$source/packaging/icons/zova.ico" -DLICENCE="$source/LICENSE" \
    -DPICTURE="$source/packaging/icons/zova-installer.bmp" "$here/zova.nsi" >&2

zip=$build/zova-$version-win64.zip
rm -f "$zip"
rm -rf "$stage/zip" && mkdir -p "$stage/zip" && cp -a "$program" "$stage/zip/ZOVA"
(cd "$stage/zip" && zip -qr -X "$zip" ZOVA)
rm -rf "$stage/zip"
echo "$setup"
echo "$zip"
