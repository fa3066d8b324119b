"""Writes a copy of a TrueType face under another family name.

    rename_face.py SOURCE TARGET FAMILY

Stands in for a face the test machine does not have (the family, full,
unique and PostScript names change; the outlines and metrics do not).
"""
import sys

from fontTools.ttLib import TTFont

source, target, family = sys.argv[1:4]
font = TTFont(source)
names = font["name"]
style = names.getDebugName(2) or "Regular"
full = family if style == "Regular" else f"{family} {style}"
postscript = family.replace(" ", "") + ("" if style == "Regular" else "-" + style.replace(" ", ""))
for record in list(names.names):
    if record.nameID in (16, 17, 21, 22):
        names.removeNames(nameID=record.nameID)
for name_id, text in ((1, family), (3, full), (4, full), (6, postscript)):
    names.setName(text, name_id, 3, 1, 0x409)
    names.setName(text, name_id, 1, 0, 0)
font.save(target)
