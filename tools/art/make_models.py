"""Writes the game's low-poly models as GLB files into content/models/.

    blender -b --factory-startup --python tools/art/make_models.py

Every model is built from bevelled boxes, cylinders and cones with flat colours (one material per colour,
exported as base-colour factors; no textures). Shapes are written in the game's axes: x right, y up,
z forward (the front of a vehicle faces +z); the exporter's +Y-up conversion turns Blender's axes into
these. Each node's origin is where its part turns or sits (a wheel's axle, a button's centre), and the
level generator places the part's object at that origin, read back from the GLB.

Node names are what the game's templates name: Body, Cabin, Trim, Siren, Wheel0..Wheel3 (front left,
front right, rear left, rear right) for vehicles, and the parts of the track pieces.
"""
import math
import os

import bmesh
import bpy
from mathutils import Matrix, Vector

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "models"))

# Colours (sRGB hex, written as the factors the game reads unchanged).
WHITE = "#F4F4F4"
POLICE_BLUE = "#1E4DD8"
GLASS = "#1B2430"
DARK = "#2B2F36"
TYRE = "#1C1C1E"
HUB = "#C9CED6"
HEADLIGHT = "#FFF4C2"
TAILLIGHT = "#D32F2F"
SIREN_RED = "#E53935"
SIREN_BLUE = "#1E6BFF"
CABIN_DARK = "#263238"

WHEELS = [(-0.65, 0.75), (0.65, 0.75), (-0.65, -0.75), (0.65, -0.75)]
WHEEL_RADIUS = 0.35


def game_to_blender(p):
    x, y, z = p
    return Vector((x, -z, y))


# ----------------------------------------------------------------------------------------------- shapes
def _finish(bm, center, rotation=None):
    if rotation is not None:
        bmesh.ops.rotate(bm, verts=bm.verts, cent=Vector((0, 0, 0)), matrix=rotation)
    bmesh.ops.translate(bm, verts=bm.verts, vec=game_to_blender(center))
    return bm


def box(center, size, bevel=0.0, taper_x=0.0, taper_z=0.0, shift_z=0.0, segments=1):
    """A box of `size` (game axes) around `center`; its top narrows by taper_x / taper_z (shares of the
    width and length) and slides forward by shift_z, for cabins with sloped glass."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    sx, sy, sz = size
    for v in bm.verts:
        top = v.co.z > 0
        kx = 1.0 - taper_x if top else 1.0
        kz = 1.0 - taper_z if top else 1.0
        v.co = Vector((v.co.x * sx * kx, v.co.y * sz * kz - (shift_z if top else 0.0), v.co.z * sy))
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges), offset=bevel, segments=segments, profile=0.5, affect="EDGES",
                        clamp_overlap=True)
    return _finish(bm, center)


def cylinder(center, radius, depth, axis="y", segments=16, bevel=0.0, radius_top=None):
    """A cylinder (or a cone when radius_top differs) along a game axis."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                          radius2=radius if radius_top is None else radius_top, depth=depth)
    if bevel > 0:
        rim = [e for e in bm.edges if all(abs(abs(v.co.z) - depth / 2) < 1e-5 for v in e.verts)]
        bmesh.ops.bevel(bm, geom=rim, offset=bevel, segments=1, profile=0.5, affect="EDGES", clamp_overlap=True)
    # Blender's cone runs along its z, which is the game's y.
    rotation = {"y": None, "x": Matrix.Rotation(math.pi / 2, 3, "Y"), "z": Matrix.Rotation(math.pi / 2, 3, "X")}[axis]
    return _finish(bm, center, rotation)


def sphere(center, radius, segments=10, rings=6):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=rings, radius=radius)
    return _finish(bm, center)


def prism(center, points, depth):
    """A flat shape in the game's xz plane (points listed anticlockwise seen from above), `depth` tall."""
    bm = bmesh.new()
    verts = [bm.verts.new(game_to_blender((x, -depth / 2, z))) for x, z in points]
    face = bm.faces.new(verts)
    bmesh.ops.recalc_face_normals(bm, faces=[face])
    if face.normal.z > 0:
        face.normal_flip()
    ext = bmesh.ops.extrude_face_region(bm, geom=[face])
    bmesh.ops.translate(bm, verts=[g for g in ext["geom"] if isinstance(g, bmesh.types.BMVert)],
                        vec=Vector((0, 0, depth)))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _finish(bm, center)


# ------------------------------------------------------------------------------------------------ nodes
_materials = {}


def material(hex_colour):
    if hex_colour not in _materials:
        m = bpy.data.materials.new("c" + hex_colour.lstrip("#"))
        m.use_nodes = True
        rgb = [int(hex_colour[i:i + 2], 16) / 255.0 for i in (1, 3, 5)]
        bsdf = m.node_tree.nodes["Principled BSDF"]
        bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
        bsdf.inputs["Roughness"].default_value = 0.8
        m.diffuse_color = (*rgb, 1.0)
        _materials[hex_colour] = m
    return _materials[hex_colour]


class Node:
    """One named part: shapes given in model space, stored relative to the node's origin."""

    def __init__(self, name, origin=(0.0, 0.0, 0.0)):
        self.name = name
        self.origin = origin
        self.bm = bmesh.new()
        self.colours = []

    def add(self, shape, colour):
        if colour not in self.colours:
            self.colours.append(colour)
        index = self.colours.index(colour)
        for f in shape.faces:
            f.material_index = index
        bmesh.ops.translate(shape, verts=shape.verts, vec=-game_to_blender(self.origin))
        mesh = bpy.data.meshes.new("part")
        shape.to_mesh(mesh)
        shape.free()
        self.bm.from_mesh(mesh)
        bpy.data.meshes.remove(mesh)
        return self

    def build(self, collection):
        bmesh.ops.remove_doubles(self.bm, verts=self.bm.verts, dist=1e-5)
        mesh = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for colour in self.colours:
            mesh.materials.append(material(colour))
        obj = bpy.data.objects.new(self.name, mesh)
        obj.location = game_to_blender(self.origin)
        collection.objects.link(obj)
        return obj


def export(name, nodes):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    collection = bpy.context.scene.collection
    for node in nodes:
        node.build(collection)
    os.makedirs(OUT, exist_ok=True)
    path = os.path.join(OUT, name + ".glb")
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_yup=True, export_apply=True,
                              export_materials="EXPORT", export_normals=True, export_texcoords=False,
                              export_colors=False, export_cameras=False, export_lights=False,
                              export_extras=False, export_animations=False)
    triangles = sum(len(p.vertices) - 2 for o in collection.objects for p in o.data.polygons)
    print(f"{path}: {len(nodes)} nodes, {triangles} triangles")


# --------------------------------------------------------------------------------------------- vehicles
def wheel_nodes(radius=WHEEL_RADIUS, width=0.26, hub=HUB, places=WHEELS, y=WHEEL_RADIUS):
    nodes = []
    for i, (x, z) in enumerate(places):
        n = Node(f"Wheel{i}", (x, y, z))
        n.add(cylinder((x, y, z), radius, width, axis="x", segments=14, bevel=0.05), TYRE)
        n.add(cylinder((x, y, z), radius * 0.55, width + 0.02, axis="x", segments=10), hub)
        n.add(box((x, y, z), (width + 0.04, radius * 0.2, radius * 0.75)), DARK)  # spokes show the turning
        nodes.append(n)
    return nodes


def arches(node, places, radius, half_width, colour=DARK, y=WHEEL_RADIUS):
    for x, z in places:
        side = 1 if x > 0 else -1
        node.add(cylinder((side * (half_width - 0.04), y, z), radius + 0.09, 0.1, axis="x", segments=14), colour)


def lights(node, half_length, width, y, front=HEADLIGHT, back=TAILLIGHT, spread=0.42):
    for side in (-1, 1):
        node.add(box((side * spread, y, half_length), (0.26, 0.1, 0.04), bevel=0.015), front)
        node.add(box((side * spread, y, -half_length), (0.26, 0.09, 0.04), bevel=0.015), back)


def police():
    # The shell takes the cabin colour (white), the painted panels the body colour (blue doors and bonnet):
    # the garage's looks tint each node through its material.
    shell = Node("Cabin", (0, 1.15, -0.1))
    shell.add(box((0, 0.62, 0), (1.3, 0.46, 2.4), bevel=0.12), WHITE)
    shell.add(box((0, 1.23, -0.14), (1.0, 0.07, 0.86), bevel=0.03), WHITE)
    paint = Node("Body", (0, 0.65, 0))
    for side in (-1, 1):
        paint.add(box((side * 0.651, 0.6, -0.08), (0.02, 0.3, 1.02), bevel=0.008, segments=1), WHITE)
    paint.add(box((0, 0.852, 0.78), (1.06, 0.02, 0.72), bevel=0.01, segments=1), WHITE)
    paint.add(box((0, 0.852, -0.98), (1.06, 0.02, 0.36), bevel=0.01, segments=1), WHITE)
    trim = Node("Trim", (0, 0.65, 0))
    trim.add(box((0, 1.03, -0.12), (1.12, 0.36, 1.28), bevel=0.05, taper_x=0.1, taper_z=0.32, shift_z=0.02), GLASS)
    for side in (-1, 1):  # door pillars between the side windows
        trim.add(box((side * 0.54, 1.03, -0.1), (0.05, 0.3, 0.08)), WHITE)
    arches(trim, WHEELS, WHEEL_RADIUS, 0.67)
    for z in (1.22, -1.22):
        trim.add(box((0, 0.46, z), (1.34, 0.16, 0.12), bevel=0.05), DARK)
    trim.add(box((0, 0.62, 1.205), (0.5, 0.12, 0.03)), DARK)
    lights(trim, 1.205, 1.3, 0.7)
    for side in (-1, 1):  # mirrors
        trim.add(box((side * 0.7, 0.95, 0.38), (0.12, 0.08, 0.1), bevel=0.02), WHITE)
    siren = Node("Siren", (0, 1.45, -0.1))
    siren.add(box((0, 1.29, -0.14), (0.82, 0.05, 0.26), bevel=0.02), DARK)
    siren.add(box((-0.21, 1.36, -0.14), (0.38, 0.11, 0.22), bevel=0.03), SIREN_RED)
    siren.add(box((0.21, 1.36, -0.14), (0.38, 0.11, 0.22), bevel=0.03), SIREN_BLUE)
    # Parts the garage's looks add (not on the standard car).
    spoiler = Node("Spoiler", (0, 1.0, -1.15))
    spoiler.add(box((0, 1.06, -1.12), (1.2, 0.05, 0.3), bevel=0.02), WHITE)
    for side in (-1, 1):
        spoiler.add(box((side * 0.45, 0.95, -1.1), (0.06, 0.18, 0.1)), WHITE)
    stripe = Node("Stripe", (0, 0.96, 0.6))
    stripe.add(box((0, 0.866, 0.78), (0.4, 0.012, 0.72)), WHITE)
    stripe.add(box((0, 1.272, -0.14), (0.4, 0.012, 0.86)), WHITE)
    bumper = Node("Bumper", (0, 0.5, 1.25))
    bumper.add(box((0, 0.5, 1.3), (1.4, 0.12, 0.1), bevel=0.03), WHITE)
    bumper.add(box((0, 0.68, 1.3), (1.1, 0.08, 0.08), bevel=0.03), WHITE)
    for side in (-1, 1):
        bumper.add(box((side * 0.4, 0.58, 1.3), (0.08, 0.3, 0.08)), WHITE)
    export("Police", [paint, shell, trim, siren, *wheel_nodes(), spoiler, stripe, bumper])


THIEF_WHEELS = [(-0.65, 0.8), (0.65, 0.8), (-0.65, -0.8), (0.65, -0.8)]


def thief(name, colour, kind):
    """The thief's vehicle: Body (body colour, lights, bumpers, arches), Cabin (the dark cabin, which comes
    off at the catch), four wheels, and the parts that blow off when hacked at high health."""
    body = Node("Body", (0, 0.65, 0))
    cabin_origin = (0, 1.15, -0.1)
    cabin = Node("Cabin", cabin_origin)
    half = 1.3
    if kind == "van":  # tall and boxy: a cargo box behind a short bonnet
        body.add(box((0, 0.6, 0), (1.36, 0.42, 2.6), bevel=0.08), colour)
        body.add(box((0, 1.22, -0.35), (1.36, 0.84, 1.9), bevel=0.1), colour)
        for side in (-1, 1):  # the rear doors' windows, which the chasing police car looks at
            body.add(box((side * 0.3, 1.38, -1.305), (0.46, 0.3, 0.02)), GLASS)
        body.add(box((0, 1.1, -1.305), (0.02, 0.7, 0.02)), DARK)
        cabin.add(box((0, 1.02, 0.72), (1.22, 0.42, 0.5), bevel=0.05, taper_z=0.45, shift_z=0.1), CABIN_DARK)
        cabin.add(box((0, 1.16, 0.6), (1.1, 0.24, 0.32), taper_z=0.5, shift_z=0.08), GLASS)
        for side in (-1, 1):
            cabin.add(box((side * 0.69, 1.1, 0.3), (0.02, 0.26, 0.45)), GLASS)
        extras = {"Spoiler": (0, 1.68, -1.2), "Antenna": (0.4, 1.95, -0.6), "Exhaust": (0.45, 0.35, -1.35),
                  "Roofbox": (0, 1.74, 0.1)}
    elif kind == "pickup":  # a cab up front and an open bed behind
        body.add(box((0, 0.6, 0), (1.34, 0.44, 2.7), bevel=0.08), colour)
        body.add(box((0, 0.9, -0.78), (1.34, 0.2, 1.1), bevel=0.04), colour)
        body.add(box((0, 0.83, -0.78), (1.16, 0.06, 0.98)), DARK)  # the bed's floor
        cabin.add(box((0, 1.12, 0.12), (1.22, 0.52, 0.95), bevel=0.06, taper_x=0.06, taper_z=0.25, shift_z=-0.05),
                  CABIN_DARK)
        cabin.add(box((0, 1.14, 0.52), (1.08, 0.3, 0.06), taper_x=0.05), GLASS)
        for side in (-1, 1):
            cabin.add(box((side * 0.6, 1.17, 0.12), (0.04, 0.26, 0.6)), GLASS)
        body.add(box((0, 1.3, -0.3), (1.3, 0.08, 0.08), bevel=0.02), DARK)  # roll bar over the bed
        for side in (-1, 1):
            body.add(box((side * 0.62, 1.1, -0.3), (0.08, 0.4, 0.08)), DARK)
        extras = {"Spoiler": (0, 1.08, -1.3), "Antenna": (0.4, 1.6, 0.0), "Exhaust": (0.45, 0.35, -1.42),
                  "Roofbox": (0, 1.46, 0.1)}
    elif kind == "coupe":  # low and wide with a long bonnet and a fixed wing
        body.add(box((0, 0.55, 0), (1.42, 0.38, 2.65), bevel=0.14), colour)
        body.add(box((0, 0.73, 0.8), (1.1, 0.08, 0.8), bevel=0.04, taper_z=0.2), colour)  # bonnet bulge
        cabin.add(box((0, 0.9, -0.25), (1.16, 0.34, 1.2), bevel=0.06, taper_x=0.14, taper_z=0.45, shift_z=0.05),
                  CABIN_DARK)
        body.add(box((0, 0.98, -1.2), (1.3, 0.04, 0.26), bevel=0.015), colour)
        for side in (-1, 1):
            body.add(box((side * 0.5, 0.84, -1.18), (0.06, 0.2, 0.1)), DARK)
        cabin_origin = (0, 0.9, -0.25)
        extras = {"Spoiler": (0, 1.12, -1.2), "Antenna": (0.4, 1.3, -0.6), "Exhaust": (0.45, 0.33, -1.38),
                  "Roofbox": (0, 1.15, -0.2)}
    else:  # "muscle": a square sedan with a bonnet scoop and a stripe
        body.add(box((0, 0.62, 0), (1.36, 0.46, 2.7), bevel=0.06), colour)
        body.add(box((0, 0.88, 0.75), (0.4, 0.08, 0.5), bevel=0.02, taper_z=0.3), DARK)  # scoop
        body.add(box((0, 0.856, -1.0), (0.36, 0.02, 0.6)), "#FFFFFF")
        cabin.add(box((0, 1.07, -0.2), (1.2, 0.44, 1.25), bevel=0.04, taper_x=0.08, taper_z=0.28), CABIN_DARK)
        extras = {"Spoiler": (0, 1.0, -1.25), "Antenna": (0.4, 1.6, -0.6), "Exhaust": (0.45, 0.35, -1.4),
                  "Roofbox": (0, 1.4, -0.2)}
    if kind != "coupe":
        cabin.origin = cabin_origin
    else:
        cabin.origin = cabin_origin
    arches(body, THIEF_WHEELS, WHEEL_RADIUS, 0.7 if kind == "coupe" else 0.68)
    length = {"van": 2.6, "pickup": 2.7, "coupe": 2.65, "muscle": 2.7}[kind]
    for z in (length / 2 - 0.02, -length / 2 + 0.02):
        body.add(box((0, 0.44, z), (1.38, 0.15, 0.12), bevel=0.05), DARK)
    lights(body, length / 2 + 0.01, 1.3, 0.68 if kind != "coupe" else 0.6)
    # Hack targets for the longer fights: a wing, a whip antenna, an exhaust pipe, a roof box.
    sx, sy, sz = extras["Spoiler"]
    spoiler = Node("Spoiler", extras["Spoiler"])
    spoiler.add(box((sx, sy + 0.04, sz), (1.2, 0.05, 0.28), bevel=0.02), DARK)
    for side in (-1, 1):
        spoiler.add(box((side * 0.45, sy - 0.04, sz), (0.06, 0.12, 0.1)), DARK)
    antenna = Node("Antenna", extras["Antenna"])
    ax, ay, az = extras["Antenna"]
    antenna.add(cylinder((ax, ay, az), 0.02, 0.7, segments=6), DARK)
    antenna.add(sphere((ax, ay + 0.36, az), 0.05), SIREN_RED)
    exhaust = Node("Exhaust", extras["Exhaust"])
    ex, ey, ez = extras["Exhaust"]
    exhaust.add(cylinder((ex, ey, ez), 0.09, 0.3, axis="z", segments=10, bevel=0.02), HUB)
    exhaust.add(cylinder((ex, ey, ez - 0.12), 0.06, 0.08, axis="z", segments=10), TYRE)
    roofbox = Node("Roofbox", extras["Roofbox"])
    rx, ry, rz = extras["Roofbox"]
    roofbox.add(box((rx, ry, rz), (0.8, 0.18, 0.8), bevel=0.06), DARK)
    export(name, [body, cabin, *wheel_nodes(places=THIEF_WHEELS), spoiler, antenna, exhaust, roofbox])


def crew():
    """A robber: dark trousers, striped jumper, a face under a beanie; feet at the origin, 0.5 tall."""
    n = Node("Crew", (0, 0.25, 0))
    for side in (-1, 1):
        n.add(box((side * 0.065, 0.09, 0), (0.1, 0.18, 0.12), bevel=0.02), "#263238")
        n.add(box((side * 0.17, 0.27, 0), (0.07, 0.18, 0.08), bevel=0.02), "#FAFAFA")
    for k in range(3):
        n.add(box((0, 0.21 + k * 0.06, 0), (0.26, 0.06, 0.16), bevel=0.02 if k in (0, 2) else 0.0),
              "#212121" if k % 2 == 0 else "#FAFAFA")
    n.add(sphere((0, 0.43, 0), 0.085, segments=10, rings=6), "#F1C27D")
    n.add(box((0, 0.43, 0.07), (0.15, 0.04, 0.03)), "#212121")  # the mask's eye band
    n.add(cylinder((0, 0.49, 0), 0.088, 0.06, segments=10, radius_top=0.06), "#C62828")
    export("Crew", [n])


# ------------------------------------------------------------------------------------------ track pieces
def stripes(node, center, size, axis, colours, count, bevel=0.0):
    """A box cut into `count` bands along a game axis, alternating colours."""
    i = "xyz".index(axis)
    length = size[i]
    for k in range(count):
        c = list(center)
        c[i] = center[i] - length / 2 + length * (k + 0.5) / count
        s = list(size)
        s[i] = length / count
        node.add(box(tuple(c), tuple(s), bevel=bevel, segments=1), colours[k % len(colours)])


def barrier():
    """A rotating barrier: a striped bollard (Post) and a boom one unit long from the pivot along +z (Arm, its
    origin at the boom's middle), which the level scales to the arm's length."""
    post = Node("Post", (0, 0.9, 0))
    post.add(cylinder((0, 0.08, 0), 0.45, 0.16, segments=16, bevel=0.04), DARK)
    for k in range(4):
        post.add(cylinder((0, 0.16 + 0.4 * k + 0.2, 0), 0.32, 0.4, segments=14),
                 "#FF6F00" if k % 2 == 0 else "#FAFAFA")
    post.add(cylinder((0, 1.78, 0), 0.36, 0.08, segments=14, bevel=0.02), DARK)
    post.add(sphere((0, 1.86, 0), 0.12, segments=8, rings=4), "#FFC400")
    arm = Node("Arm", (0, 0.0, 0.5))
    stripes(arm, (0, 0, 0.5), (0.5, 0.4, 1.0), "z", ["#E53935", "#FAFAFA"], 5)
    arm.add(box((0, 0, 0.02), (0.62, 0.5, 0.06), bevel=0.02), DARK)
    export("Barrier", [post, arm])


ROAD_WIDTH = 8.0


def gate():
    """A gantry over the road: two posts, the beam that lights up on or off (Shield, tinted), a sign board
    above it that carries the gate's texts, and a push button beside the road (Button, tinted)."""
    half = ROAD_WIDTH / 2 + 0.3
    frame = "#B0BEC5"
    left = Node("PostLeft", (-half, 1.75, 0))
    right = Node("PostRight", (half, 1.75, 0))
    for node, x in ((left, -half), (right, half)):
        node.add(box((x, 0.1, 0), (0.7, 0.2, 0.7), bevel=0.05), DARK)
        node.add(box((x, 1.9, 0), (0.32, 3.6, 0.32), bevel=0.06), frame)
        node.add(box((x, 3.72, 0), (0.42, 0.14, 0.42), bevel=0.04), DARK)
        for k in range(3):  # reflective bands
            node.add(box((x, 0.6 + k * 0.5, 0), (0.34, 0.16, 0.34), bevel=0.03), "#FFC400" if k % 2 == 0 else DARK)
    # The pedestal of the button stays still while the button moves down and up.
    right.add(box((half + 0.9, 0.1, 0), (1.0, 0.2, 1.0), bevel=0.05), DARK)
    shield = Node("Shield", (0, 3.5, 0))
    shield.add(box((0, 3.5, 0), (ROAD_WIDTH + 0.6, 0.34, 0.24), bevel=0.07), "#FFFFFF")
    board = Node("Board", (0, 4.35, 0))
    board.add(box((0, 4.35, 0.02), (3.4, 1.5, 0.14), bevel=0.06), frame)
    board.add(box((0, 4.35, -0.06), (3.16, 1.28, 0.04)), "#1D2A44")
    for x in (-1.2, 1.2):
        board.add(box((x, 3.65, 0.02), (0.12, 0.3, 0.1)), frame)
    button = Node("Button", (half + 0.9, 0.25, 0))
    button.add(cylinder((half + 0.9, 0.25, 0), 0.38, 0.22, segments=16, bevel=0.05), "#FFFFFF")
    export("Gate", [left, right, shield, board, button])


def booster():
    """A pad on the road with three chevrons pointing ahead."""
    n = Node("Pad", (0, 0, 0))
    n.add(box((0, 0.03, 0), (ROAD_WIDTH - 2, 0.06, 2.2), bevel=0.03, segments=1), "#00838F")
    n.add(box((0, 0.045, 0), (ROAD_WIDTH - 2.4, 0.05, 1.9)), "#00ACC1")
    # White chevrons on the teal pad, so they read from the low angle of the chasing camera.
    for k, z in enumerate((-0.6, 0.05, 0.7)):
        colour = "#FFFFFF" if k == 2 else "#B2FFFF"
        for side in (-1, 1):
            # One arm of the chevron: a slanted bar from the centre line out and back.
            pts = [(0.0, z + 0.4), (0.0, z), (side * 2.0, z - 0.5), (side * 2.0, z - 0.1)]
            if side < 0:
                pts = list(reversed(pts))
            n.add(prism((0, 0.09, 0), pts, 0.05), colour)
    export("Booster", [n])


def goal():
    """The hideout's arch: two brick pillars, a lintel and a red banner that carries the name."""
    half = ROAD_WIDTH / 2 + 0.5
    n = Node("Arch", (0, 2.5, 0))
    for x in (-half, half):
        n.add(box((x, 0.15, 0), (0.9, 0.3, 0.9), bevel=0.05), "#5D4037")
        n.add(box((x, 2.6, 0), (0.6, 4.8, 0.6), bevel=0.08), "#8D6E63")
        n.add(box((x, 5.1, 0), (0.8, 0.2, 0.8), bevel=0.05), "#5D4037")
    n.add(box((0, 5.5, 0), (ROAD_WIDTH + 2.4, 0.4, 0.7), bevel=0.1), "#5D4037")
    n.add(prism((0, 5.85, 0), [(-1.2, -0.3), (1.2, -0.3), (1.2, 0.3), (-1.2, 0.3)], 0.3), "#5D4037")
    banner = Node("Banner", (0, 5.0, 0))
    banner.add(box((0, 4.85, 0.05), (ROAD_WIDTH - 0.4, 1.0, 0.12), bevel=0.04), "#C62828")
    banner.add(box((0, 4.85, 0.1), (ROAD_WIDTH - 0.2, 1.12, 0.04)), "#FFD54F")
    export("Goal", [n, banner])


def coin():
    """A gold coin lying flat (the level stands it up), with a raised rim and a stamped centre."""
    n = Node("Coin", (0, 0, 0))
    n.add(cylinder((0, 0, 0), 0.5, 0.1, segments=20, bevel=0.025), "#FFC107")
    n.add(cylinder((0, 0, 0), 0.36, 0.13, segments=20), "#FFD54F")
    n.add(box((0, 0, 0), (0.1, 0.15, 0.4), bevel=0.02, segments=1), "#E0A000")
    n.add(box((0, 0, 0), (0.3, 0.15, 0.1), bevel=0.02, segments=1), "#E0A000")
    export("Coin", [n])


def main():
    police()
    thief("ThiefVan", "#E53935", "van")
    thief("ThiefPickup", "#FDD835", "pickup")
    thief("ThiefCoupe", "#8E24AA", "coupe")
    thief("ThiefMuscle", "#FB8C00", "muscle")
    crew()
    barrier()
    gate()
    booster()
    goal()
    coin()


main()
