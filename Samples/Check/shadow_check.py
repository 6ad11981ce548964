#!/usr/bin/env python3
"""Checks a frame of the Shadows sample against a ray test of its manifest.

Usage: shadow_check.py MANIFEST A.png B.png C.png TILE [--soft]

A is the frame as built, B the same scene with the light's shadows off, C with
the light at intensity 0; TILE is the shadow map's cascade tile in texels (the
device log's shadow viewport). For every 4th pixel (in raster order) whose camera ray first hits
the ground, the ground point is ray-tested towards the light (the sun, or a spot
light's position within its cone, or a point light's position) against the casters
(cubes by a slab test, spheres by their quadratic): a shadowed pixel must be
C + (1 - strength) * (B - C), a lit one B, within 2 per channel. Pixels within
three map texels of a shadow's edge (a spot map's or cube face's texels at the
point's distance from the light; plus the bias offsets and, when soft, the
filter's radius) are skipped, as are those where the shadow fades out; pixels
beyond the shadow distance must be B. At least 200 shadowed and 200 lit pixels
must be checked. Prints the counts; exits 1 on a mismatch, 2 on bad usage.
"""

import math
import sys
import tomllib

import numpy
import png

TOLERANCE = 2
MINIMUM = 200
FADE_SHARE = 0.2  # the last fifth of the shadow distance fades the shadow out
FILTER_RADIUS = 2  # texels of the 5 x 5 filter


def rotate(q, v):
    x, y, z, w = q
    u = numpy.array([x, y, z])
    v = numpy.asarray(v, dtype=float)
    return v + 2.0 * numpy.cross(u, numpy.cross(u, v) + w * v)


def read_png(path):
    width, height, rows, info = png.Reader(filename=path).asRGB8()
    image = numpy.vstack([numpy.asarray(row, dtype=int) for row in rows])
    return image.reshape(height, width, 3)


def first_object(objects, component):
    for thing in objects:
        for part in thing.get("components", []):
            if part["type"] == component:
                return thing, part["fields"]
    sys.exit(f"shadow_check: no object with a {component} in the scene")


def casters(objects, grow):
    """The casters' shapes, each grown by grow (negative shrinks)."""
    shapes = []
    for thing in objects:
        mesh = None
        for part in thing.get("components", []):
            if part["type"] == "MeshFilter":
                mesh = part["fields"]["m_Mesh"]
        if mesh not in ("Cube", "Sphere"):
            continue
        if thing.get("rotation", [0, 0, 0, 1]) != [0, 0, 0, 1] and thing.get("rotation") is not None:
            sys.exit(f"shadow_check: {thing['name']}: turned casters are not ray-tested")
        centre = numpy.array(thing["position"], dtype=float)
        scale = numpy.array(thing.get("scale", [1, 1, 1]), dtype=float)
        if mesh == "Cube":
            half = numpy.maximum(scale / 2 + grow, 0)
            shapes.append(("cube", centre - half, centre + half))
        else:
            shapes.append(("sphere", centre, max(scale[0] / 2 + grow, 0)))
    return shapes


def hits(origin, direction, shapes, limit=math.inf):
    for shape in shapes:
        if shape[0] == "cube":
            low, high = shape[1], shape[2]
            near, far = 0.0, limit
            for axis in range(3):
                if abs(direction[axis]) < 1e-12:
                    if not low[axis] <= origin[axis] <= high[axis]:
                        break
                    continue
                t0 = (low[axis] - origin[axis]) / direction[axis]
                t1 = (high[axis] - origin[axis]) / direction[axis]
                near, far = max(near, min(t0, t1)), min(far, max(t0, t1))
            else:
                if near <= far:
                    return True
        else:
            offset = origin - shape[1]
            b = numpy.dot(offset, direction)
            c = numpy.dot(offset, offset) - shape[2] ** 2
            root = b * b - c
            if root >= 0 and 0 < -b + math.sqrt(root) and -b - math.sqrt(root) < limit:
                return True
    return False


def cascade_texels(camera_fields, quality, screen_space, aspect, tile):
    """Each cascade's far depth and the world size of its texels at most: its slice's bounding sphere over the tile.
    Without the screen-space mask the map is sampled directly, through one cascade."""
    count = quality.get("shadowCascades", 1) if screen_space else 1
    near = camera_fields.get("near clip plane", 0.3)
    distance = quality["shadowDistance"]
    fractions = {1: [0, 1], 2: [0, quality.get("shadowCascade2Split", 1 / 3), 1]}.get(count)
    if fractions is None:
        split = quality.get("shadowCascade4Split", [2 / 30, 0.2, 14 / 30])
        fractions = [0, *split, 1]
    tangent = math.tan(math.radians(camera_fields["field of view"]) / 2)
    texels = []
    for i in range(count):
        slice_near = near + (distance - near) * fractions[i]
        slice_far = near + (distance - near) * fractions[i + 1]
        corners = numpy.array([[sx * d * tangent * aspect, sy * d * tangent, d]
                               for d in (slice_near, slice_far) for sx in (-1, 1) for sy in (-1, 1)])
        centre = corners.mean(axis=0)
        radius = max(numpy.linalg.norm(corners - centre, axis=1))
        texels.append((slice_far, 2 * radius / tile))
    return texels


def main(argv):
    if len(argv) not in (6, 7) or (len(argv) == 7 and argv[6] != "--soft"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as file:
        manifest = tomllib.load(file)
    a, b, c = (read_png(path) for path in argv[2:5])
    tile = int(argv[5])
    soft = len(argv) == 7
    quality = manifest["quality"]["m_QualitySettings"][manifest["quality"].get("m_CurrentQuality", 0)]
    objects = manifest["scenes"][0]["objects"]
    camera, camera_fields = first_object(objects, "Camera")
    sun, sun_fields = first_object(objects, "Light")
    local = sun_fields.get("m_Type") in (0, 2)
    if sun_fields.get("m_Type") not in (0, 1, 2):
        sys.exit("shadow_check: only the sun, spot and point lights are ray-tested")
    strength = sun_fields["m_Shadows"].get("m_Strength", 1.0)
    ground = next(thing for thing in objects if thing["name"] == "Ground")
    half = ground["scale"][0] / 2

    height, width, _ = a.shape
    eye = numpy.array(camera["position"], dtype=float)
    turn = camera["rotation"]
    forward, right, up = (rotate(turn, axis) for axis in ([0, 0, 1], [1, 0, 0], [0, 1, 0]))
    tangent = math.tan(math.radians(camera_fields["field of view"]) / 2)
    aspect = width / height
    towards_sun = -rotate(sun.get("rotation", [0, 0, 0, 1]), [0, 0, 1])
    lamp = numpy.array(sun.get("position", [0, 0, 0]), dtype=float)
    # A cube face spans 90 degrees, as a spot cone of 90 degrees would.
    cone = math.tan(math.radians(sun_fields.get("m_SpotAngle", 30.0)) / 2) if sun_fields["m_Type"] == 0 else None
    screen_space = manifest.get("graphics", {}).get("screenSpaceShadows", False)
    texels = cascade_texels(camera_fields, quality, screen_space, aspect, tile)
    shadows = sun_fields["m_Shadows"]
    widths = 3 + shadows.get("m_NormalBias", 0.4) + (FILTER_RADIUS if soft else 0)
    bias = shadows.get("m_Bias", 0.05)
    margins = [(far, texel * widths + bias) for far, texel in texels]
    grown = [(far, casters(objects, margin)) for far, margin in margins]
    shrunk = [(far, casters(objects, -margin)) for far, margin in margins]
    distance = quality["shadowDistance"]
    seen = casters(objects, 0.05)

    def of_cascade(shapes, depth):
        return next((found for far, found in shapes if depth <= far), shapes[-1][1])

    def expectation(px, py):
        """What the pixel must be and why, or None where it is not checked."""
        sx = (2 * (px + 0.5) / width - 1) * tangent * aspect
        sy = (1 - 2 * (py + 0.5) / height) * tangent
        ray = forward + sx * right + sy * up
        if ray[1] >= 0:
            return None
        t = -eye[1] / ray[1]
        point = eye + t * ray
        if abs(point[0]) > half or abs(point[2]) > half:
            return None
        length = numpy.linalg.norm(ray)
        if hits(eye, ray / length, seen, t * length):
            return None  # a caster is in front of the ground here
        depth = numpy.dot(point - eye, forward)
        if depth > distance:
            return "beyond", b[py, px]
        if depth > (1 - FADE_SHARE) * distance:
            return None
        if local:
            return local_expectation(px, py, point)
        if hits(point, towards_sun, of_cascade(shrunk, depth)):
            return "shadowed", c[py, px] + (1 - strength) * (b[py, px] - c[py, px])
        if not hits(point, towards_sun, of_cascade(grown, depth)):
            return "lit", b[py, px]
        return None  # near a shadow's edge

    def local_expectation(px, py, point):
        """A spot or point light's: the map's texels grow with the distance from the light; outside a spot light's
        cone nothing is lit."""
        offset = lamp - point
        reach = numpy.linalg.norm(offset)
        if cone is not None:
            along = numpy.dot(-offset, -towards_sun)
            if along <= 0 or math.sqrt(max(reach * reach - along * along, 0)) > along * cone:
                return None
        margin = 2 * reach * (cone if cone is not None else 1.0) / tile * widths + bias
        direction = offset / reach
        if hits(point, direction, casters(objects, -margin), reach):
            return "shadowed", c[py, px] + (1 - strength) * (b[py, px] - c[py, px])
        if not hits(point, direction, casters(objects, margin), reach):
            return "lit", b[py, px]
        return None

    counts = {"shadowed": 0, "lit": 0, "beyond": 0}
    failures = []
    for index in range(0, width * height, 4):
        py, px = divmod(index, width)
        found = expectation(px, py)
        if found is None:
            continue
        kind, expected = found
        counts[kind] += 1
        if numpy.max(numpy.abs(a[py, px] - expected)) > TOLERANCE:
            failures.append(f"pixel ({px}, {py}) {kind}: {list(a[py, px])}, expected "
                            f"{[round(float(v), 1) for v in expected]}")
    edges = ", ".join(f"{margin:.3f} to depth {far:.1f}" for far, margin in margins)
    print(f"edge margins {edges}; checked {counts['shadowed']} shadowed, "
          f"{counts['lit']} lit, {counts['beyond']} beyond the shadow distance")
    for failure in failures[:20]:
        print(failure, file=sys.stderr)
    if failures:
        print(f"shadow_check: {len(failures)} pixels differ", file=sys.stderr)
        return 1
    if counts["shadowed"] < MINIMUM or counts["lit"] < MINIMUM:
        print(f"shadow_check: fewer than {MINIMUM} shadowed or lit pixels checked", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
