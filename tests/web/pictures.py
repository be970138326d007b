"""Pictures as the page tests see them: PNG files (the browser's screenshots,
skavo-render's frames) read as 8-bit RGB, and compared by the golden test's
rule (a pixel differs when some channel differs by more than a step).
Plain Python: the tests need no imaging library."""

import struct
import zlib


class Picture:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # top row first, three bytes a pixel


def _unfilter(data, width, height, channels):
    stride = width * channels
    out = bytearray(stride * height)
    previous = bytearray(stride)
    at = 0
    for y in range(height):
        kind = data[at]
        row = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 0xFF
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 0xFF
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                best = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + best) & 0xFF
        elif kind != 0:
            raise ValueError("bad PNG filter %d" % kind)
        out[y * stride:(y + 1) * stride] = row
        previous = row
    return out


def read_png(data):
    """An 8-bit RGB or RGBA PNG, not interlaced, as a Picture (alpha dropped)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at = 8
    idat = bytearray()
    width = height = channels = None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("PNG of depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    pixels = _unfilter(zlib.decompress(bytes(idat)), width, height, channels)
    if channels == 4:
        rgb = bytearray(width * height * 3)
        rgb[0::3] = pixels[0::4]
        rgb[1::3] = pixels[1::4]
        rgb[2::3] = pixels[2::4]
        pixels = rgb
    return Picture(width, height, bytes(pixels))


def read_png_file(path):
    with open(path, "rb") as f:
        return read_png(f.read())


def differing_pixels(a, b, step):
    """Pixels of equal-sized pictures whose largest channel difference exceeds step."""
    if (a.width, a.height) != (b.width, b.height):
        raise ValueError("pictures of %dx%d and %dx%d" % (a.width, a.height, b.width, b.height))
    x, y = a.rgb, b.rgb
    count = 0
    for i in range(0, len(x), 3):
        if abs(x[i] - y[i]) > step or abs(x[i + 1] - y[i + 1]) > step or abs(x[i + 2] - y[i + 2]) > step:
            count += 1
    return count


def share_differing(a, b, step):
    return differing_pixels(a, b, step) / float(a.width * a.height)


def top_rows(picture, rows):
    """The picture's first rows alone."""
    return Picture(picture.width, rows, picture.rgb[:picture.width * rows * 3])
