"""Story-level layouts: rooms on a grid of whole units, walled round, opening into one another
through gaps and doors, with cover, raised terraces and the land beyond the walls. A level file
that lists "rooms" is built from these instead of the stage's yard template."""
import math
import random

WALL_HEIGHT = 5.0
DOOR_GAP = 4  # the door template: a 3.2 panel between two 0.4 jambs, wall to wall


def _segments(rooms):
    """Unit wall segments round every room; a wall two rooms share is one wall."""
    h, v = set(), set()
    for r in rooms:
        x0, z0, x1, z1 = r["rect"]
        for x in range(x0, x1):
            h.add((z0, x))
            h.add((z1, x))
        for z in range(z0, z1):
            v.add((x0, z))
            v.add((x1, z))
    return h, v


def _cut(h, v, x, z, width, along_x, ends):
    """Clears a gap of `width` centred on (x, z), in the wall line through it."""
    lo, hi = (x if along_x else z) - width / 2.0, (x if along_x else z) + width / 2.0
    ends.update({("h" if along_x else "v", z if along_x else x, lo), ("h" if along_x else "v", z if along_x else x, hi)})
    if along_x:
        for k in [k for (zz, k) in h if zz == z and k >= lo - 1e-6 and k + 1 <= hi + 1e-6]:
            h.discard((z, k))
    else:
        for k in [k for (xx, k) in v if xx == x and k >= lo - 1e-6 and k + 1 <= hi + 1e-6]:
            v.discard((x, k))


def _runs(segs):
    """Consecutive unit segments on one line merged: (line, start, end)."""
    out = []
    by_line = {}
    for line, k in segs:
        by_line.setdefault(line, []).append(k)
    for line in sorted(by_line):
        ks = sorted(by_line[line])
        start = prev = ks[0]
        for k in ks[1:]:
            if k != prev + 1:
                out.append((line, start, prev + 1))
                start = k
            prev = k
        out.append((line, start, prev + 1))
    return out


def walls(lv, st, box, visual, jitter, rng):
    h, v = _segments(lv["rooms"])
    ends = set()  # where a gap was cut: walls stop there instead of reaching round a corner
    for d in lv.get("doors", []):
        x, z = d["at"][0], d["at"][-1]
        _cut(h, v, x, z, DOOR_GAP, d.get("yaw", 0) % 180 == 0, ends)
    for x, z, w in lv.get("gaps", []):
        # A gap lies in whichever wall line passes through its centre.
        _cut(h, v, x, z, w, any(zz == z and x - 1 <= k <= x for (zz, k) in h), ends)
    wall = st["wall"]
    out = []
    for kind, segs in (("h", h), ("v", v)):
        for i, (line, a, b) in enumerate(_runs(segs)):
            lo = a - (0 if (kind, line, a) in ends else 0.5)
            hi = b + (0 if (kind, line, b) in ends else 0.5)
            mid, length = (lo + hi) / 2.0, hi - lo
            pos = [mid, WALL_HEIGHT / 2, line] if kind == "h" else [line, WALL_HEIGHT / 2, mid]
            size = [length, WALL_HEIGHT, 1] if kind == "h" else [1, WALL_HEIGHT, length]
            cap_pos = [pos[0], WALL_HEIGHT + 0.15, pos[2]]
            cap = [length + 0.3, 0.3, 1.3] if kind == "h" else [1.3, 0.3, length + 0.3]
            out.append(box("Wall%s%d" % (kind.upper(), i), pos, size, jitter(rng, wall, 0.03)))
            out.append(visual("Cap%s%d" % (kind.upper(), i), "box", cap_pos, cap, st["trim"]))
    return out


def floors(lv, st, box, visual, jitter, rng, surface):
    out = []
    for i, r in enumerate(lv["rooms"]):
        x0, z0, x1, z1 = r["rect"]
        w, d = x1 - x0, z1 - z0
        tone = st["floor"][r.get("tone", i) % len(st["floor"])]
        f = box(r.get("name", "Room%dFloor" % i), [(x0 + x1) / 2.0, -0.5, (z0 + z1) / 2.0], [w, 1, d],
                jitter(rng, tone, 0.03))
        f["components"] += surface(st["ground"])
        f["components"][0]["cast_shadows"] = False
        out.append(f)
        # A darker border along the walls, so a room's shape reads from inside it.
        rim = jitter(rng, tone, 0.02)
        rim = [round(c * 0.8, 3) for c in rim[:3]] + [1]
        for k, (pos, size) in enumerate([([(x0 + x1) / 2.0, 0.005, z0 + 1.0], [w - 1, 0.01, 1]),
                                         ([(x0 + x1) / 2.0, 0.005, z1 - 1.0], [w - 1, 0.01, 1]),
                                         ([x0 + 1.0, 0.005, (z0 + z1) / 2.0], [1, 0.01, d - 3]),
                                         ([x1 - 1.0, 0.005, (z0 + z1) / 2.0], [1, 0.01, d - 3])]):
            out.append(visual("Rim%d_%d" % (i, k), "box", pos, size, rim, shadows=False))
    return out


def cover(lv, st, box, visual, jitter, rng, stone, stone_dark, bone, wood):
    """"crate" [x, z, size], "pillar" [x, z], "barrier" [x, z, length, yaw], "block" [x, z, w, h, d]."""
    out = []
    for i, c in enumerate(lv.get("cover", [])):
        kind, a = c[0], c[1:]
        if kind == "crate":
            sz = a[2] if len(a) > 2 else 1.4
            out.append(box("Crate%d" % i, [a[0], sz / 2, a[1]], [sz, sz, sz], jitter(rng, wood, 0.05),
                           rot=[0, rng.choice([0, 12, 24, 37]), 0]))
        elif kind == "pillar":
            out.append({"name": "Pillar%d" % i, "position": [a[0], 2.5, a[1]], "scale": [1.4, 2.5, 1.4],
                        "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": jitter(rng, stone)},
                                       {"type": "CapsuleCollider", "radius": 0.5, "height": 2}]})
            out.append(visual("PillarCap%d" % i, "box", [a[0], 5.1, a[1]], [2.0, 0.3, 2.0], bone))
            out.append(box("PillarBase%d" % i, [a[0], 0.2, a[1]], [1.9, 0.4, 1.9], jitter(rng, stone_dark)))
        elif kind == "barrier":
            length, yaw = a[2], a[3] if len(a) > 3 else 0
            out.append(box("Barrier%d" % i, [a[0], 0.7, a[1]], [length, 1.4, 0.8], jitter(rng, st["wall"], 0.04),
                           rot=[0, yaw, 0] if yaw else None))
        elif kind == "block":
            w, hgt, d = a[2], a[3], a[4]
            out.append(box("Block%d" % i, [a[0], hgt / 2, a[1]], [w, hgt, d], jitter(rng, st["wall"], 0.04)))
        else:
            raise SystemExit("cover: unknown kind %r" % kind)
    return out


def terraces(lv, box, jitter, rng, tone, stairs, surface, height):
    """A raised platform with stairs up its +z face: "terraces": [[x, z, width, depth], ...]."""
    out = []
    for i, (x, z, w, d) in enumerate(lv.get("terraces", [])):
        out.append(box("Terrace%d" % i, [x, height / 2, z], [w, height, d], jitter(rng, tone)))
        out.append({"name": "Stairs%d" % i, "components": surface("footsteps_wood"),
                    "children": stairs(height, front_z=z + d / 2.0, x=x)})
    return out


def beyond(lv, st, visual, jitter, rng, wood, variant):
    """Trees and hills round the walls, so the sky line is land and not a void."""
    xs = [r["rect"][0] for r in lv["rooms"]] + [r["rect"][2] for r in lv["rooms"]]
    zs = [r["rect"][1] for r in lv["rooms"]] + [r["rect"][3] for r in lv["rooms"]]
    cx, cz = (min(xs) + max(xs)) / 2.0, (min(zs) + max(zs)) / 2.0
    rad = max(max(xs) - min(xs), max(zs) - min(zs)) / 2.0
    out = []
    for k in range(22):
        ang = k / 22.0 * 6.2832 + rng.uniform(-0.1, 0.1)
        dist = rad * 1.45 + rng.uniform(4, 16)
        x, z = cx + dist * math.cos(ang), cz + dist * math.sin(ang)
        hgt = rng.uniform(3, 7)
        out.append(visual("Trunk%d" % k, "cylinder", [round(x, 2), hgt / 2, round(z, 2)], [0.5, hgt / 2, 0.5],
                          jitter(rng, wood)))
        out.append(visual("Crown%d" % k, "sphere", [round(x, 2), hgt + 1.2, round(z, 2)], [3.2, 3.6, 3.2],
                          jitter(rng, [0.28, 0.36, 0.20, 1] if variant != 1 else [0.36, 0.18, 0.12, 1], 0.05)))
    for k in range(9):
        ang = k / 9.0 * 6.2832
        x, z = cx + (rad + 70) * math.cos(ang), cz + (rad + 70) * math.sin(ang)
        out.append(visual("Hill%d" % k, "sphere", [round(x, 2), -6, round(z, 2)], [60, rng.uniform(22, 40), 50],
                          jitter(rng, st["wall"], 0.04), rot=[0, round(rng.uniform(0, 180), 1), 0], shadows=False))
    return out


def build(lv, m, variant):
    """The level's own ground: m is make_scenes (its builders and palette)."""
    rng = random.Random(7000 + lv["index"])
    st = dict(m.STAGES[variant % 4])
    st.setdefault("trim", m.STAGES[variant % 4]["accent"])
    solid = (floors(lv, st, m.box, m.visual, m.jitter, rng, m.surface) +
             walls(lv, st, m.box, m.visual, m.jitter, rng) +
             cover(lv, st, m.box, m.visual, m.jitter, rng, m.STONE, m.STONE_DARK, m.BONE, m.WOOD) +
             terraces(lv, m.box, m.jitter, rng, st["floor"][2], m.stairs, m.surface, m.TERRACE_HEIGHT))
    return [{"name": "Layout", "children": solid},
            {"name": "Beyond", "children": beyond(lv, st, m.visual, m.jitter, rng, m.WOOD, variant)}]
