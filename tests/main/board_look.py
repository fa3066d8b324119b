"""Checks a picture of the board's client area (a binary PPM, 497 x 449).

The three groups are drawn like the classic desktop's group box: an etched
frame (a grey line with a white one inside it, one pixel down and right),
the caption on the top line 8 pixels in, with the group's navy behind it.
Inside the groups the ground is exactly navy, and the preview panel hides
the frame. Prints what is wrong and exits 1.
"""
import sys

NAVY = (0, 0, 128)
SHADOW = (128, 128, 128)
LIGHT = (255, 255, 255)
FRAME = (SHADOW, LIGHT)

# name, (x, y, width, height) on the board, points of bare ground inside
GROUPS = [
    ("Jeu", (0, 0, 305, 105), [(55, 45), (150, 95), (300, 50)]),
    ("Combinaisons", (0, 112, 305, 337), [(290, 262), (250, 252), (100, 440)]),
    ("Informations", (312, 112, 185, 121), [(317, 172), (480, 140)]),
]
PANEL3 = (128, 122, 174, 25)
DICE_HEADINGS = [(8, 16), (72, 16), (136, 16), (208, 16), (264, 16)]


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P6" and fields[3] == b"255", "not an 8-bit binary PPM"
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos + 1:]
    return width, height, lambda x, y: tuple(pixels[3 * (y * width + x):3 * (y * width + x) + 3])


def main(path):
    width, height, px = read_ppm(path)
    faults = []
    if (width, height) != (497, 449):
        faults.append("picture is %dx%d" % (width, height))
        return faults

    def expect(x, y, colour, what):
        if px(x, y) != colour:
            faults.append("%s: (%d,%d) is %s, expected %s" % (what, x, y, px(x, y), colour))

    for name, (gx, gy, gw, gh), ground in GROUPS:
        # The top line: first grey pixel down the frame, left of the caption.
        top = next((y for y in range(gy, gy + 16) if px(gx + 3, y) == SHADOW), None)
        if top is None:
            faults.append("%s: no top frame line" % name)
            continue
        expect(gx + 3, top + 1, LIGHT, name + " top line, inner light")
        mid = gy + gh // 2
        expect(gx, mid, SHADOW, name + " left line")
        expect(gx + 1, mid, LIGHT, name + " left line, inner light")
        expect(gx + gw - 2, mid, SHADOW, name + " right line")
        expect(gx + gw - 1, mid, LIGHT, name + " right line, outer light")
        if gy + gh <= 232:  # the clocks cover the information group's foot
            expect(gx + 20, gy + gh - 2, SHADOW, name + " bottom line")
            expect(gx + 20, gy + gh - 1, LIGHT, name + " bottom line, outer light")

        # The caption: its ink in the band above the controls, frame lines left out.
        ink = [(x, y) for y in range(gy, gy + 15) for x in range(gx, gx + 100)
               if y not in (top, top + 1) and px(x, y)[0] > 60 and px(x, y) not in FRAME]
        if not ink:
            faults.append("%s: no caption" % name)
            continue
        left, right = min(x for x, _ in ink), max(x for x, _ in ink)
        upper, lower = min(y for _, y in ink), max(y for _, y in ink)
        if not gx + 8 <= left <= gx + 10:
            faults.append("%s: caption starts at x=%d, expected about %d" % (name, left - gx, 8))
        if not upper < top < lower:
            faults.append("%s: caption rows %d..%d do not straddle the top line %d"
                          % (name, upper - gy, lower - gy, top - gy))
        for y in (top, top + 1):
            for x in range(left, right + 1):
                if px(x, y) in FRAME:
                    faults.append("%s: frame line through the caption at (%d,%d)" % (name, x, y))
                    break
        expect(right + 5, top, SHADOW, name + " top line after the caption")

        for x, y in ground:
            expect(x, y, NAVY, name + " ground")

    px0, py0, pw, ph = PANEL3
    expect(px0 + pw - 4, py0 + ph - 3, NAVY, "preview panel ground")
    for y in range(py0, py0 + ph):
        hit = next((x for x in range(px0, px0 + pw) if px(x, y) in FRAME), None)
        if hit is not None:
            faults.append("frame colour %s inside the preview panel at (%d,%d)" % (px(hit, y), hit, y))
            break

    for hx, hy in DICE_HEADINGS:
        for y in range(hy, hy + 16):
            hit = next((x for x in range(hx, min(hx + 40, 301)) if px(x, y) in FRAME), None)
            if hit is not None:
                faults.append("frame line in the heading at (%d,%d)" % (hit, y))
                break
    return faults


if __name__ == "__main__":
    problems = main(sys.argv[1])
    for p in problems:
        print("board_look: " + p, file=sys.stderr)
    sys.exit(1 if problems else 0)
