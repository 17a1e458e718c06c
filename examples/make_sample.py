#!/usr/bin/env python3
"""Writes examples/sample.dxf: a bracket plate drawn in millimetres.

The drawing exercises what the reader draws: a closed outline LWPOLYLINE, holes as CIRCLEs,
a slot of ARCs and LINEs, a bolt block inserted twice (once turned and scaled), two linear
DIMENSIONs without blocks of their own, a LEADER, a SOLID, TEXTs, an MTEXT, and layers with
colours, one of them switched off. Run it from anywhere; it writes next to itself.
"""

import math
import os

handles = iter(range(0x20, 0x10000))


def group(code, value):
    if isinstance(value, float):
        text = f"{value:.6f}".rstrip("0")
        value = text + "0" if text.endswith(".") else text
    return f"{code:>3}\n{value}\n"


def groups(*pairs):
    return "".join(group(code, value) for code, value in pairs)


def handle():
    return f"{next(handles):X}"


def section(name, body):
    return groups((0, "SECTION"), (2, name)) + body + groups((0, "ENDSEC"))


def table(name, records):
    return groups((0, "TABLE"), (2, name), (5, handle()), (70, len(records))) + "".join(records) + groups(
        (0, "ENDTAB"))


def linetype(name, description, dashes):
    pairs = [(0, "LTYPE"), (5, handle()), (2, name), (70, 0), (3, description), (72, 65), (73, len(dashes)),
             (40, float(sum(abs(d) for d in dashes)))]
    pairs += [(49, float(d)) for d in dashes]
    return groups(*pairs)


def layer(name, colour, ltype="CONTINUOUS"):
    return groups((0, "LAYER"), (5, handle()), (2, name), (70, 0), (62, colour), (6, ltype))


STYLE_HANDLE = "11"


def entity(kind, layer_name, colour=None, *pairs):
    head = [(0, kind), (5, handle()), (8, layer_name)]
    if colour is not None:
        head.append((62, colour))
    return groups(*head, *pairs)


def line(layer_name, x1, y1, x2, y2, colour=None):
    return entity("LINE", layer_name, colour, (10, float(x1)), (20, float(y1)), (30, 0.0), (11, float(x2)),
                  (21, float(y2)), (31, 0.0))


def circle(layer_name, x, y, r, colour=None):
    return entity("CIRCLE", layer_name, colour, (10, float(x)), (20, float(y)), (30, 0.0), (40, float(r)))


def arc(layer_name, x, y, r, start, end, colour=None):
    return entity("ARC", layer_name, colour, (10, float(x)), (20, float(y)), (30, 0.0), (40, float(r)),
                  (50, float(start)), (51, float(end)))


def lwpolyline(layer_name, points, closed, width=0.0, colour=None):
    pairs = [(90, len(points)), (70, 1 if closed else 0), (43, float(width))]
    for x, y in points:
        pairs += [(10, float(x)), (20, float(y))]
    return entity("LWPOLYLINE", layer_name, colour, *pairs)


def text(layer_name, x, y, height, value, rotation=0.0, colour=None):
    return entity("TEXT", layer_name, colour, (10, float(x)), (20, float(y)), (30, 0.0), (40, float(height)),
                  (1, value), (50, float(rotation)), (7, "Standard"))


def mtext(layer_name, x, y, height, width, value):
    return entity("MTEXT", layer_name, None, (10, float(x)), (20, float(y)), (30, 0.0), (40, float(height)),
                  (41, float(width)), (71, 1), (72, 1), (7, "Standard"), (1, value))


def insert(layer_name, block, x, y, scale=1.0, rotation=0.0, colour=None):
    return entity("INSERT", layer_name, colour, (2, block), (10, float(x)), (20, float(y)), (30, 0.0),
                  (41, float(scale)), (42, float(scale)), (43, float(scale)), (50, float(rotation)))


def dimension(layer_name, p13, p14, on_line, rotation, value):
    """A rotated linear dimension with no geometry block: the reader builds one from its style."""
    middle = ((p13[0] + p14[0]) / 2, (p13[1] + p14[1]) / 2)
    return entity("DIMENSION", layer_name, None, (3, "Standard"), (10, float(on_line[0])),
                  (20, float(on_line[1])), (30, 0.0), (11, float(middle[0])), (21, float(middle[1])), (31, 0.0),
                  (70, 0), (1, value), (13, float(p13[0])), (23, float(p13[1])), (33, 0.0), (14, float(p14[0])),
                  (24, float(p14[1])), (34, 0.0), (50, float(rotation)), (53, float(rotation)))


def leader(layer_name, points):
    pairs = [(3, "Standard"), (71, 1), (72, 0), (76, len(points))]
    for x, y in points:
        pairs += [(10, float(x)), (20, float(y)), (30, 0.0)]
    return entity("LEADER", layer_name, None, *pairs)


def solid(layer_name, corners, colour=None):
    pairs = []
    for index, (x, y) in enumerate(corners):
        pairs += [(10 + index, float(x)), (20 + index, float(y)), (30 + index, 0.0)]
    return entity("SOLID", layer_name, colour, *pairs)


def header():
    return section("HEADER", groups(
        (9, "$ACADVER"), (1, "AC1015"),
        (9, "$INSUNITS"), (70, 4),
        (9, "$EXTMIN"), (10, -40.0), (20, -30.0), (30, 0.0),
        (9, "$EXTMAX"), (10, 160.0), (20, 110.0), (30, 0.0),
        (9, "$DIMASZ"), (40, 3.0),
    ))


def tables():
    linetypes = [linetype("CONTINUOUS", "Solid line", []),
                 linetype("CENTER", "Center ____ _ ____ _", [12.7, -2.54, 2.54, -2.54]),
                 linetype("HIDDEN", "Hidden __ __ __", [6.35, -3.175])]
    layers = [layer("0", 7), layer("OUTLINE", 7), layer("HOLES", 1), layer("CENTER", 4, "CENTER"),
              layer("DIMENSIONS", 3), layer("NOTES", 2), layer("HIDDEN", -8, "HIDDEN")]
    styles = [groups((0, "STYLE"), (5, STYLE_HANDLE), (2, "Standard"), (70, 0), (40, 0.0), (41, 1.0), (50, 0.0),
                     (71, 0), (42, 3.5), (3, "txt"), (4, ""))]
    dimstyles = [groups((0, "DIMSTYLE"), (105, handle()), (2, "Standard"), (70, 0), (41, 3.0), (42, 0.625),
                        (44, 1.25), (46, 0.0), (77, 1), (140, 3.5), (147, 1.0), (176, 3), (177, 3), (178, 2),
                        (6, "ClosedFilled"), (7, "ClosedFilled"), (340, STYLE_HANDLE))]
    return section("TABLES", table("LTYPE", linetypes) + table("LAYER", layers) + table("STYLE", styles) +
                   table("DIMSTYLE", dimstyles))


def bolt_block():
    """An M8 hex bolt head seen from above, drawn by block so each insert gives its colour."""
    across_corners = 8.0
    hexagon = [(across_corners * math.cos(math.radians(30 + 60 * i)),
                across_corners * math.sin(math.radians(30 + 60 * i))) for i in range(6)]
    body = (lwpolyline("0", hexagon, True, colour=0) + circle("0", 0, 0, 4, colour=0) +
            line("CENTER", -10, 0, 10, 0) + line("CENTER", 0, -10, 0, 10))
    return (groups((0, "BLOCK"), (5, handle()), (8, "0"), (2, "BOLT_M8"), (70, 0), (10, 0.0), (20, 0.0),
                   (30, 0.0), (3, "BOLT_M8")) + body + groups((0, "ENDBLK"), (5, handle()), (8, "0")))


def entities():
    outline = [(0, 0), (110, 0), (120, 10), (120, 80), (10, 80), (0, 70)]
    parts = [lwpolyline("OUTLINE", outline, True, width=0.5)]
    for x, y in [(10, 10), (110, 70), (10, 70), (110, 10)]:
        parts.append(circle("HOLES", x, y, 4))
    # A slot of two half circles joined by straight sides.
    parts += [arc("HOLES", 50, 40, 6, 90, 270), arc("HOLES", 70, 40, 6, 270, 90),
              line("HOLES", 50, 46, 70, 46), line("HOLES", 50, 34, 70, 34)]
    parts += [line("CENTER", 40, 40, 80, 40), line("CENTER", 60, 28, 60, 52)]
    parts.append(line("HIDDEN", 0, 40, 120, 40))
    parts += [insert("OUTLINE", "BOLT_M8", 25, 40, colour=5),
              insert("OUTLINE", "BOLT_M8", 95, 40, scale=1.5, rotation=30.0, colour=6)]
    parts += [dimension("DIMENSIONS", (0, 0), (120, 0), (0, -15), 0.0, "120"),
              dimension("DIMENSIONS", (120, 10), (120, 80), (135, 10), 90.0, "70")]
    parts += [leader("DIMENSIONS", [(7.2, 72.8), (-10, 90), (-30, 90)]),
              text("NOTES", -38, 92, 3.5, "4x %%c8 THRU")]
    parts.append(solid("NOTES", [(-40, -30), (160, -30), (-40, -26), (160, -26)]))
    parts += [text("NOTES", -38, -22, 5, "BRACKET PLATE"), text("NOTES", 110, -22, 3.5, "SCALE 1:1"),
              mtext("NOTES", 60, 100, 3.0, 80, "{\\LNOTES:} \\PBREAK ALL SHARP EDGES, \\PMATERIAL AL 6061")]
    return section("ENTITIES", "".join(parts))


def main():
    drawing = header() + tables() + section("BLOCKS", bolt_block()) + entities() + groups((0, "EOF"))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample.dxf")
    with open(path, "w", encoding="ascii", newline="\r\n") as out:
        out.write(drawing)


if __name__ == "__main__":
    main()
