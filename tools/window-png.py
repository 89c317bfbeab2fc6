#!/usr/bin/env python3
"""Writes what the screen shows where an X window is as a PNG file, through libX11 and zlib
alone (no imaging package): the installer screenshots in docs/ are taken with it
(tools/installer-screenshots.sh). The screen, not the window alone, so that a drop-down list
open over the window is in the picture.

    python3 tools/window-png.py WINDOW_ID OUT.png      # DISPLAY names the X server
"""
import ctypes
import ctypes.util
import struct
import sys
import zlib

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFFFFFFFFFF


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


def load_xlib():
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_int, ctypes.c_int] + [ctypes.c_void_p] * 3
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                               ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    return xlib


def window_rgb(window):
    """The screen's pixels where the window is, as rows of RGB bytes, with their width and
    height."""
    xlib = load_xlib()
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("window-png: cannot open the display")
    root = ctypes.c_ulong()
    x, y = ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = (ctypes.c_uint() for _ in range(4))
    if not xlib.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x),
                             ctypes.byref(y), ctypes.byref(width), ctypes.byref(height),
                             ctypes.byref(border), ctypes.byref(depth)):
        sys.exit(f"window-png: no window {window}")
    left, top, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
    xlib.XTranslateCoordinates(display, window, root, 0, 0, ctypes.byref(left),
                               ctypes.byref(top), ctypes.byref(child))
    image = xlib.XGetImage(display, root, left.value, top.value, width.value, height.value,
                           ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit(f"window-png: window {window} cannot be read (is it shown?)")
    picture = image.contents
    if picture.bits_per_pixel != 32 or picture.red_mask != 0xFF0000:
        sys.exit("window-png: only 24-bit colour at 32 bits a pixel is read")
    raw = ctypes.string_at(picture.data, picture.bytes_per_line * picture.height)
    rows = []
    for row in range(picture.height):
        line = raw[row * picture.bytes_per_line:][:picture.width * 4]
        rgb = bytearray(picture.width * 3)
        rgb[0::3] = line[2::4]
        rgb[1::3] = line[1::4]
        rgb[2::3] = line[0::4]
        rows.append(bytes(rgb))
    return rows, picture.width, picture.height


def png_bytes(rows, width, height):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    pixels = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: window-png.py WINDOW_ID OUT.png")
    rows, width, height = window_rgb(int(sys.argv[1], 0))
    with open(sys.argv[2], "wb") as out:
        out.write(png_bytes(rows, width, height))


if __name__ == "__main__":
    main()
