#!/usr/bin/env python3
"""Writes the demo project's tiny assets: two minimal movies, two 24-bit bitmaps, a tray icon and a
text file. The output is deterministic, so running this again reproduces the committed files."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def tag(code, body=b""):
    # Short tag header: code in the upper 10 bits, length (< 63) in the lower 6.
    assert len(body) < 0x3F
    return struct.pack("<H", (code << 6) | len(body)) + body


def rect(xmin, xmax, ymin, ymax):
    values = (xmin, xmax, ymin, ymax)
    nbits = max(max(v.bit_length() for v in values) + 1, 1)  # signed fields
    bits = format(nbits, "05b") + "".join(format(v & ((1 << nbits) - 1), f"0{nbits}b") for v in values)
    bits += "0" * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def movie(version, background, width=640, height=480, frame_rate=24):
    """An uncompressed movie of one frame that only sets its background colour."""
    body = rect(0, width * 20, 0, height * 20)  # twips
    body += struct.pack("<HH", frame_rate << 8, 1)  # 8.8 fixed frame rate, frame count
    body += tag(69, struct.pack("<I", 0))  # FileAttributes: no network, no metadata, no AS3
    body += tag(9, bytes(background))  # SetBackgroundColor, RGB
    body += tag(1)  # ShowFrame
    body += tag(0)  # End
    return b"FWS" + bytes([version]) + struct.pack("<I", 8 + len(body)) + body


def bitmap24(width, height, pixel):
    """A bottom-up 24-bit Windows bitmap file without colour table; pixel(x, y) gives (r, g, b)."""
    stride = (width * 3 + 3) & ~3
    rows = b""
    for y in reversed(range(height)):
        row = b"".join(bytes(reversed(pixel(x, y))) for x in range(width))
        rows += row + b"\0" * (stride - len(row))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = b"BM" + struct.pack("<IHHI", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + rows


def icon16(inside, colour):
    """A 16 x 16, 16-colour icon: palette index 1 where inside(x, y), transparent elsewhere."""
    size = 16
    palette = [(0, 0, 0), colour] + [(0, 0, 0)] * 14
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    xor, mask = b"", b""
    for y in reversed(range(size)):
        nibbles = [1 if inside(x, y) else 0 for x in range(size)]
        xor += bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, size, 2))
        bits = "".join("0" if inside(x, y) else "1" for x in range(size))
        mask += int(bits, 2).to_bytes(2, "big") + b"\0\0"  # rows padded to 32 bits
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = info + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def in_circle(x, y, size):
    centre = (size - 1) / 2
    return (x - centre) ** 2 + (y - centre) ** 2 <= (size / 2) ** 2


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("demo8.swf", movie(8, (0x10, 0x20, 0x30)))
    write("demo9.swf", movie(9, (0x30, 0x60, 0x90)))
    # The splash picture: a small horizontal gradient.
    write("splash.bmp", bitmap24(8, 4, lambda x, y: (32 * x, 64 * y, 200)))
    # The badge's shape: black pixels are cut out of the window, leaving a disc.
    write("shape.bmp", bitmap24(8, 8, lambda x, y: (240, 160, 32) if in_circle(x, y, 8) else (0, 0, 0)))
    write("tray.ico", icon16(lambda x, y: in_circle(x, y, 16), (0x20, 0xA0, 0xC0)))
    write("readme.txt", b"Keltarn demo project: this text travels inside the project as a library file.\n")


if __name__ == "__main__":
    main()
