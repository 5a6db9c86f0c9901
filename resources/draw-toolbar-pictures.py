#!/usr/bin/env python3
"""Draws the main window's picture strip: 15 cells of 24 by 24 pixels side by side, written as
toolbar-pictures.png beside this script. Plain Python, no imaging library: every cell is painted
shape by shape at four times the size and averaged down, so edges are smooth.

Cells: 0 log off/on (key), 1 help, 2 facility, 3 exit, 4 reports, 5 delete, 6 import, 7 export,
8 hide/display (eye), 9 archive (box), 10 hide all (eye struck through), 11 patient, 12 employees,
13 settings (gear), 14 print from file (printer).

    python3 resources/draw-toolbar-pictures.py
"""

import math
import os
import struct
import zlib

CELL = 24
CELLS = 15
SCALE = 4


# ---- shapes: each answers whether a point (in cell pixels, floats) lies inside ----------------

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_out, r_in, start=None, end=None):
    """A ring, or the part of it between two angles (degrees, counter-clockwise from 3 o'clock)."""
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not (r_in * r_in <= d2 <= r_out * r_out):
            return False
        if start is None:
            return True
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        if start <= end:
            return start <= angle <= end
        return angle >= start or angle <= end
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def line(x0, y0, x1, y1, width):
    half = width / 2.0
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


# ---- colours -------------------------------------------------------------------------------------

INK = (40, 40, 48)
WHITE = (255, 255, 255)
PAPER = (250, 250, 244)
GOLD = (222, 170, 40)
BLUE = (40, 100, 200)
LIGHT_BLUE = (120, 170, 235)
GREEN = (40, 150, 60)
RED = (205, 40, 40)
BROWN = (150, 100, 55)
CARDBOARD = (200, 160, 100)
GREY = (150, 150, 160)
LIGHT_GREY = (205, 205, 212)
BRICK = (175, 85, 60)
SKIN = (240, 200, 160)


def arrow(x_tail, y_tail, x_head, y_head, width, head):
    """A thick arrow from tail to head, as one shape."""
    dx, dy = x_head - x_tail, y_head - y_tail
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    bx, by = x_head - ux * head, y_head - uy * head
    shaft = line(x_tail, y_tail, bx, by, width)
    tip = polygon([(x_head, y_head), (bx - uy * head * 0.8, by + ux * head * 0.8),
                   (bx + uy * head * 0.8, by - ux * head * 0.8)])
    return lambda x, y: shaft(x, y) or tip(x, y)


def outlined(shape_at, colour, grow=1.0):
    """The shape in its colour over a one-pixel dark outline; shape_at(g) makes it grown by g."""
    return [(shape_at(grow), INK), (shape_at(0.0), colour)]


# ---- the cells -----------------------------------------------------------------------------------

def key():
    return (outlined(lambda g: ring(7.5, 12, 5.5 + g, 2.2 - g), GOLD)
            + outlined(lambda g: rect(12 - g, 10.8 - g, 21.5 + g, 13.2 + g), GOLD)
            + outlined(lambda g: rect(17 - g, 13 - g, 18.6 + g, 16.5 + g), GOLD)
            + outlined(lambda g: rect(20 - g, 13 - g, 21.5 + g, 17.5 + g), GOLD))


def help_mark():
    return ([(disc(12, 12, 10.5), INK), (disc(12, 12, 9.5), BLUE)]
            + [(ring(12, 9.5, 4.6, 2.3, 330, 190), WHITE),
               (polygon([(13.2, 11.5), (15.6, 12.4), (13.4, 14.6), (10.8, 14.6), (10.8, 13.5)]), WHITE),
               (rect(10.8, 13.5, 13.4, 15.2), WHITE),
               (disc(12.1, 18.0, 1.6), WHITE)])


def facility():
    building = outlined(lambda g: rect(4 - g, 9 - g, 20 + g, 21 + g), BRICK)
    roof = outlined(lambda g: polygon([(2.5 - g, 9.5 + g * 0.3), (12, 2.5 - g), (21.5 + g, 9.5 + g * 0.3)]), GREY)
    windows = []
    for wx in (6, 10.5, 15):
        for wy in (11, 15):
            windows.append((rect(wx, wy, wx + 2.6, wy + 2.4), LIGHT_BLUE))
    door = [(rect(10.3, 17.5, 13.7, 21), BROWN)]
    return building + roof + windows + door


def exit_door():
    frame = outlined(lambda g: rect(3 - g, 3 - g, 13 + g, 21 + g), BROWN)
    opening = [(rect(4.5, 4.5, 11.5, 19.5), (110, 70, 35)), (disc(10, 12.5, 0.9), GOLD)]
    out = [(arrow(10, 12, 22, 12, 4.6, 6.0), INK), (arrow(10.8, 12, 21, 12, 2.6, 4.8), GREEN)]
    return frame + opening + out


def page(colour=PAPER):
    return outlined(lambda g: polygon([(5 - g, 2 - g), (15 + g * 0.4, 2 - g), (19.5 + g, 6.5 - g * 0.4),
                                       (19.5 + g, 22 + g), (5 - g, 22 + g)]), colour) + [
        (polygon([(15, 2), (15, 6.5), (19.5, 6.5)]), LIGHT_GREY)]


def reports():
    bars = [(rect(7.5, 16, 9.5, 19.5), BLUE), (rect(11, 12, 13, 19.5), GREEN), (rect(14.5, 9, 16.5, 19.5), RED)]
    lines = [(rect(7.5, 5, 12.5, 5.9), GREY), (rect(7.5, 7.3, 11.5, 8.2), GREY)]
    return page() + lines + bars


def delete():
    return [(line(5, 5, 19, 19, 6.0), INK), (line(19, 5, 5, 19, 6.0), INK),
            (line(5, 5, 19, 19, 4.0), RED), (line(19, 5, 5, 19, 4.0), RED)]


def tray():
    return outlined(lambda g: polygon([(2 - g, 14 - g), (6 - g, 14 - g), (6 - g, 18), (18 + g, 18),
                                       (18 + g, 14 - g), (22 + g, 14 - g), (22 + g, 22 + g), (2 - g, 22 + g)]),
                    GREY)


def import_into_tray():
    down = [(arrow(12, 1.5, 12, 16.5, 5.6, 6.5), INK), (arrow(12, 2.5, 12, 15.5, 3.4, 5.3), GREEN)]
    return tray() + down


def export_from_tray():
    up = [(arrow(12, 16.5, 12, 1.5, 5.6, 6.5), INK), (arrow(12, 15.5, 12, 2.5, 3.4, 5.3), BLUE)]
    return tray() + up


def eye():
    return [(ellipse(12, 12, 11, 6.6), INK), (ellipse(12, 12, 10, 5.6), WHITE),
            (disc(12, 12, 4.4), INK), (disc(12, 12, 3.6), LIGHT_BLUE), (disc(12, 12, 1.8), INK),
            (disc(10.8, 10.8, 0.9), WHITE)]


def archive_box():
    body = outlined(lambda g: rect(3.5 - g, 9 - g, 20.5 + g, 21 + g), CARDBOARD)
    lid = outlined(lambda g: rect(2 - g, 5 - g, 22 + g, 9 + g), BROWN)
    label = [(rect(9, 12, 15, 15), PAPER), (rect(10, 13.2, 14, 13.8), GREY)]
    return body + lid + label


def hide_all():
    return eye() + [(line(3, 21, 21, 3, 4.4), WHITE), (line(3.5, 20.5, 20.5, 3.5, 2.6), RED)]


def person(cx, scale, colour):
    head = outlined(lambda g: disc(cx, 7.5 * scale + (1 - scale) * 12, 4.2 * scale + g), SKIN)
    shoulders = outlined(lambda g: both(ellipse(cx, 22 * scale + (1 - scale) * 12 + 1.5, 8.2 * scale + g,
                                                 9.5 * scale + g),
                                         rect(-1, 13 * scale + (1 - scale) * 12 - g, 25,
                                              21.5 * scale + (1 - scale) * 12 + g)), colour)
    return shoulders + head


def patient():
    return person(12, 1.0, BLUE)


def employees():
    return person(8, 0.85, GREEN) + person(15.5, 1.0, BLUE)


def gear():
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        teeth.append(line(12 + math.cos(a) * 6, 12 + math.sin(a) * 6,
                          12 + math.cos(a) * 10, 12 + math.sin(a) * 10, 3.6))
    outline_teeth = [line(12 + math.cos(math.radians(i * 45)) * 6, 12 + math.sin(math.radians(i * 45)) * 6,
                          12 + math.cos(math.radians(i * 45)) * 10.6, 12 + math.sin(math.radians(i * 45)) * 10.6,
                          5.4) for i in range(8)]
    shapes = [(t, INK) for t in outline_teeth] + [(disc(12, 12, 8.2), INK)]
    shapes += [(t, GREY) for t in teeth] + [(disc(12, 12, 7.2), GREY)]
    shapes += [(disc(12, 12, 3.4), INK), (disc(12, 12, 2.5), WHITE)]
    return shapes


def printer():
    paper_in = outlined(lambda g: rect(6.5 - g, 2 - g, 17.5 + g, 10 + g), PAPER)
    lines = [(rect(8.5, 4.2, 15.5, 5), GREY), (rect(8.5, 6.5, 14, 7.3), GREY)]
    body = outlined(lambda g: rect(2 - g, 9 - g, 22 + g, 18 + g), LIGHT_GREY)
    slot = [(rect(5, 15, 19, 16.2), INK), (disc(19, 11.5, 1.0), GREEN)]
    paper_out = outlined(lambda g: rect(6.5 - g, 15.5 - g, 17.5 + g, 22 + g), PAPER)
    return paper_in + lines + body + slot + paper_out


CELL_PICTURES = [key, help_mark, facility, exit_door, reports, delete, import_into_tray, export_from_tray, eye,
                 archive_box, hide_all, patient, employees, gear, printer]


# ---- painting and writing ------------------------------------------------------------------------

def paint_cell(shapes):
    """RGBA rows of one cell: each pixel the average of SCALE x SCALE samples."""
    rows = []
    step = 1.0 / SCALE
    for py in range(CELL):
        row = []
        for px in range(CELL):
            r = g = b = a = 0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    x = px + (sx + 0.5) * step
                    y = py + (sy + 0.5) * step
                    colour = None
                    for shape, fill in shapes:
                        if shape(x, y):
                            colour = fill
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 255
            samples = SCALE * SCALE
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                covered = a // 255
                row.append((r // covered, g // covered, b // covered, a // samples))
        rows.append(row)
    return rows


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(channel for pixel in row for channel in pixel) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


def main():
    assert len(CELL_PICTURES) == CELLS
    cells = [paint_cell(draw()) for draw in CELL_PICTURES]
    strip = [[pixel for cell in cells for pixel in cell[y]] for y in range(CELL)]
    write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "toolbar-pictures.png"),
              CELL * CELLS, CELL, strip)


if __name__ == "__main__":
    main()
