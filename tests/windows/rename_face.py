"""Writes a copy of a TrueType face under another family name.

    rename_face.py SOURCE TARGET FAMILY

Stands in for a face the test machine does not have (the family, full,
unique and PostScript names change; the outlines and metrics do not).
Only the standard library: the file's `name` table is written anew and the
checksums made again, as the OpenType format lays them down.
"""
import struct
import sys

WINDOWS = (3, 1, 0x409)  # Unicode BMP, US English: UTF-16BE
MAC = (1, 0, 0)  # Roman, English: one byte a character


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}L", data)) & 0xFFFFFFFF


def read_names(table):
    """{(platform, encoding, language, name id): raw bytes}"""
    _, count, storage = struct.unpack_from(">HHH", table)
    names = {}
    for i in range(count):
        platform, encoding, language, name_id, length, offset = struct.unpack_from(">6H", table, 6 + 12 * i)
        names[(platform, encoding, language, name_id)] = table[storage + offset:storage + offset + length]
    return names


def write_names(names):
    """A format 0 `name` table, its records in the order the format asks."""
    records, strings = b"", b""
    for key in sorted(names):
        text = names[key]
        records += struct.pack(">6H", *key, len(text), len(strings))
        strings += text
    return struct.pack(">HHH", 0, len(names), 6 + len(records)) + records + strings


def encode(text, where):
    return text.encode("utf-16-be") if where[0] in (0, 3) else text.encode("latin-1")


def decode(raw, where):
    return raw.decode("utf-16-be") if where[0] in (0, 3) else raw.decode("latin-1")


def main():
    source, target, family = sys.argv[1:4]
    with open(source, "rb") as f:
        font = f.read()
    version, count = struct.unpack_from(">LH", font)
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sLLL", font, 12 + 16 * i)
        tables[tag] = font[offset:offset + length]

    names = read_names(tables[b"name"])
    style = next((decode(names[w + (2,)], w) for w in (WINDOWS, MAC) if w + (2,) in names), "Regular")
    full = family if style == "Regular" else f"{family} {style}"
    postscript = family.replace(" ", "") + ("" if style == "Regular" else "-" + style.replace(" ", ""))
    # Typographic family and style, WWS names: they would name the old family.
    names = {key: raw for key, raw in names.items() if key[3] not in (16, 17, 21, 22)}
    for name_id, text in ((1, family), (3, full), (4, full), (6, postscript)):
        for where in (WINDOWS, MAC):
            names[where + (name_id,)] = encode(text, where)
    tables[b"name"] = write_names(names)

    # The whole file's checksum goes into `head` once every table is laid down.
    head = bytearray(tables[b"head"])
    head[8:12] = b"\0\0\0\0"
    tables[b"head"] = bytes(head)
    tags = sorted(tables)
    search = 1
    while search * 2 <= len(tags):
        search *= 2
    selector = search.bit_length() - 1
    directory = struct.pack(">LHHHH", version, len(tags), search * 16, selector, len(tags) * 16 - search * 16)
    body = b""
    offset = 12 + 16 * len(tags)
    for tag in tags:
        data = tables[tag]
        directory += struct.pack(">4sLLL", tag, checksum(data), offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    out = bytearray(directory + body)
    head_at = struct.unpack_from(">L", directory, 12 + 16 * tags.index(b"head") + 8)[0]
    struct.pack_into(">L", out, head_at + 8, (0xB1B0AFBA - checksum(bytes(out))) & 0xFFFFFFFF)
    with open(target, "wb") as f:
        f.write(out)


main()
