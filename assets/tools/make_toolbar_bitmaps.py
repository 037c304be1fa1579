#!/usr/bin/env python3
"""Draws the toolbar and window pictures of the installation as 24-bit BMP files.

The toolbar buttons take the colour of their top-left pixel as transparent, so every button picture
has the button face, RGB(192, 192, 192), as its background and never uses that colour in the
drawing itself. Run from anywhere; the files go to assets/install/ next to this script's folder.
"""
import os
import struct

FACE = (192, 192, 192)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GREY = (128, 128, 128)
LIGHT = (224, 224, 224)
DARK = (64, 64, 64)
RED = (204, 0, 0)
DARK_RED = (128, 0, 0)
GREEN = (0, 160, 0)
DARK_GREEN = (0, 96, 0)
BLUE = (0, 64, 176)
DARK_BLUE = (0, 32, 112)
SKY = (160, 208, 255)
YELLOW = (255, 208, 64)
BROWN = (144, 88, 32)


class Canvas:
    def __init__(self, w, h, background=FACE):
        self.w, self.h = w, h
        self.px = [[background] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Fills the inclusive rectangle (x0, y0)-(x1, y1)."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for ox in range(width):
                for oy in range(width):
                    self.set(x0 + ox, y0 + oy, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def ring(self, cx, cy, r_out, r_in, c):
        for y in range(self.h):
            for x in range(self.w):
                d = (x - cx) ** 2 + (y - cy) ** 2
                if r_in * r_in < d <= r_out * r_out:
                    self.set(x, y, c)

    def bmp(self):
        stride = (self.w * 3 + 3) // 4 * 4
        rows = b""
        for y in range(self.h - 1, -1, -1):
            row = b"".join(bytes((b, g, r)) for (r, g, b) in self.px[y])
            rows += row + b"\0" * (stride - len(row))
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        offset = 14 + len(header)
        return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + rows


def page(c, lines=True):
    """A sheet of paper with a folded corner, on the left part of a 16x16 picture."""
    c.fill(3, 1, 12, 14, WHITE)
    c.frame(2, 0, 13, 15, BLACK)
    for i in range(4):  # the folded corner
        for j in range(4 - i):
            c.set(13 - j, i, FACE)
    c.line(9, 0, 13, 4, BLACK)
    c.fill(10, 1, 10, 3, GREY)
    c.fill(11, 3, 12, 3, GREY)
    if lines:
        for y in (6, 8, 10, 12):
            c.line(5, y, 10, y, BLUE)


def wtb_new():
    c = Canvas(16, 16)
    page(c, lines=False)
    # A sparkle: the sheet is new.
    c.line(5, 7, 9, 7, YELLOW)
    c.line(7, 5, 7, 9, YELLOW)
    c.set(6, 6, YELLOW), c.set(8, 8, YELLOW), c.set(6, 8, YELLOW), c.set(8, 6, YELLOW)
    c.set(7, 7, RED)
    return c


def wtb_del():
    c = Canvas(16, 16)
    c.line(2, 3, 12, 13, DARK_RED, width=3)
    c.line(12, 3, 2, 13, DARK_RED, width=3)
    c.line(3, 3, 12, 12, RED, width=2)
    c.line(12, 3, 3, 12, RED, width=2)
    return c


def wtb_save():
    c = Canvas(16, 16)
    c.fill(1, 1, 14, 14, DARK_BLUE)
    c.fill(2, 2, 13, 13, BLUE)
    c.fill(4, 1, 11, 5, LIGHT)      # the shutter
    c.fill(9, 2, 10, 4, DARK_BLUE)
    c.fill(3, 8, 12, 14, WHITE)     # the label
    for y in (10, 12):
        c.line(4, y, 11, y, GREY)
    c.set(14, 1, FACE)              # the cut corner
    return c


def wtb_print():
    c = Canvas(16, 16)
    c.fill(4, 1, 11, 5, WHITE)      # paper going in
    c.frame(4, 1, 11, 5, DARK)
    c.fill(1, 6, 14, 11, LIGHT)     # the body
    c.frame(1, 6, 14, 11, DARK)
    c.line(2, 10, 13, 10, GREY)
    c.fill(11, 7, 12, 8, GREEN)     # the power light
    c.fill(4, 11, 11, 14, WHITE)    # the printed sheet
    c.frame(4, 11, 11, 14, DARK)
    c.line(5, 12, 10, 12, GREY)
    return c


def wtb_find():
    c = Canvas(16, 16)
    c.disc(6, 6, 4, SKY)
    c.ring(6, 6, 5.5, 4, BLACK)
    c.set(4, 4, WHITE), c.set(5, 4, WHITE), c.set(4, 5, WHITE)  # a gleam on the lens
    c.line(10, 10, 13, 13, BROWN, width=3)
    return c


def wtb_check():
    # A banknote: money taken in.
    c = Canvas(16, 16)
    c.fill(0, 3, 15, 12, DARK_GREEN)
    c.fill(1, 4, 14, 11, (96, 200, 96))
    c.ring(8, 7.5, 3.2, 1.8, DARK_GREEN)
    c.fill(2, 5, 3, 5, DARK_GREEN), c.fill(12, 10, 13, 10, DARK_GREEN)
    return c


def tick(c, colour, shade):
    c.line(2, 8, 6, 12, shade, width=3)
    c.line(6, 12, 13, 3, shade, width=3)
    c.line(3, 8, 6, 11, colour, width=2)
    c.line(6, 11, 13, 4, colour, width=2)


def check():
    c = Canvas(16, 16)
    tick(c, GREEN, DARK_GREEN)
    return c


def checknot():
    # The tick taken back: a grey tick crossed out in red.
    c = Canvas(16, 16)
    tick(c, GREY, DARK)
    c.ring(8, 8, 7.5, 5.8, RED)
    c.line(3, 3, 12, 12, RED, width=2)
    return c


def door(c, arrow_colour):
    c.fill(2, 1, 9, 14, BROWN)
    c.frame(1, 0, 10, 15, DARK)
    c.fill(7, 7, 8, 8, YELLOW)  # the handle
    c.line(8, 7, 14, 7, arrow_colour, width=2)
    c.line(11, 4, 14, 7, arrow_colour, width=2)
    c.line(11, 10, 14, 7, arrow_colour, width=2)


def wtb_exit():
    c = Canvas(16, 16)
    door(c, GREEN)
    return c


def wtb_other():
    # A folder: everything else.
    c = Canvas(16, 16)
    c.fill(1, 3, 6, 4, (200, 150, 40))
    c.fill(1, 4, 14, 13, YELLOW)
    c.frame(1, 4, 14, 13, (160, 112, 0))
    c.line(2, 6, 13, 6, (255, 240, 160))
    return c


def exit_():
    c = Canvas(16, 16)
    door(c, RED)
    return c


def toolbar():
    # The background tile of the list windows' toolbar: a soft vertical shading.
    c = Canvas(32, 48, WHITE)
    for y in range(48):
        t = y / 47
        shade = (int(244 - 40 * t), int(246 - 38 * t), int(250 - 30 * t))
        c.fill(0, y, 31, y, shade)
    return c


def u_close():
    c = Canvas(15, 14)
    c.line(2, 2, 11, 11, DARK_RED, width=3)
    c.line(11, 2, 2, 11, DARK_RED, width=3)
    c.line(3, 2, 11, 10, RED, width=2)
    c.line(11, 2, 3, 10, RED, width=2)
    return c


def u_print():
    c = Canvas(22, 20)
    c.fill(6, 1, 15, 6, WHITE)
    c.frame(6, 1, 15, 6, DARK)
    c.fill(1, 7, 20, 14, LIGHT)
    c.frame(1, 7, 20, 14, DARK)
    c.line(2, 13, 19, 13, GREY)
    c.fill(16, 9, 17, 10, GREEN)
    c.fill(5, 14, 16, 18, WHITE)
    c.frame(5, 14, 16, 18, DARK)
    for y in (15, 17):
        c.line(7, y, 14, y, GREY)
    return c


FILES = {
    "pics/wtb_new.bmp": wtb_new,
    "pics/wtb_del.bmp": wtb_del,
    "pics/wtb_save.bmp": wtb_save,
    "pics/wtb_print.bmp": wtb_print,
    "pics/wtb_find.bmp": wtb_find,
    "pics/wtb_check.bmp": wtb_check,
    "pics/check.bmp": check,
    "pics/checknot.bmp": checknot,
    "pics/wtb_exit.bmp": wtb_exit,
    "pics/wtb_other.bmp": wtb_other,
    "pics/exit.bmp": exit_,
    "resvnpic/toolbar.bmp": toolbar,
    "bmp/u_close.bmp": u_close,
    "bmp/u_print.bmp": u_print,
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "install")
    for name, draw in FILES.items():
        path = os.path.normpath(os.path.join(root, name))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        canvas = draw()
        if name.startswith("pics/") and canvas.px[0][0] != FACE:
            raise SystemExit(name + ": the top-left pixel must be the transparent button face")
        with open(path, "wb") as f:
            f.write(canvas.bmp())


if __name__ == "__main__":
    main()
