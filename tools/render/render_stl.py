#!/usr/bin/env python3
"""Renders a binary STL into a PNG without a display or any package beyond
Python's standard library: orthographic views, a depth buffer, diffuse
light, 3x3 supersampling.

    python3 tools/render/render_stl.py ROTOR.stl OUT.png [--size W H]

The picture holds two views of the part side by side: from ahead and to
the side, and from the side, where the blade angles show."""
import argparse
import math
import struct
import zlib

SUPERSAMPLE = 3
BACKGROUND = (255, 255, 255)
COLOUR = (176, 190, 204)
LIGHT = (0.35, 0.55, 0.76)  # in screen axes: right, up, towards the viewer
# (towards the viewer, up) in the exported frame: z is the propeller axis,
# pointing forward, x the pitch-change axis of the first blade. From ahead
# and to the side; then from the side, the first blade pointing up, its
# leading edge towards the viewer and the direction of flight to the right.
VIEWS = [((-0.45, 0.35, 1.0), (0.0, 1.0, 0.0)), ((0.0, 1.0, 0.0), (1.0, 0.0, 0.0))]


def read_stl(path):
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<I", data, 80)[0]
    if len(data) < 84 + 50 * count:
        raise SystemExit("%s: the file is shorter than its %d triangles" % (path, count))
    triangles = []
    for k in range(count):
        v = struct.unpack_from("<12f", data, 84 + 50 * k)
        triangles.append((v[3:6], v[6:9], v[9:12]))
    return triangles


def normalised(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def view_axes(towards, up_hint):
    """Screen right, screen up and the direction towards the viewer."""
    towards = normalised(towards)
    right = normalised(cross(up_hint, towards))
    return right, cross(towards, right), towards


def projected_extent(triangles, view):
    """Centre (world) and half width and height of the view's picture."""
    right, up, _ = view_axes(*view)
    xs = [sum(p[i] * right[i] for i in range(3)) for t in triangles for p in t]
    ys = [sum(p[i] * up[i] for i in range(3)) for t in triangles for p in t]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    centre = tuple(cx * right[i] + cy * up[i] for i in range(3))
    return centre, (max(xs) - min(xs)) / 2, (max(ys) - min(ys)) / 2


def render(triangles, width, height, view, centre, scale):
    """Draws the triangles into a width x height pixel buffer, `centre` (a
    world point) in the middle, `scale` pixels per unit length. Returns rows
    of RGB."""
    right, up, towards = view_axes(*view)
    light = normalised(LIGHT)
    depth = [[-1e30] * width for _ in range(height)]
    image = [[BACKGROUND] * width for _ in range(height)]
    for tri in triangles:
        pts = []
        for p in tri:
            q = (p[0] - centre[0], p[1] - centre[1], p[2] - centre[2])
            pts.append((width / 2 + scale * sum(q[i] * right[i] for i in range(3)),
                        height / 2 - scale * sum(q[i] * up[i] for i in range(3)),
                        sum(q[i] * towards[i] for i in range(3))))
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts
        area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
        if area >= 0:  # facing away (screen y runs downwards)
            continue
        n = normalised(cross([tri[1][i] - tri[0][i] for i in range(3)],
                             [tri[2][i] - tri[0][i] for i in range(3)]))
        world_light = tuple(light[0] * right[i] + light[1] * up[i] + light[2] * towards[i]
                            for i in range(3))
        shade = 0.35 + 0.65 * max(0.0, sum(n[i] * world_light[i] for i in range(3)))
        colour = tuple(min(255, int(c * shade)) for c in COLOUR)
        xmin, xmax = max(0, int(min(x0, x1, x2))), min(width - 1, int(max(x0, x1, x2)) + 1)
        ymin, ymax = max(0, int(min(y0, y1, y2))), min(height - 1, int(max(y0, y1, y2)) + 1)
        inv = 1.0 / area
        for py in range(ymin, ymax + 1):
            cy = py + 0.5
            row_depth, row_image = depth[py], image[py]
            for px in range(xmin, xmax + 1):
                cx = px + 0.5
                w0 = ((x1 - cx) * (y2 - cy) - (x2 - cx) * (y1 - cy)) * inv
                w1 = ((x2 - cx) * (y0 - cy) - (x0 - cx) * (y2 - cy)) * inv
                w2 = 1.0 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                if z > row_depth[px]:
                    row_depth[px] = z
                    row_image[px] = colour
    return image


def downsampled(image, factor):
    height, width = len(image) // factor, len(image[0]) // factor
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            total = [0, 0, 0]
            for dy in range(factor):
                source = image[y * factor + dy]
                for dx in range(factor):
                    pixel = source[x * factor + dx]
                    total[0] += pixel[0]
                    total[1] += pixel[1]
                    total[2] += pixel[2]
            row.append(tuple(t // (factor * factor) for t in total))
        rows.append(row)
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("stl")
    parser.add_argument("png")
    parser.add_argument("--size", type=int, nargs=2, default=(520, 520), metavar=("W", "H"),
                        help="size of each view in pixels")
    args = parser.parse_args()
    triangles = read_stl(args.stl)
    width, height = args.size
    extents = [projected_extent(triangles, view) for view in VIEWS]
    # one scale for all views, the largest that fits each into its panel
    scale = 0.92 * SUPERSAMPLE * min(min(width / max(w, 1e-9), height / max(h, 1e-9)) / 2
                                     for _, w, h in extents)
    panels = [downsampled(render(triangles, width * SUPERSAMPLE, height * SUPERSAMPLE, view,
                                 centre, scale), SUPERSAMPLE)
              for view, (centre, _, _) in zip(VIEWS, extents)]
    rows = [sum((panel[y] for panel in panels), []) for y in range(height)]
    write_png(args.png, rows)


if __name__ == "__main__":
    main()
