#!/usr/bin/python3
"""Gives the uninstaller a version record of its own: NSIS writes the
installer's into it, whose description would have Windows ask whether to let
"the installation" run when the player uninstalls. Called by makensis
(!uninstfinalize) on the uninstaller before it goes into the installer:

    uninstaller-description.py UNINSTALLER INSTALLER_TEXT UNINSTALLER_TEXT

The new text replaces the old in place, in the same room (it must not be
longer), the rest of the room filled with zeros and the value's length set to
the new text's; nothing else of the file moves. The uninstaller checks itself
at start with a CRC-32 (zlib's) of everything after its first 512 bytes up to
the stored sum, which ends its data: the sum is made anew.
"""
import struct
import sys
import zlib

path, old, new = sys.argv[1:4]
if len(new) > len(old):
    sys.exit("the uninstaller's description must not be longer than the installer's")
data = bytearray(open(path, 'rb').read())
key = 'FileDescription\0'.encode('utf-16-le')
value = (old + '\0').encode('utf-16-le')
at = data.find(key)
if at < 0:
    sys.exit('no FileDescription in ' + path)
# A String block: wLength, wValueLength (in characters), wType, the key, then
# the value aligned on four bytes from the block's start.
start = at - 6
where = start + 6 + len(key)
where += (4 - (where - start) % 4) % 4
if data[where:where + len(value)] != value:
    sys.exit('the description of %s is not "%s"' % (path, old))
data[where:where + len(value)] = (new + '\0').encode('utf-16-le').ljust(len(value), b'\0')
struct.pack_into('<H', data, start + 2, len(new) + 1)

# NSIS's first header, on a 512-byte boundary: flags, 0xDEADBEEF,
# "NullsoftInst", the header's length, the length of everything from there on
# (the sum included).
signature = struct.pack('<I', 0xDEADBEEF) + b'NullsoftInst'
for header in range(512, len(data), 512):
    if data[header + 4:header + 20] == signature:
        end = header + struct.unpack_from('<I', data, header + 24)[0] - 4
        if header <= where or end + 4 > len(data):
            sys.exit('unexpected layout of ' + path)
        struct.pack_into('<I', data, end, zlib.crc32(bytes(data[512:end])))
        break
else:
    sys.exit('no NSIS header in ' + path)
open(path, 'wb').write(data)
