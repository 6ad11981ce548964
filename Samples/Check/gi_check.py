#!/usr/bin/env python3
"""Checks the RealtimeGI samples' frames against a radiosity solve of their manifest's scene.

Usage: gi_check.py MANIFEST FIRST.png CONVERGED.png LAST.png
       gi_check.py --discretisation MANIFEST

The scene's real-time GI renderers (flat quads) are cut into 32 x 32 patches a face; the
form factor from each patch centre to each other patch is Lambert's contour integral over
the patch polygon (exact, unoccluded: every quad lies in front of every other one), and one
linear solve a channel gives the radiosity B = emission + albedo x (E + env + bounce x F B)
under the scene's directional light (if any), its environment and its emissive quads. A pixel
on a GI renderer is then albedo x (direct + indirect x (env + the irradiance the patches give
its point, again by the contour integral)); the probe-lit cube's downward face (if any) is its
albedo x the light probes' L0 + L1 record at the cube's centre, each probe's record projected
from the patches' radiance over their exact solid angles (the environment is then black).

The environment (a sky lighting the one quad alone) is the kit's 8 x 8 x 6 buffer built
as the engine captures it: the flat ambient colour, trilight (equator, sky and ground faces
through 8-bit texels) or the six-sided flat skybox "RealtimeGI/FlatSkybox"; the quad's
irradiance (1 / pi) integral of L max(0, n . w) is summed over it texel by texel.

A quad whose material takes a texture of uniform columns is cut into strips of one colour
(the textured wall's two halves), each a quad of its own albedo. An emissive quad is one whose
material's lightmapFlags has the real-time bit and not the black one: its "_EmissionColor"
(gamma, taken to linear as the kit gets it) is emitted; an animation clip on its
"_EmissionColor" gives the emission of the last frame.

FIRST is frame 1 (nothing solved yet: GI renderers show direct light only), CONVERGED a
frame after convergence, LAST one after the scene's change (the light's colour script, the
emission's clip) has converged, or simply a later frame where nothing changes. Prints per
surface the checked pixels and the largest difference; exits 1 on a mismatch, 2 on bad usage.
With --discretisation it prints how far the 32 x 32 solve lies from a 64 x 64 one, in 8-bit
steps of the checked values.
"""

import math
import os
import sys
import tomllib

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from probe_check import cube_hits, hull_blend, pixel_rays, read_png, rotate  # noqa: E402

PATCHES = 32
# How far the player's frames may be from this solve: 4 % of the value and 2 steps. Measured at
# both GL ES levels (largest difference seen, GL ES 3 / GL ES 2, converged then dimmed):
# - the floor (2.0 / 2.0, then 0.9 / 0.9): the kit's texels against the exact irradiance, their
#   bilinear filtering, the RGBM byte and the frame's rounding;
# - the wall (2.5 / 2.5, then 1.6 / 1.6): its light is all bounced, so the kit's point-to-disc form
#   factors and their 256-ray scaling show most; alone, the kit's texels lie within 2.1 steps of
#   this solve once two texels from an edge;
# - the cube's downward face (1.6 / 1.6, then 0.8 / 0.8): the kit's 512-ray probe gathers, within
#   0.5 % of the projection here.
# The 64 x 64 solve moves the checked values by at most 0.23 steps (the wall; the floor 0.16).
# The textured wall variant (its wall a red and a blue half, each a quad of its own here), same
# rule: the floor 4.3 / 4.3, then 2.8 / 2.8 (the kit's points straddling the halves' seam take
# both colours); each half of the wall 2.5 / 2.5, then 1.5 / 1.5; the cube 1.3 / 1.3, then
# 0.8 / 0.8. The builder's albedo alone (white, the texture unseen) is 40 steps off on the floor.
# The 64 x 64 solve moves these by at most 0.16 steps (floor) and 0.23 (each half), the emissive
# floor by 0.003 (the quad 0.051), the sky's floor not at all.
RELATIVE_TOLERANCE = 0.04
STEP_TOLERANCE = 2
# A quad lit by the environment alone (the sky variant's three cases) takes no form factors, so it
# is held closer: 1 % of the value and 1 step. Measured at both GL ES levels (largest difference
# seen, GL ES 3 / GL ES 2): flat 0.5 / 0.5, trilight 0.5 / 0.5, skybox 0.6 / 0.6 steps. The kit's
# nine-term projection and its 256-ray sky transfer lose little here: an upward normal's cosine
# lobe has no odd terms past the first, so a sky symmetric about the vertical loses only terms
# from the fourth order on. A face colour off by 0.04 (10 steps) shows as 6 steps.
SKY_RELATIVE_TOLERANCE = 0.01
SKY_STEP_TOLERANCE = 1
# A scene lit by an emissive quad alone (the emissive variant) is held to 20 % and 2 steps. Measured
# at both GL ES levels: the floor 11.6 / 11.6 steps (17.6 %) converged, 0.0 / 0.0 once the clip has
# taken the emission to black. The kit scales each point's row of form factors to the hit fraction
# of 256 cosine rays, and the 1 x 1 quad takes 2 % to 20 % of a floor point's cosine-weighted
# hemisphere (5 to 60 rays): the floor's linear light scatters by up to 12 % about the exact
# integral from point to point (5 % low right under the quad), largest where the quad is seen at a
# grazing angle.
EMISSION_RELATIVE_TOLERANCE = 0.2
EMISSION_STEP_TOLERANCE = 2
# However far single pixels may scatter, a surface's checked pixels must agree on average (per
# channel) within 2 steps: a fault that shifts a whole surface a little shows there first (the
# emissive floor's 20 % would let a tenth too much light pass pixel by pixel, but it is 4.6 steps
# on average). Measured, GL ES 3 / GL ES 2 alike: the emissive floor 0.11, the sky's floors 0.49
# (flat), 0.52 (trilight), 0.57 (skybox), the sample's and the textured wall's floors and wall
# halves at most 0.25, the cube's downward face 1.62 (its one probe value: mean and largest
# difference are the same).
MEAN_STEP_TOLERANCE = 2.0
# Frame 1 holds direct light only: one rounding of the 8-bit target.
FIRST_FRAME_TOLERANCE = 1
MINIMUM_PIXELS = 40  # checked pixels each surface needs in a frame
CHUNK = 128  # points a form-factor block works on (memory: CHUNK x polygons x 4 x 3 doubles)


# In gamma colour space the shaders decode the real-time lightmap (linear light) with this power,
# and the probes' real-time records likewise, so the frame holds gamma values.
DECODE_POWER = 0.4545455


def to_linear(c):
    """Gamma to linear as the engine converts colours for the lighting kit."""
    c = numpy.asarray(c, dtype=float)
    with numpy.errstate(invalid="ignore"):
        return numpy.where(c <= 0.04045, c / 12.92,
                           numpy.where(c < 1, ((c + 0.055) / 1.055) ** 2.4, numpy.where(c == 1, 1.0, c ** 2.2)))


class Quad:
    """A GI renderer: the unit quad (the xy plane, facing -z) placed by its object's transform, or a
    strip of it across u from u0 to u1 (uv0's u runs along the quad's x)."""

    def __init__(self, thing, albedo, emission=(0, 0, 0), strip=(0.0, 1.0), name=None):
        self.name = name or thing["name"]
        self.surface = thing["name"]  # strips of one renderer are one flat surface, which sees nothing of itself
        centre = numpy.array(thing.get("position", [0, 0, 0]), dtype=float)
        turn = thing.get("rotation", [0, 0, 0, 1])
        scale = numpy.array(thing.get("scale", [1, 1, 1]), dtype=float)
        across = rotate(turn, [scale[0], 0, 0])
        self.up = rotate(turn, [0, scale[1], 0])
        self.normal = rotate(turn, [0, 0, -1])
        self.origin = centre - 0.5 * across - 0.5 * self.up + strip[0] * across
        self.across = (strip[1] - strip[0]) * across
        self.share = strip[1] - strip[0]  # a strip takes its share of the renderer's patches across
        self.albedo = numpy.asarray(albedo, dtype=float)  # as the shader multiplies
        self.reflectance = to_linear(self.albedo)  # as the kit solves with it
        self.emission = numpy.asarray(emission, dtype=float)  # linear, as the kit adds it
        self.emission_end = None  # gamma, the emission its clip leaves it

    def corners(self):
        return numpy.array([self.origin, self.origin + self.across, self.origin + self.across + self.up,
                            self.origin + self.up])

    def patches(self, count):
        """Per patch its centre and its four corners, row by row: count a side of the renderer."""
        across = max(1, round(count * self.share))
        u, v = numpy.meshgrid(numpy.arange(across + 1) / across, numpy.arange(count + 1) / count)
        grid = self.origin + u[..., None] * self.across + v[..., None] * self.up
        corners = numpy.stack([grid[:-1, :-1], grid[:-1, 1:], grid[1:, 1:], grid[1:, :-1]], axis=2)
        corners = corners.reshape(across * count, 4, 3)
        return corners.mean(axis=1), corners

    def hit(self, eye, rays):
        """Per ray the distance to the quad's front (inf for a miss) and to the quad's nearest edge."""
        with numpy.errstate(divide="ignore", invalid="ignore"):
            t = numpy.dot(self.origin - eye, self.normal) / (rays @ self.normal)
        local = eye + t[..., None] * rays - self.origin
        s = local @ self.across / numpy.dot(self.across, self.across)
        r = local @ self.up / numpy.dot(self.up, self.up)
        inside = (s >= 0) & (s <= 1) & (r >= 0) & (r <= 1) & (t > 0) & (rays @ self.normal < 0)
        width, height = numpy.linalg.norm(self.across), numpy.linalg.norm(self.up)
        edge = numpy.minimum(numpy.minimum(s, 1 - s) * width, numpy.minimum(r, 1 - r) * height)
        return numpy.where(inside, t, numpy.inf), edge


def edge_terms(points, polygons):
    """Per point and polygon the contour integral's edges: the angle each edge subtends and the
    unit normal of the plane through the point and the edge (points x polygons x 4 x 3)."""
    v = polygons[None, :, :, :] - points[:, None, None, :]
    v /= numpy.linalg.norm(v, axis=-1, keepdims=True)
    cross = numpy.cross(v, numpy.roll(v, -1, axis=2))
    sine = numpy.linalg.norm(cross, axis=-1)
    angle = numpy.arctan2(sine, numpy.sum(v * numpy.roll(v, -1, axis=2), axis=-1))
    with numpy.errstate(divide="ignore", invalid="ignore"):
        unit = numpy.where(sine[..., None] > 0, cross / sine[..., None], 0.0)
    return angle, unit


def form_factors(points, normals, polygons):
    """Point-to-polygon form factors by Lambert's formula (1 / 2 pi) sum of angle x (n . unit)."""
    result = numpy.empty((len(points), len(polygons)))
    for start in range(0, len(points), CHUNK):
        angle, unit = edge_terms(points[start:start + CHUNK], polygons)
        facing = numpy.einsum("pkec,pc->pke", unit, normals[start:start + CHUNK])
        result[start:start + CHUNK] = numpy.abs(numpy.sum(angle * facing, axis=-1)) / (2 * math.pi)
    return result


def solid_angles(point, polygons):
    """Per polygon (a quad, split into two triangles) its solid angle from the point."""
    def triangle(a, b, c):
        la, lb, lc = (numpy.linalg.norm(x, axis=-1) for x in (a, b, c))
        triple = numpy.abs(numpy.sum(a * numpy.cross(b, c), axis=-1))
        below = la * lb * lc + numpy.sum(a * b, -1) * lc + numpy.sum(a * c, -1) * lb + numpy.sum(b * c, -1) * la
        return 2 * numpy.arctan2(triple, below)
    v = polygons - point
    return triangle(v[:, 0], v[:, 1], v[:, 2]) + triangle(v[:, 0], v[:, 2], v[:, 3])


def direction_integrals(point, polygons):
    """Per polygon the integral of the direction over its solid angle, 1/2 sum of angle x unit,
    turned towards the polygon."""
    angle, unit = edge_terms(point[None, :], polygons)
    vector = 0.5 * numpy.sum(angle[0][..., None] * unit[0], axis=1)
    towards = polygons.mean(axis=1) - point
    return vector * numpy.sign(numpy.sum(vector * towards, axis=-1))[:, None]


# The capture faces' view bases (rows of the view matrix: the camera looks along minus the third)
# and the skybox cube face each draws; the skybox's face k lies at +z, -z, +x, -x, +y, -y.
CAPTURE_FACES = [
    (((0, 0, -1), (0, -1, 0), (-1, 0, 0)), 2), (((0, 0, 1), (0, -1, 0), (1, 0, 0)), 3),
    (((1, 0, 0), (0, 0, 1), (0, -1, 0)), 4), (((1, 0, 0), (0, 0, -1), (0, 1, 0)), 5),
    (((1, 0, 0), (0, -1, 0), (0, 0, -1)), 0), (((-1, 0, 0), (0, -1, 0), (0, 0, 1)), 1),
]
ENVIRONMENT_SIDE = 8  # texels a face side of the captured environment
SUBTEXELS = 16  # samples a texel side when integrating over it
FLAT_SKYBOX = "RealtimeGI/FlatSkybox"


def colour_of(table, name, default):
    c = table.get(name, default)
    return numpy.array([c["r"], c["g"], c["b"]], dtype=float)


def environment_buffer(settings, materials):
    """The kit's environment (faces x side x side x 3, linear) as the engine captures the scene's
    ambient; None for a black one."""
    intensity = settings.get("m_AmbientIntensity", 1.0)
    mode = settings.get("m_AmbientMode", 0)
    black = {"r": 0, "g": 0, "b": 0}
    if mode == 0 and settings.get("m_SkyboxMaterial"):
        sky = materials[settings["m_SkyboxMaterial"]]
        if sky["shader"] != FLAT_SKYBOX:
            sys.exit(f"gi_check: the skybox is checked only over \"{FLAT_SKYBOX}\" (flat faces)")
        # Each face is read back and stored as the gamma value times the intensity, taken to linear.
        faces = [to_linear(intensity * numpy.array(sky["colors"].get(f"_Face{k}Color", [0, 0, 0])[:3]))
                 for _, k in CAPTURE_FACES]
    elif mode == 1:
        # Trilight faces go through 8-bit texels: equator on faces 0, 1, 4, 5, sky on 2, ground on 3.
        def byte(c):
            return to_linear(numpy.floor(numpy.clip(intensity * c, 0, 1) * 255 + 0.5) / 255)
        sky = byte(colour_of(settings, "m_AmbientSkyColor", black))
        equator = byte(colour_of(settings, "m_AmbientEquatorColor", black))
        ground = byte(colour_of(settings, "m_AmbientGroundColor", black))
        faces = [equator, equator, sky, ground, equator, equator]
    else:
        faces = [to_linear(intensity * colour_of(settings, "m_AmbientSkyColor", black))] * 6
    if not numpy.any(numpy.array(faces)):
        return None
    return numpy.array([numpy.tile(f, (ENVIRONMENT_SIDE, ENVIRONMENT_SIDE, 1)) for f in faces])


def environment_irradiance(buffer, normal):
    """(1 / pi) integral of L max(0, n . w) over the buffer, texel by texel, each texel sampled
    SUBTEXELS x SUBTEXELS times with its exact solid-angle density."""
    side = buffer.shape[1]
    count = side * SUBTEXELS
    steps = 2 * (numpy.arange(count) + 0.5) / count - 1
    u, v = numpy.meshgrid(steps, steps)  # rows follow v, as the buffer's rows follow y
    density = (2 / count) ** 2 / (1 + u * u + v * v) ** 1.5
    total = numpy.zeros(3)
    for face, ((first, second, third), _) in enumerate(CAPTURE_FACES):
        directions = -numpy.array(third) + u[..., None] * numpy.array(first) + v[..., None] * numpy.array(second)
        directions /= numpy.linalg.norm(directions, axis=-1, keepdims=True)
        weight = numpy.maximum(0.0, directions @ normal) * density
        texels = weight.reshape(side, SUBTEXELS, side, SUBTEXELS).sum(axis=(1, 3))
        total += numpy.tensordot(texels, buffer[face], axes=([0, 1], [0, 1]))
    return total / math.pi


def emits(material):
    """Whether the material's emission reaches the real-time GI: the real-time bit, not the black one."""
    flags = material.get("lightmapFlags", 5)
    return bool(flags & 1) and not flags & 4


class Scene:
    """The manifest's first scene as the check sees it."""

    def __init__(self, manifest, folder):
        scene = manifest["scenes"][0]
        self.folder = folder
        self.materials = {m["name"]: m for m in manifest.get("materials", [])}
        self.textures = {t["name"]: t for t in manifest.get("textures", [])}
        self.objects = {o["name"]: o for o in scene["objects"]}
        gi = scene["realtimeGI"]
        # The kit solves at points two lightmap texels apart and keeps texels within one point of a
        # renderer's edge from points further in: nearer the edge, where light changes fastest (the
        # wall's foot), the lightmap cannot follow the exact irradiance.
        self.edge_margin = 2.0 / gi["texelsPerUnit"]
        settings = gi.get("lightmapSettings", {}).get("m_GISettings", {})
        self.bounce = settings.get("m_BounceScale", 1.0)
        self.indirect = settings.get("m_IndirectOutputScale", 1.0)
        self.emission_ends = self.emission_clips(manifest)
        self.quads = []
        for name in gi["renderers"]:
            self.quads.extend(self.quads_of(self.objects[name]))
        self.light, self.light_direction = None, None
        self.cube, self.dimmer = None, None
        for thing in scene["objects"]:
            for part in thing["components"]:
                if part.get("type") == "Light":
                    self.light = part["fields"]
                    self.light_direction = rotate(thing.get("rotation", [0, 0, 0, 1]), [0, 0, 1])
                if part.get("type") == "MeshFilter" and thing["name"] not in gi["renderers"]:
                    self.cube = (thing, self.albedo_of(thing))
                if part.get("type") == "MonoBehaviour" and "color" in part.get("fields", {}):
                    self.dimmer = part["fields"]
        if manifest.get("player", {}).get("m_ActiveColorSpace", 0) != 0:
            sys.exit("gi_check: the frames are checked in gamma colour space (m_ActiveColorSpace = 0)")
        if self.light is not None and self.light.get("m_Type") != 1:
            sys.exit("gi_check: the scene's light must be directional")
        self.environment = environment_buffer(scene.get("renderSettings", {}), self.materials)
        if self.environment is not None and (len(gi["renderers"]) > 1 or self.cube is not None):
            sys.exit("gi_check: an environment is checked on one quad alone (no occlusion, no probes)")
        self.probes = None
        if self.cube is not None:
            self.probes = numpy.array(scene["lightProbes"]["positions"], dtype=float)
        camera = next(o for o in scene["objects"] if any(c.get("type") == "Camera" for c in o["components"]))
        self.camera = camera
        self.camera_fields = next(c["fields"] for c in camera["components"] if c.get("type") == "Camera")
        self.check_in_front()

    def material_of(self, thing):
        renderer = next(c for c in thing["components"] if c.get("type") == "MeshRenderer")
        return self.materials[renderer["fields"]["m_Materials"][0]]

    def albedo_of(self, thing):
        return self.material_of(thing)["colors"]["_Color"][:3]

    def emission_of(self, material):
        return to_linear(material["colors"].get("_EmissionColor", [0, 0, 0])[:3]) if emits(material) else 0.0

    @staticmethod
    def emission_clips(manifest):
        """Per clip that animates "_EmissionColor" the colour it leaves at its end (gamma)."""
        ends = {}
        for clip in manifest.get("animationClips", []):
            end = {}
            for curve in clip.get("float", []):
                attribute = curve["attribute"]
                if attribute.startswith("material._EmissionColor.") and curve.get("path", "") == "":
                    end["rgba".index(attribute[-1])] = curve["keys"][-1]["value"]
            if end:
                ends[clip["name"]] = numpy.array([end.get(c, 0.0) for c in range(3)])
        return ends

    def emission_end(self, thing):
        """The emission the object's clip leaves it (gamma), or None when no clip changes it."""
        for part in thing["components"]:
            if part.get("type") == "Animation":
                clip = part.get("fields", {}).get("m_Animation")
                if clip in self.emission_ends:
                    return self.emission_ends[clip]
        return None

    def quads_of(self, thing):
        """The renderer's quad, or its strips of one colour where its texture's columns are uniform."""
        material = self.material_of(thing)
        colour = numpy.array(material["colors"]["_Color"][:3], dtype=float)
        emission = self.emission_of(material)
        texture = material.get("textures", {}).get("_MainTex")
        if texture is None:
            quads = [Quad(thing, colour, emission)]
        else:
            image = read_png(os.path.join(self.folder, self.textures[texture]["source"])) / 255.0
            if numpy.any(image != image[:1]):
                sys.exit(f"gi_check: the texture of {thing['name']} must hold columns of one colour each")
            columns = image[0]
            cuts = [0] + [x for x in range(1, len(columns)) if numpy.any(columns[x] != columns[x - 1])]
            cuts.append(len(columns))
            quads = []
            for a, b in zip(cuts[:-1], cuts[1:]):
                span = (a / len(columns), b / len(columns))
                name = f"{thing['name']} (u {span[0]:g} to {span[1]:g})"
                quads.append(Quad(thing, columns[a] * colour, emission, span, name))
        for quad in quads:
            quad.emission_end = self.emission_end(thing)
        return quads

    def check_in_front(self):
        """The contour integral needs no clipping only while each quad lies in front of the others."""
        for a in self.quads:
            for b in self.quads:
                if a is not b and numpy.min((b.corners() - a.origin) @ a.normal) < -1e-5:
                    sys.exit(f"gi_check: {b.name} reaches behind {a.name}; the solve does not clip")

    def colour(self, last):
        """The light's colour x intensity as the shaders have it (gamma values); black without one."""
        light = self.light
        if light is None:
            return numpy.zeros(3)
        c = self.dimmer["color"] if last and self.dimmer else light.get("m_Color", {"r": 1, "g": 1, "b": 1})
        return numpy.array([c["r"], c["g"], c["b"]]) * light.get("m_Intensity", 1.0)

    def emissions(self, last):
        """Per quad its linear emission: its material's, or the clip's end in the last frame."""
        values = numpy.array([numpy.broadcast_to(q.emission, 3) for q in self.quads], dtype=float)
        for index, quad in enumerate(self.quads):
            if last and quad.emission_end is not None and numpy.any(quad.emission):
                values[index] = to_linear(quad.emission_end)
        return values

    def sky(self, normals):
        """The environment's irradiance per normal (linear); zero without an environment."""
        normals = numpy.atleast_2d(normals)
        if self.environment is None:
            return numpy.zeros((len(normals), 3))
        cache = {}
        result = numpy.empty((len(normals), 3))
        for i, n in enumerate(normals):
            key = tuple(numpy.round(n, 6))
            if key not in cache:
                cache[key] = environment_irradiance(self.environment, n)
            result[i] = cache[key]
        return result

    def direct(self, normals):
        """Direct irradiance a unit light colour gives each normal."""
        if self.light is None:
            return numpy.zeros(len(numpy.atleast_2d(normals)))
        return numpy.maximum(0.0, normals @ -self.light_direction)


class Solution:
    """Radiosity of every patch in linear light, in the converged frame (False) and the last (True)."""

    def __init__(self, scene, count):
        self.scene = scene
        centres, corners, normals, albedo, owner, emission = [], [], [], [], [], {False: [], True: []}
        for index, quad in enumerate(scene.quads):
            c, p = quad.patches(count)
            centres.append(c)
            corners.append(p)
            normals.append(numpy.tile(quad.normal, (len(c), 1)))
            albedo.append(numpy.tile(quad.reflectance, (len(c), 1)))
            owner.append(numpy.full(len(c), index))
            for last in emission:
                emission[last].append(numpy.tile(scene.emissions(last)[index], (len(c), 1)))
        self.centres, self.corners = numpy.concatenate(centres), numpy.concatenate(corners)
        self.normals, self.albedo = numpy.concatenate(normals), numpy.concatenate(albedo)
        self.owner = numpy.concatenate(owner)
        factors = self.factors(self.centres, self.normals, self.owner)
        direct = scene.direct(self.normals)
        sky = scene.sky(self.normals)
        states = (False, True)
        sources = [numpy.concatenate(emission[last]) for last in states]
        self.radiosity = {last: numpy.empty((len(self.centres), 3)) for last in states}
        cache = {}  # channels of equal albedo and sources share one solve
        for channel in range(3):
            rho = self.albedo[:, channel]
            given = numpy.stack([rho * (to_linear(scene.colour(last))[channel] * direct + sky[:, channel]) +
                                 sources[k][:, channel] for k, last in enumerate(states)], axis=1)
            key = rho.tobytes() + given.tobytes()
            if key not in cache:
                system = numpy.eye(len(rho)) - scene.bounce * rho[:, None] * factors
                cache[key] = numpy.linalg.solve(system, given)
            solved = cache[key]
            for k, last in enumerate(states):
                self.radiosity[last][:, channel] = solved[:, k]

    def factors(self, points, normals, owner):
        """Form factors from the points to every patch; a flat surface does not see itself."""
        result = numpy.zeros((len(points), len(self.centres)))
        surfaces = numpy.array([q.surface for q in self.scene.quads])
        for index in range(len(self.scene.quads)):
            rows = numpy.nonzero(owner == index)[0]
            columns = numpy.nonzero(surfaces[self.owner] != surfaces[index])[0]
            if len(rows) and len(columns):
                result[numpy.ix_(rows, columns)] = form_factors(points[rows], normals[rows], self.corners[columns])
        return result

    def irradiance(self, points, normals, owner, last):
        """Linear lightmap irradiance (x the output scale) at points of the quads, per channel: the
        environment and the patches' bounced light."""
        bounced = self.scene.bounce * (self.factors(points, normals, owner) @ self.radiosity[last])
        return self.scene.indirect * (self.scene.sky(normals) + bounced)

    def probe_record(self, position, last):
        """L0 + L1 of f(n) = (1 / pi) integral of L max(0, n . w): per channel (c0, cx, cy, cz), with
        f(n) ~ c0 + c . n, c0 = (1 / 4 pi) integral of L, c = (1 / 2 pi) integral of L w."""
        omega = solid_angles(position, self.corners)
        vectors = direction_integrals(position, self.corners)
        c0 = omega @ self.radiosity[last] / (4 * math.pi)
        c1 = vectors.T @ self.radiosity[last] / (2 * math.pi)
        return numpy.concatenate([c0[:, None], c1.T], axis=1).reshape(12)

    def cube_probe(self, last):
        records = numpy.array([self.probe_record(p, last) for p in self.scene.probes])
        thing, _ = self.scene.cube
        record, _ = hull_blend(self.scene.probes, records, numpy.array(thing["position"], dtype=float))
        return record.reshape(3, 4)


def labelled_pixels(scene, height, width):
    """Per pixel the index of the quad its ray hits first (len(quads) for the cube's downward face,
    -1 for anything else), its hit point, and the pixels whose four neighbours share the label, on a
    quad no nearer its edge than the margin."""
    eye = numpy.array(scene.camera["position"], dtype=float)
    rays = pixel_rays(scene.camera, scene.camera_fields, width, height)
    nearest = numpy.full((height, width), numpy.inf)
    label = numpy.full((height, width), -1)
    edge = numpy.full((height, width), numpy.inf)
    for index, quad in enumerate(scene.quads):
        distance, to_edge = quad.hit(eye, rays)
        closer = distance < nearest
        nearest, label = numpy.where(closer, distance, nearest), numpy.where(closer, index, label)
        edge = numpy.where(closer, to_edge, edge)
    if scene.cube is not None:
        thing, _ = scene.cube
        half = numpy.array(thing.get("scale", [1, 1, 1]), dtype=float) / 2
        distance, axis, sign = cube_hits(eye, rays, numpy.array(thing["position"], dtype=float), half)
        closer = distance < nearest
        downward = (axis == 1) & (sign < 0)
        nearest = numpy.where(closer, distance, nearest)
        label = numpy.where(closer, numpy.where(downward, len(scene.quads), -1), label)
        edge = numpy.where(closer, numpy.inf, edge)
    padded = numpy.pad(label, 1, constant_values=-1)
    steady = (label >= 0) & (edge >= scene.edge_margin)
    for dy, dx in ((0, 1), (2, 1), (1, 0), (1, 2)):
        steady &= padded[dy:dy + height, dx:dx + width] == label
    points = eye + nearest[..., None] * rays
    return label, points, steady


def expected_frames(scene, solution, shape):
    """The checked pixels (every third one a way: the contour sums dominate), and per pixel its
    albedo as drawn, its direct factor (n . l) and, per state (converged False, last True), its
    linear indirect light (the GI renderers' lightmap, the cube's probe record at its downward
    normal)."""
    height, width = shape
    label, points, steady = labelled_pixels(scene, height, width)
    sparse = numpy.zeros_like(steady)
    sparse[::3, ::3] = True
    steady &= sparse
    ys, xs = numpy.nonzero(steady)
    which = label[ys, xs]
    on_quad = which < len(scene.quads)
    albedo = numpy.zeros((len(ys), 3))
    direct = numpy.zeros((len(ys), 1))  # the downward face gets no direct light
    normals = numpy.array([scene.quads[i].normal for i in which[on_quad]]).reshape(-1, 3)
    albedo[on_quad] = numpy.array([scene.quads[i].albedo for i in which[on_quad]]).reshape(-1, 3)
    direct[on_quad] = scene.direct(normals)[:, None]
    indirect = {}
    for last in (False, True):
        indirect[last] = numpy.zeros((len(ys), 3))
        indirect[last][on_quad] = solution.irradiance(points[ys, xs][on_quad], normals, which[on_quad], last)
        if scene.cube is not None:
            record = solution.cube_probe(last)
            indirect[last][~on_quad] = record[:, 0] - record[:, 2]  # n = (0, -1, 0)
    if scene.cube is not None:
        albedo[~on_quad] = scene.cube[1]
    return ys, xs, which, albedo, direct, indirect


def frame_colours(albedo, direct, indirect, colour):
    """Albedo x (direct under a light of that colour + decoded linear indirect light) (gamma values)."""
    return albedo * (colour * direct + numpy.maximum(indirect, 0) ** DECODE_POWER)


def compare(label, image, ys, xs, which, expected, tolerance, names, report, failures):
    got = image[ys, xs]
    for index, name in enumerate(names):
        mask = (which == index) & ~numpy.isnan(expected[:, 0])
        if not numpy.any(mask):
            continue
        want = numpy.clip(expected[mask], 0, 1) * 255
        difference = numpy.abs(got[mask] - want)
        allowed = tolerance(want)
        worst = float(numpy.max(difference))
        relative = float(numpy.max(difference / numpy.maximum(want, 1)))
        bias = float(numpy.max(numpy.abs(numpy.mean(got[mask] - want, axis=0))))
        report.append(f"{label} {name}: {int(mask.sum())} pixels, largest difference {worst:.1f} "
                      f"({100 * relative:.1f}%), mean difference {bias:.2f}, "
                      f"expected mean {numpy.round(want.mean(axis=0), 1).tolist()}")
        if mask.sum() < MINIMUM_PIXELS:
            failures.append(f"{label}: {name} has only {int(mask.sum())} checked pixels")
        if bias > MEAN_STEP_TOLERANCE:
            failures.append(f"{label}: {name} is {bias:.2f} steps off on average")
        for k in numpy.nonzero(numpy.any(difference > allowed, axis=1))[0][:10]:
            y, x = ys[mask][k], xs[mask][k]
            failures.append(f"{label}: pixel ({x}, {y}) on {name}: {got[mask][k].tolist()}, "
                            f"expected {numpy.round(want[k], 1).tolist()}")


def check(manifest, folder, paths):
    scene = Scene(manifest, folder)
    solution = Solution(scene, PATCHES)
    images = [read_png(p) for p in paths]
    if any(i.shape != images[0].shape for i in images):
        return ["the frames differ in size"], []
    ys, xs, which, albedo, direct, indirect = expected_frames(scene, solution, images[0].shape[:2])
    names = [q.name for q in scene.quads]
    if scene.cube is not None:
        names.append(f"{scene.cube[0]['name']} (downward face)")
    report, failures = [], []
    # Nothing is solved at frame 1: direct light alone, the rest black; the probes are not checked.
    first = albedo * direct * scene.colour(False)
    first[which == len(scene.quads)] = numpy.nan
    compare("frame 1", images[0], ys, xs, which, first, lambda w: FIRST_FRAME_TOLERANCE, names, report, failures)

    emissive = numpy.any(scene.emissions(False))
    if scene.light is None and emissive and scene.environment is None:
        relative, steps = EMISSION_RELATIVE_TOLERANCE, EMISSION_STEP_TOLERANCE
    elif scene.light is None and not emissive:
        relative, steps = SKY_RELATIVE_TOLERANCE, SKY_STEP_TOLERANCE
    else:
        relative, steps = RELATIVE_TOLERANCE, STEP_TOLERANCE

    def loose(want):
        return relative * want + steps
    animated = any(q.emission_end is not None for q in scene.quads)
    changed = "dimmed" if scene.dimmer else "emission changed" if animated else "later"
    for label, image, last in (("converged", images[1], False), (changed, images[2], True)):
        expected = frame_colours(albedo, direct, indirect[last], scene.colour(last))
        compare(label, image, ys, xs, which, expected, loose, names, report, failures)
    return failures, report


def discretisation(manifest, folder):
    """How far the 32 x 32 solve's checked values lie from a 64 x 64 one (8-bit steps and percent)."""
    scene = Scene(manifest, folder)
    coarse, fine = Solution(scene, PATCHES), Solution(scene, 2 * PATCHES)
    colour = scene.colour(False)
    lines = []
    for index, quad in enumerate(scene.quads):
        points, _ = quad.patches(24)
        normals = numpy.tile(quad.normal, (len(points), 1))
        owner = numpy.full(len(points), index)
        direct = scene.direct(normals)[:, None]
        values = [frame_colours(quad.albedo, direct, s.irradiance(points, normals, owner, False), colour) * 255
                  for s in (coarse, fine)]
        lines.append(describe(quad.name, values))
    if scene.cube is not None:
        thing, albedo = scene.cube
        values = [frame_colours(numpy.asarray(albedo), 0, s.cube_probe(False)[:, 0] - s.cube_probe(False)[:, 2],
                                colour) * 255 for s in (coarse, fine)]
        lines.append(describe(f"{thing['name']} downward face", values))
    return lines


def describe(name, values):
    steps = numpy.abs(values[0] - values[1])
    return f"{name}: largest difference {steps.max():.3f} steps ({100 * numpy.max(steps / numpy.maximum(values[1], 1)):.3f}%)"


def main(argv):
    if len(argv) == 3 and argv[1] == "--discretisation":
        with open(argv[2], "rb") as file:
            print("\n".join(discretisation(tomllib.load(file), os.path.dirname(os.path.abspath(argv[2])))))
        return 0
    if len(argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[1], "rb") as file:
        manifest = tomllib.load(file)
    failures, report = check(manifest, os.path.dirname(os.path.abspath(argv[1])), argv[2:])
    print("\n".join(report))
    for line in failures[:20]:
        print(line, file=sys.stderr)
    if failures:
        print(f"{len(failures)} mismatches", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
