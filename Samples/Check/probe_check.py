#!/usr/bin/env python3
"""Checks the Probes sample's frames against the probes worked out from its manifest.

Usage: probe_check.py MANIFEST PROBES.png SKY.png

PROBES.png is a frame of the first scene, SKY.png one of the second. Every pixel
whose camera ray (and those of its four neighbours) hits the same face of one cube
must be albedo x the cube's probe record at the face's normal, within 2 per
channel: inside the first scene's tetrahedron the record is the barycentric blend
of the four probes' coefficients at the cube's centre, outside it the blend on the
hull triangle displaced along the probes' hull rays until it holds the centre.
The second scene's probes are baked from the cube map "Sky": its cube must show
the irradiance integrated directly over the map's texels, within 2 plus the
measured truncation of the nine-coefficient record (which must stay under 1%).
The mirror's pixels must be the colour of the "Room" face its reflected view ray
hits, x the reflection intensity (face seams skipped). Prints the counts; exits 1
on a mismatch, 2 on bad usage.
"""

import math
import os
import sys
import tomllib

import numpy
import png

TOLERANCE = 2
MINIMUM_FACE = 40  # checked pixels a seen face needs


def rotate(q, v):
    x, y, z, w = q
    u = numpy.array([x, y, z])
    v = numpy.asarray(v, dtype=float)
    return v + 2.0 * numpy.cross(u, numpy.cross(u, v) + w * v)


def read_png(path):
    width, height, rows, _ = png.Reader(filename=path).asRGB8()
    return numpy.vstack([numpy.asarray(row, dtype=float) for row in rows]).reshape(height, width, 3)


def evaluate(record, n):
    """The record (27 numbers: 9 red, 9 green, 9 blue) at the unit normal n, as the shaders evaluate it."""
    x, y, z = n
    basis = numpy.array([1, y, z, x, x * y, y * z, 3 * z * z - 1, x * z, x * x - y * y])
    return numpy.asarray(record, dtype=float).reshape(3, 9) @ basis


def texel_directions(side):
    """Per face (+X, -X, +Y, -Y, +Z, -Z) the directions of a PNG face's texels, rows from the top,
    and their solid angles. The engine stores the bottom row first, and the sampler's t = -1 is the
    first stored row."""
    index = (numpy.arange(side) + 0.5) * 2 / side - 1
    s = numpy.tile(index, (side, 1))
    t = numpy.tile(index[::-1, None], (1, side))
    faces = [(numpy.ones_like(s), -t, -s), (-numpy.ones_like(s), -t, s), (s, numpy.ones_like(s), t),
             (s, -numpy.ones_like(s), -t), (s, -t, numpy.ones_like(s)), (-s, -t, -numpy.ones_like(s))]
    edges = numpy.linspace(-1, 1, side + 1)

    def corner(a, b):
        return numpy.arctan2(a * b, numpy.sqrt(a * a + b * b + 1))

    x0, y0 = numpy.meshgrid(edges[:-1], edges[:-1])
    x1, y1 = x0 + 2 / side, y0 + 2 / side
    solid = corner(x0, y0) - corner(x0, y1) - corner(x1, y0) + corner(x1, y1)  # symmetric in the face
    result = []
    for d in faces:
        vectors = numpy.stack(d, axis=-1)
        result.append(vectors / numpy.linalg.norm(vectors, axis=-1, keepdims=True))
    return result, solid


def read_cube(folder, texture):
    faces = [read_png(os.path.join(folder, name)) / 255.0 for name in texture["faces"]]
    if texture.get("sRGB", True):
        sys.exit("probe_check: the sky is read as stored; give it sRGB = false")
    return faces


def irradiance_direct(faces, n):
    directions, solid = texel_directions(faces[0].shape[0])
    total = numpy.zeros(3)
    for radiance, d in zip(faces, directions):
        weight = numpy.maximum(0.0, d @ n) * solid
        total += numpy.tensordot(weight, radiance, axes=([0, 1], [0, 1]))
    return total / math.pi


def irradiance_record(faces):
    """The nine-coefficient record closest to the map's irradiance (for the truncation measure)."""
    directions, solid = texel_directions(faces[0].shape[0])
    band = [1, 2 / 3, 2 / 3, 2 / 3, 0.25, 0.25, 0.25, 0.25, 0.25]
    norm = [0.282095, 0.488603, 0.488603, 0.488603, 1.092548, 1.092548, 0.315392, 1.092548, 0.546274]
    sums = numpy.zeros((3, 9))
    for radiance, d in zip(faces, directions):
        x, y, z = d[..., 0], d[..., 1], d[..., 2]
        basis = [numpy.ones_like(x), y, z, x, x * y, y * z, 3 * z * z - 1, x * z, x * x - y * y]
        for k in range(9):
            sums[:, k] += numpy.tensordot(basis[k] * solid, radiance, axes=([0, 1], [0, 1]))
    return (sums * numpy.array(band) * numpy.array(norm) ** 2).reshape(27)


def hull_blend(positions, records, point):
    """The record at point: barycentric inside the tetrahedron of the four probes, else on the hull
    triangle displaced along its probes' hull rays (the smallest t >= 0 whose triangle holds point)."""
    p = numpy.asarray(positions, dtype=float)
    inside = numpy.linalg.solve(numpy.vstack([p.T, numpy.ones(4)]), numpy.append(point, 1.0))
    if numpy.all(inside >= -1e-9):
        return inside @ records, "inside"
    centre = p.mean(axis=0)
    triangles = []
    for skip in range(4):
        corner = [i for i in range(4) if i != skip]
        normal = numpy.cross(p[corner[1]] - p[corner[0]], p[corner[2]] - p[corner[0]])
        if numpy.dot(normal, p[corner[0]] - centre) < 0:
            normal = -normal
        triangles.append((corner, normal / numpy.linalg.norm(normal)))
    rays = numpy.zeros((4, 3))
    for corner, normal in triangles:
        for i in corner:
            rays[i] += normal
    rays /= numpy.linalg.norm(rays, axis=1, keepdims=True)
    for corner, _ in triangles:
        def plane(t):
            v = [p[i] + t * rays[i] for i in corner]
            return numpy.dot(point - v[0], numpy.cross(v[2] - v[0], v[1] - v[0]))
        samples = [0.0, 1.0, 2.0, 3.0]
        coefficients = numpy.polyfit(samples, [plane(t) for t in samples], 3)
        roots = sorted(r.real for r in numpy.roots(coefficients) if abs(r.imag) < 1e-9 and r.real >= -1e-9)
        for t in roots:
            v = numpy.array([p[i] + t * rays[i] for i in corner])
            a = numpy.vstack([(v[0] - v[2]), (v[1] - v[2])]).T
            w01, _, _, _ = numpy.linalg.lstsq(a, point - v[2], rcond=None)
            weights = numpy.array([w01[0], w01[1], 1 - w01.sum()])
            if numpy.all(weights >= -1e-6):
                full = numpy.zeros(4)
                full[corner] = weights
                return full @ records, "outside"
    sys.exit(f"probe_check: no hull cell holds {point}")


def pixel_rays(camera, fields, width, height):
    """The unit rays through every pixel centre, rows from the top: an array of height x width x 3."""
    turn = camera["rotation"]
    forward, right, up = (rotate(turn, a) for a in ([0, 0, 1], [1, 0, 0], [0, 1, 0]))
    tangent = math.tan(math.radians(fields["field of view"]) / 2)
    sx = (2 * (numpy.arange(width) + 0.5) / width - 1) * tangent * width / height
    sy = (1 - 2 * (numpy.arange(height) + 0.5) / height) * tangent
    rays = forward + sx[None, :, None] * right + sy[:, None, None] * up
    return rays / numpy.linalg.norm(rays, axis=-1, keepdims=True)


def cube_hits(eye, rays, centre, half):
    """Per ray the distance where it enters the box (inf for a miss) and the entered face's axis and sign."""
    with numpy.errstate(divide="ignore", invalid="ignore"):
        t0 = (centre - half - eye) / rays
        t1 = (centre + half - eye) / rays
    low, high = numpy.minimum(t0, t1), numpy.maximum(t0, t1)
    near, far = numpy.nanmax(low, axis=-1), numpy.nanmin(high, axis=-1)
    axis = numpy.nanargmax(low, axis=-1)
    entered = numpy.take_along_axis(t0 < t1, axis[..., None], axis=-1)[..., 0]
    distance = numpy.where((near <= far) & (near > 0), near, numpy.inf)
    return distance, axis, numpy.where(entered, -1, 1)


def quad_hits(eye, rays, centre, turn, scale):
    """Per ray the distance to the quad (inf for a miss), and its normal."""
    normal = rotate(turn, [0, 0, -1])
    with numpy.errstate(divide="ignore", invalid="ignore"):
        t = numpy.dot(centre - eye, normal) / (rays @ normal)
    local = eye + t[..., None] * rays - centre
    across, up = rotate(turn, [1, 0, 0]), rotate(turn, [0, 1, 0])
    inside = (numpy.abs(local @ across) <= scale[0] / 2) & (numpy.abs(local @ up) <= scale[1] / 2) & (t > 0)
    return numpy.where(inside, t, numpy.inf), normal


def reflected(rays, normal):
    return rays - 2 * (rays @ normal)[..., None] * normal


def cube_faces(r):
    """The cube-map face (+X 0, -X 1, +Y 2, -Y 3, +Z 4, -Z 5) each direction points into."""
    k = numpy.argmax(numpy.abs(r), axis=-1)
    return 2 * k + (numpy.take_along_axis(r, k[..., None], axis=-1)[..., 0] < 0)


def scene_parts(scene, materials):
    objects = scene["objects"]
    camera = next(o for o in objects if any(c.get("type") == "Camera" for c in o["components"]))
    fields = next(c["fields"] for c in camera["components"] if c.get("type") == "Camera")
    shapes = []
    for thing in objects:
        mesh = material = None
        for part in thing["components"]:
            if part.get("type") == "MeshFilter":
                mesh = part["fields"]["m_Mesh"]
            if part.get("type") == "MeshRenderer":
                material = part["fields"]["m_Materials"][0]
        if mesh is not None:
            shapes.append((thing, mesh, materials[material]))
    return camera, fields, shapes


def check_frame(label, image, camera, fields, shapes, expect, tolerance, counts, failures):
    """Checks every pixel whose ray and its four neighbours' rays hit the same face of one shape
    (for the mirror: the same face of the reflected cube map)."""
    height, width, _ = image.shape
    eye = numpy.array(camera["position"], dtype=float)
    rays = pixel_rays(camera, fields, width, height)
    nearest = numpy.full((height, width), numpy.inf)
    label_of = numpy.full((height, width), -1)
    for index, (thing, mesh, _) in enumerate(shapes):
        centre = numpy.array(thing["position"], dtype=float)
        scale = numpy.array(thing.get("scale", [1, 1, 1]), dtype=float)
        if mesh == "Cube":
            distance, axis, sign = cube_hits(eye, rays, centre, scale / 2)
            face = 2 * axis + (sign < 0)
        else:
            distance, normal = quad_hits(eye, rays, centre, thing["rotation"], scale)
            face = cube_faces(reflected(rays, normal))
        closer = distance < nearest
        nearest = numpy.where(closer, distance, nearest)
        label_of = numpy.where(closer, index * 8 + face, label_of)
    padded = numpy.pad(label_of, 1, constant_values=-1)
    steady = (label_of >= 0)
    for dy, dx in ((0, 1), (2, 1), (1, 0), (1, 2)):
        steady &= padded[dy:dy + height, dx:dx + width] == label_of
    for py, px in zip(*numpy.nonzero(steady)):
        index, face = divmod(int(label_of[py, px]), 8)
        thing, mesh, material = shapes[index]
        expected = expect(thing, mesh, material, face, rays[py, px])
        key = (label, thing["name"], face)
        counts[key] = counts.get(key, 0) + 1
        if numpy.max(numpy.abs(image[py, px] - expected)) > tolerance:
            failures.append(f"{label}: pixel ({px}, {py}) on {thing['name']} face {face}: "
                            f"{list(image[py, px])}, expected {[round(float(v), 1) for v in expected]}")


FACE_NORMALS = numpy.array([[1, 0, 0], [-1, 0, 0], [0, 1, 0], [0, -1, 0], [0, 0, 1], [0, 0, -1]], dtype=float)


def per_face(expect):
    """The expectation worked out once per shape and face: it does not vary across a flat face."""
    known = {}

    def cached(thing, mesh, material, face, ray):
        key = (thing["name"], face)
        if key not in known:
            known[key] = expect(thing, mesh, material, face, ray)
        return known[key]
    return cached


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as file:
        manifest = tomllib.load(file)
    folder = os.path.dirname(os.path.abspath(argv[1]))
    materials = {m["name"]: m for m in manifest["materials"]}
    textures = {t["name"]: t for t in manifest["textures"]}
    first, second = manifest["scenes"][0], manifest["scenes"][1]
    counts, failures = {}, []

    probes = first["lightProbes"]
    positions = numpy.array(probes["positions"], dtype=float)
    records = numpy.array(probes["sh"], dtype=float)
    settings = first["renderSettings"]
    room = [read_png(os.path.join(folder, name))[0, 0]
            for name in textures[settings["m_CustomReflection"]]["faces"]]
    intensity = settings.get("m_ReflectionIntensity", 1.0)
    where = {}

    def expect_first(thing, mesh, material, face, ray):
        if mesh != "Cube":
            return room[face] * intensity
        record, kind = hull_blend(positions, records, numpy.array(thing["position"], dtype=float))
        where[thing["name"]] = kind
        albedo = numpy.array(material["colors"]["_Color"][:3])
        return numpy.clip(albedo * evaluate(record, FACE_NORMALS[face]), 0, 1) * 255

    camera, fields, shapes = scene_parts(first, materials)
    check_frame("probes", read_png(argv[2]), camera, fields, shapes, per_face(expect_first), TOLERANCE, counts,
                failures)

    sky = read_cube(folder, textures[second["lightProbes"]["bakeFrom"]])
    baked = irradiance_record(sky)
    truncation = 0.0
    for normal in FACE_NORMALS:
        direct = irradiance_direct(sky, normal)
        truncation = max(truncation, float(numpy.max(numpy.abs(evaluate(baked, normal) - direct) / direct)))

    def expect_second(thing, mesh, material, face, ray):
        albedo = numpy.array(material["colors"]["_Color"][:3])
        return numpy.clip(albedo * irradiance_direct(sky, FACE_NORMALS[face]), 0, 1) * 255

    camera, fields, shapes = scene_parts(second, materials)
    check_frame("sky", read_png(argv[3]), camera, fields, shapes, per_face(expect_second),
                TOLERANCE + truncation * 255, counts, failures)

    seen = {}
    for (label, name, face), count in counts.items():
        seen.setdefault((label, name), []).append(count)
    summary = "; ".join(f"{label} {name} ({where.get(name, 'baked' if label == 'sky' else 'mirror')}): "
                        f"{sorted(c, reverse=True)}" for (label, name), c in sorted(seen.items()))
    print(f"checked pixels per face: {summary}; truncation of the baked record {100 * truncation:.2f}%")
    problems = failures[:20]
    if truncation >= 0.01:
        problems.append(f"the sky's nine-coefficient record is {100 * truncation:.2f}% off its irradiance")
    for label, name in (("probes", "Inside"), ("probes", "Outside"), ("probes", "Mirror"), ("sky", "Baked")):
        faces = [c for c in seen.get((label, name), []) if c >= MINIMUM_FACE]
        if len(faces) < 2:
            problems.append(f"{label}: {name} shows fewer than two faces of {MINIMUM_FACE} checked pixels")
    if where.get("Inside") != "inside" or where.get("Outside") != "outside":
        problems.append(f"the cubes are not inside and outside the probes' hull: {where}")
    for line in problems:
        print(line, file=sys.stderr)
    if failures:
        print(f"{len(failures)} pixels differ", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
