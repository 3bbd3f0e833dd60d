#!/usr/bin/env python3
"""Writes the track files: the career's three (assets/tracks/GamePlay*.json) and the race kit's
own three (HarbourLoop, CanyonRun, PineValley).

Each track is drawn as a few hand-placed control points; the script smooths them with the same
closed Catmull-Rom curve the race uses, resamples path nodes about every 25 m, and derives the
grid, the finish line, checkpoints, nitrous pickups, nitro triggers and brake zones from the
curve's shape. A control point may carry a third number, the road's height there (CanyonRun's
crests and dips); heights are smoothed along the same curve. The kit's tracks also carry the drift
race's medal thresholds. Run it after changing a layout; the JSON files are what the game reads.
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "tracks")

# Control points (x, z) in metres, anticlockwise seen from above; node 0 is the start/finish.
LAYOUTS = {
    "GamePlay": {  # the long oval with a chicane on the back straight
        "roadWidth": 14.0, "cameraDistance": 6.0, "cameraHeight": 2.2, "banked": True,
        # over a crest on the main straight, up round the far bend, down to the chicane at the
        # lowest point (its kink is tighter than the verges: no bank to carry there) and over
        # the back straight's crest
        "points": [(0, 0, 1.0), (0, 150, 6.0), (0, 300, 2.5), (20, 380, 4.0), (90, 420, 7.0),
                   (170, 400, 8.0), (210, 330, 5.0), (230, 260, 1.0), (260, 220, 0.5),
                   (240, 170, 0.8), (250, 100, 4.0), (240, 20, 6.0), (200, -60, 3.0),
                   (120, -90, 1.0), (40, -70, 0.8)],
    },
    "GamePlay2": {  # a hairpin on a hillside, a dip, a fast banked sweeper over a crest
        "roadWidth": 13.0, "cameraDistance": 6.5, "cameraHeight": 2.4, "banked": True,
        "points": [(0, 0, 1.0), (0, 140, 1.0), (10, 260, 4.0), (60, 330, 7.0), (130, 340, 8.0),
                   (170, 290, 6.0), (150, 230, 3.0), (180, 180, 1.0), (260, 190, 3.0),
                   (330, 230, 6.0), (380, 190, 8.0), (370, 90, 6.0), (300, 20, 3.0),
                   (220, -40, 1.0), (120, -70, 2.5), (40, -60, 1.5)],
    },
    "GamePlay3": {  # the twisty one
        "roadWidth": 12.0, "cameraDistance": 5.5, "cameraHeight": 2.0, "banked": True,
        # up to a first ridge, down into the dip at the tight left-hander, a long climb to the
        # far crest and down in steps past a last rise
        "points": [(0, 0, 1.0), (0, 120, 3.0), (30, 200, 6.0), (100, 230, 7.0), (150, 190, 4.5),
                   (140, 120, 1.0), (190, 80, 1.5), (260, 100, 3.5), (300, 170, 6.5),
                   (360, 180, 9.0), (390, 110, 7.0), (350, 30, 4.0), (280, -20, 1.5),
                   (200, -30, 3.0), (130, -90, 5.0), (60, -100, 2.5), (10, -60, 1.2)],
    },
}

# The race kit's own tracks: every race type runs on each of them. Points are (x, z[, height]).
KIT_LAYOUTS = {
    "HarbourLoop": {  # a quayside rectangle with a tight harbour-mouth chicane
        "roadWidth": 14.0, "cameraDistance": 6.5, "cameraHeight": 2.4,
        "drift": (4000.0, 2000.0, 800.0), "banked": True,
        # up over the harbour bridge on the top straight, down to the quay at the chicane
        "points": [(0, 0, 0.5), (0, 120, 0.5), (0, 240, 2.0), (30, 290, 5.0), (110, 300, 7.0),
                   (190, 300, 4.0), (230, 270, 1.0), (215, 225, 0.5), (240, 190, 0.5),
                   (270, 120, 3.0), (260, 40, 5.0), (220, -30, 3.0), (150, -50, 1.0),
                   (70, -50, 0.5), (20, -35, 0.5)],
    },
    "CanyonRun": {  # climbs to a crest, drops through a dip by the river and climbs out again
        "roadWidth": 14.0, "cameraDistance": 6.5, "cameraHeight": 2.5,
        "drift": (4000.0, 2000.0, 800.0), "banked": True,
        "points": [(0, 0, 0.5), (0, 100, 2.0), (10, 200, 6.5), (50, 290, 10.0), (130, 330, 8.5),
                   (220, 320, 4.0), (280, 260, 1.0), (300, 180, 3.0), (340, 110, 7.5),
                   (330, 30, 9.0), (270, -30, 5.5), (180, -60, 2.0), (90, -60, 1.0),
                   (30, -40, 0.5)],
    },
    "PineValley": {  # a flowing figure through the woods, long sweepers for sliding
        "roadWidth": 15.0, "cameraDistance": 6.5, "cameraHeight": 2.4,
        "drift": (4000.0, 2000.0, 800.0), "banked": True,
        # rolling over the wooded ridges
        "points": [(0, 0, 1.0), (-10, 110, 3.0), (-60, 190, 6.0), (-140, 220, 8.0),
                   (-210, 190, 6.0), (-230, 110, 3.0), (-180, 60, 1.5), (-120, 40, 4.0),
                   (-90, -20, 6.0), (-120, -90, 3.0), (-80, -160, 1.0), (0, -170, 2.5),
                   (60, -120, 4.0), (50, -50, 2.0)],
    },
}


# The scenery of each track: how many of each tree and how many rocks in the fill, and what else
# stands round it. Buildings, fences and stands are placed in rows; everything keeps beyond the
# barriers of every stretch.
SCENERY = {
    "GamePlay": {"trees": {"Oak": 170, "Pine": 150, "Birch": 60}, "rocks": 20, "farms": 2},
    "GamePlay2": {"trees": {"Pine": 260, "Oak": 60, "Birch": 40}, "rocks": 70, "farms": 1},
    "GamePlay3": {"trees": {"Birch": 170, "Pine": 170, "Oak": 60}, "rocks": 30, "farms": 1},
    "HarbourLoop": {"trees": {"Oak": 70, "Birch": 50, "Pine": 30}, "rocks": 20, "farms": 0,
                    "warehouses": 14, "poles": "all"},
    "CanyonRun": {"trees": {"Pine": 120, "Birch": 20}, "rocks": 220, "farms": 0},
    "PineValley": {"trees": {"Pine": 380, "Birch": 80}, "rocks": 40, "farms": 1},
}
WALL = 2.5  # the barriers' outer face past the road's edge
# Each kind's footprint in its own space (min x, max x, min z, max z; +z faces the road), as the
# game checks it (scenes/TrackScenery.cpp).
FOOTPRINTS = {
    "Pine": (-2.3, 2.3, -2.3, 2.3), "Oak": (-3.2, 3.2, -3.2, 3.2), "Birch": (-1.6, 1.6, -1.6, 1.6),
    "Rock": (-1.4, 1.4, -1.0, 1.0), "Building": (-5.0, 5.0, -4.0, 4.0),
    "Fence": (-2.0, 2.0, -0.2, 0.2), "Stand": (-15.0, 15.0, -9.0, 0.6),
    "LightPole": (-0.3, 0.3, -0.3, 0.3), "Billboard": (-5.2, 5.2, -0.4, 0.4),
}
BILLBOARDS = 5


def catmull(p0, p1, p2, p3, t):
    return tuple(0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t * t +
                        (-a + 3 * b - 3 * c + d) * t ** 3) for a, b, c, d in zip(p0, p1, p2, p3))


def smooth(points, steps=40):
    n = len(points)
    out = []
    for k in range(n):
        p0, p1, p2, p3 = points[(k - 1) % n], points[k], points[(k + 1) % n], points[(k + 2) % n]
        for s in range(steps):
            out.append(catmull(p0, p1, p2, p3, s / steps))
    return out


def resample(curve, spacing):
    total = sum(math.dist(flat(curve[i]), flat(curve[(i + 1) % len(curve)])) for i in range(len(curve)))
    count = max(8, round(total / spacing))
    step = total / count
    nodes, acc, target, i = [curve[0]], 0.0, step, 0
    while len(nodes) < count:
        a, b = curve[i % len(curve)], curve[(i + 1) % len(curve)]
        seg = math.dist(flat(a), flat(b))
        if acc + seg >= target:
            f = (target - acc) / seg
            nodes.append(tuple(p + (q - p) * f for p, q in zip(a, b)))
            target += step
        else:
            acc += seg
            i += 1
    return nodes, total


def flat(p):
    return (p[0], p[1])


def height(p):
    return p[2] if len(p) > 2 else 0.0


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])) % 360.0


def turn(nodes, k, span=2):
    n = len(nodes)
    h1 = heading(nodes[(k - span) % n], nodes[k])
    h2 = heading(nodes[k], nodes[(k + span) % n])
    return abs((h2 - h1 + 180) % 360 - 180)


def signed_turn(nodes, k, span=2):
    """Degrees the road turns through node k, positive for a right-hand bend."""
    n = len(nodes)
    h1 = heading(nodes[(k - span) % n], nodes[k])
    h2 = heading(nodes[k], nodes[(k + span) % n])
    return (h2 - h1 + 180) % 360 - 180


# Banked corners: degrees of bank per degree the road turns through a node, and the most.
BANK_PER_TURN = 0.15
MAX_BANK = 8.0
# Steepest climb or fall between neighbouring nodes the loader accepts is 10 %; stay well under.
MAX_GRADE = 0.07


# Inside a kink tighter than the verges and walls the game draws them and the embankments in
# towards the road (scenes/TrackGeometry.h, FitLateral): there is no room there to carry a raised
# road down to the plain (which lies just under the lowest of the road's banked edges), so such
# a kink must lie at the bottom. Where the embankments' top (SHOULDER past the road's edge) is
# drawn in, it may lie at most KINK_MOST_FALL over the plain: a step that small behind the
# barrier wrapped round the kink's inside stays out of the chase camera's view.
KINK_MOST_FALL = 1.0
SHOULDER = 2.3  # scenes/TrackMeshes.h, TrackProfile::shoulder
BEND_CLEARANCE, BEND_EASE = 1.5, 2.0  # scenes/TrackGeometry


def node_bends(nodes, steps=32):
    """How sharply the curve through the nodes bends to the right (positive) and to the left at
    each node: the largest curvature each way on the two stretches meeting there (the game's
    MeasureBends)."""
    n = len(nodes)
    seg = []
    for k in range(n):
        p0, p1, p2, p3 = (flat(nodes[(k + j) % n]) for j in (-1, 0, 1, 2))
        a = [-u + w for u, w in zip(p0, p2)]
        b = [2 * u - 5 * v + 4 * w - x for u, v, w, x in zip(p0, p1, p2, p3)]
        c = [-u + 3 * v - 3 * w + x for u, v, w, x in zip(p0, p1, p2, p3)]
        right = left = 0.0
        for s in range(steps + 1):
            t = s / steps
            d1 = [0.5 * (a[i] + 2 * b[i] * t + 3 * c[i] * t * t) for i in (0, 1)]
            d2 = [0.5 * (2 * b[i] + 6 * c[i] * t) for i in (0, 1)]
            speed = math.hypot(*d1)
            if speed < 1e-3:
                continue
            bend = (d2[0] * d1[1] - d2[1] * d1[0]) / speed ** 3
            right, left = max(right, bend), max(left, -bend)
        seg.append((right, left))
    return [(max(seg[k - 1][0], seg[k][0]), max(seg[k - 1][1], seg[k][1])) for k in range(n)]


def check_kinks(name, nodes, width, node_banks):
    """Nodes (x, z, height) with their banks."""
    bends = node_bends(nodes)
    steps = 25
    curve = smooth([(p[0], p[1], height(p), b, r, l)
                    for p, b, (r, l) in zip(nodes, node_banks, bends)], steps)

    def edge(p, lateral):  # the road's plane `lateral` metres right of the centre line
        return p[2] - lateral * math.tan(math.radians(p[3]))
    plain = min(min(edge(p, -10.0), edge(p, 10.0), p[2]) for p in curve) - 0.06
    shoulder = width / 2 + SHOULDER
    for p in curve:
        for side, bend in ((1.0, p[4]), (-1.0, p[5])):
            if bend > 0 and 1.0 / bend - BEND_CLEARANCE - BEND_EASE < shoulder:
                fall = edge(p, side * shoulder) - plain
                assert fall <= KINK_MOST_FALL, (
                    f"{name}: the kink at ({p[0]:.0f}, {p[1]:.0f}) (radius {1.0 / bend:.1f} m) "
                    f"lies {fall:.2f} m over the plain")


def banks(nodes, width):
    """The road's bank at each node: into every bend, smoothed along the lap, level on the
    start straight. Smoothing leaves an S-bend's kinks banked the wrong way; a kink's inside
    (whose embankment has no room to fall, see check_kinks) is never raised."""
    n = len(nodes)
    raw = [max(-MAX_BANK, min(MAX_BANK, BANK_PER_TURN * signed_turn(nodes, k))) for k in range(n)]
    smooth_ = [sum(raw[(k + j) % n] for j in (-1, 0, 1)) / 3.0 for k in range(n)]
    out = [0.0 if k < 2 or k > n - 3 else b for k, b in enumerate(smooth_)]
    shoulder = width / 2 + SHOULDER
    bends = node_bends(nodes)
    for k in range(n):
        # The bank between two nodes follows both, so a kink's neighbours keep it too.
        for right, left in (bends[(k + j) % n] for j in (-1, 0, 1)):
            if right > 0 and 1.0 / right - BEND_CLEARANCE - BEND_EASE < shoulder:
                out[k] = max(out[k], 0.0)
            if left > 0 and 1.0 / left - BEND_CLEARANCE - BEND_EASE < shoulder:
                out[k] = min(out[k], 0.0)
    return out


def place(nodes, k, side=0.0, up=0.0):
    n = len(nodes)
    a, b = nodes[k], nodes[(k + 1) % n]
    h = heading(a, b)
    rx, rz = math.cos(math.radians(h)), -math.sin(math.radians(h))
    return [round(a[0] + rx * side, 2), round(height(a) + up, 2), round(a[1] + rz * side, 2)], round(h, 2)


def behind(nodes, back):
    """The point `back` metres behind node 0 along the closed curve through the nodes (the one the
    race follows), its road height, and the heading there, looking along the lap."""
    curve = smooth(nodes, 20)
    m, acc, i = len(curve), 0.0, 0
    while True:
        a, b = curve[(-i) % m], curve[(-i - 1) % m]
        seg = math.dist(flat(a), flat(b))
        if seg > 0 and acc + seg >= back:
            f = (back - acc) / seg
            return ((a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f),
                    height(a) + (height(b) - height(a)) * f, heading(b, a))
        acc += seg
        i += 1


def scenery(name, nodes, width, theme=None):
    """The track's scenery list, repeatable (a fixed seed per track): each entry is placed along
    the lap (`at`, metres past the line) and to the side (`offset`, metres right of the centre
    line); entries that would reach within another stretch's barriers are left out here, so
    the game leaves out none. The theme (SCENERY[name] unless given) says how many trees of each
    kind and rocks, farms and warehouses stand round it, whether light poles line the start
    straight ("start", the default), the whole lap ("all") or nothing ("none"), whether
    grandstands stand by the line ("stands", true) and how much room (`clear`, metres past the
    barriers) is left free all round, as an open area needs to roam."""
    theme = theme or SCENERY[name]
    clear_ = theme.get("clear", 0.0)
    rng = random.Random(name)
    # The curve the game draws: through the path nodes, lengths along it as the race measures
    # them (with the heights).
    curve = smooth(nodes, 12)
    m = len(curve)
    run = [0.0]
    for i in range(m):
        a, b = curve[i], curve[(i + 1) % m]
        run.append(run[-1] + math.dist((a[0], a[1], height(a)), (b[0], b[1], height(b))))
    lap = run[-1]
    wall = width / 2 + WALL

    def at_point(d):
        d %= lap
        lo, hi = 0, m
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if run[mid] <= d:
                lo = mid
            else:
                hi = mid
        a, b = curve[lo], curve[(lo + 1) % m]
        seg = run[lo + 1] - run[lo]
        f = (d - run[lo]) / seg if seg > 0 else 0.0
        x, z = a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f
        h = heading(a, b)
        return x, z, math.cos(math.radians(h)), -math.sin(math.radians(h))

    def clear(kind, d, offset, yaw, scale):
        x, z, rx, rz = at_point(d)
        px, pz = x + rx * offset, z + rz * offset
        # Facing the road, turned by yaw: the footprint's corners and edge middles.
        toward = -1.0 if offset > 0 else 1.0
        a = math.atan2(rx * toward, rz * toward) + math.radians(yaw)
        ax, az = (math.cos(a), -math.sin(a)), (math.sin(a), math.cos(a))
        x0, x1, z0, z1 = FOOTPRINTS[kind]
        # A margin for the game's own sampling of the curve, which far out turns into metres.
        need = wall + 1.5 + 0.02 * abs(offset)
        for fx in (x0, 0.5 * (x0 + x1), x1):
            for fz in (z0, z1):
                qx = px + (ax[0] * fx + az[0] * fz) * scale
                qz = pz + (ax[1] * fx + az[1] * fz) * scale
                if any(math.dist((qx, qz), flat(c)) < need for c in curve):
                    return False
        return True

    items = []

    def add(kind, d, offset, count=1, every=10.0, yaw=0.0, scale=1.0):
        if all(clear(kind, d + every * j, offset, yaw, scale) for j in range(count)):
            item = {"kind": kind, "at": round(d % lap, 1), "offset": round(offset, 1)}
            if yaw:
                item["yaw"] = round(yaw, 1)
            if scale != 1.0:
                item["scale"] = round(scale, 2)
            if count != 1:
                item.update({"count": count, "every": every})
            items.append(item)

    def side():
        return rng.choice((-1.0, 1.0))

    # The start: two grandstands both sides past the line; light poles along
    # the straight (all round the lap on a lit track).
    for s_ in (-1.0, 1.0):
        # Just past the line, so the riders on the grid see them ahead, under an open sky.
        if theme.get("stands", True):
            for d in (18.0, 50.0):
                add("Stand", d, s_ * (wall + 2.5 + clear_))
        if theme.get("poles") == "all":
            for k in range(int(lap // 45)):
                add("LightPole", 45.0 * k + (0 if s_ > 0 else 22.0), s_ * (wall + 2.2))
        elif theme.get("poles", "start") == "start":
            for k in range(9):
                add("LightPole", -160.0 + 40.0 * k, s_ * (wall + 2.2))
    for k in range(BILLBOARDS):
        add("Billboard", lap * (0.12 + 0.19 * k),
            (-1.0 if k % 2 else 1.0) * (wall + 5.0 + clear_ + 4.0 * rng.random()))
    for k in range(theme.get("warehouses", 0)):
        d, s_ = lap * rng.random(), side()
        add("Building", d, s_ * (wall + 14.0 + clear_ + 30.0 * rng.random()),
            yaw=rng.choice((0.0, 90.0, 180.0)), scale=1.0 + 0.4 * rng.random())
    for k in range(theme["farms"]):
        d, s_ = lap * (0.3 + 0.4 * k) + 60.0 * rng.random(), side()
        add("Fence", d - 30.0, s_ * (wall + 14.0 + clear_), count=16, every=4.0)
        add("Building", d, s_ * (wall + 32.0 + clear_), count=2, every=16.0)
    # Forest thick near the track, thinning out to 220 m; rocks among it.
    for kind, count in theme["trees"].items():
        for _ in range(count):
            offset = side() * (wall + 6.0 + clear_ + 220.0 * rng.random() ** 1.6)
            scale = 0.75 + 0.6 * rng.random()
            add(kind, lap * rng.random(), offset, yaw=360.0 * rng.random(), scale=scale)
    for _ in range(theme["rocks"]):
        scale = 0.6 + rng.random()
        add("Rock", lap * rng.random(), side() * (wall + 4.0 + clear_ + 120.0 * rng.random()),
            yaw=360.0 * rng.random(), scale=scale)
    return items


def build(name, layout):
    nodes, length = resample(smooth(layout["points"]), 25.0)
    n = len(nodes)
    width = layout["roadWidth"]
    track = {
        "name": name, "roadWidth": width, "wallHeight": 1.2,
        "cameraDistance": layout["cameraDistance"], "cameraHeight": layout["cameraHeight"],
        "lapLength": round(length, 1),
        "nodes": [[round(p[0], 2), round(height(p), 2), round(p[1], 2)] for p in nodes],
    }
    for k in range(n):
        a, b = nodes[k], nodes[(k + 1) % n]
        grade = abs(height(b) - height(a)) / math.dist(flat(a), flat(b))
        assert grade <= MAX_GRADE, f"{name}: node {k + 1} climbs {grade:.0%}"
    node_banks = banks(nodes, width) if layout.get("banked") else [0.0] * n
    if layout.get("banked"):
        for node, bank in zip(track["nodes"], node_banks):
            node.append(round(bank, 2))
    check_kinks(name, nodes, width, node_banks)
    # Grid: two columns behind the line, 8 m between rows, following the road back from the line
    # (on a track that bends just before the line, a straight line back would leave the road).
    grid = []
    for k in range(10):
        (px, pz), py, h = behind(nodes, 6.0 + 8.0 * (k // 2))
        side = -3.0 if k % 2 == 0 else 3.0
        rx, rz = math.cos(math.radians(h)), -math.sin(math.radians(h))
        grid.append({"position": [round(px + rx * side, 2), round(py + 0.3, 2), round(pz + rz * side, 2)],
                     "yaw": round(h, 2)})
    track["grid"] = grid
    (px, pz), py, h = behind(nodes, 40.0)
    track["timeTrialStart"] = {"position": [round(px, 2), round(py + 0.3, 2), round(pz, 2)], "yaw": round(h, 2)}
    pos, yaw = place(nodes, 0, up=2.0)
    track["finish"] = {"position": pos, "yaw": yaw, "size": [width + 4, 4.0, 2.0]}
    checkpoints = []
    spots = ((0.25, "TimeCheckpoint"), (0.5, "Speedtrap"), (0.75, "TimeCheckpoint"), (0.4, "Speedtrap"))
    if "drift" in layout:
        # The kit's tracks: a time checkpoint every fifth of the lap, each giving the time a quick
        # racer needs to reach the next one (the lap's last stretch to the line is free), and
        # three speed traps on the straightest stretches.
        spots = tuple((f, "TimeCheckpoint") for f in (0.2, 0.4, 0.6, 0.8)) + \
            tuple((f, "Speedtrap") for f in (0.3, 0.5, 0.9))
    for frac, kind in spots:
        pos, yaw = place(nodes, int(n * frac), up=2.0)
        time_to_add = 12.0 if "drift" not in layout else round(0.2 * length / 25.0, 1)
        checkpoints.append({"type": kind, "timeToAdd": time_to_add, "position": pos,
                            "yaw": yaw, "size": [width + 4, 4.0, 2.0]})
    track["checkpoints"] = checkpoints
    # Corners: how sharply the road turns at each node.
    bends = [turn(nodes, k) for k in range(n)]
    brake_zones, nitro_triggers, pickups = [], [], []
    k = 0
    while k < n:
        if bends[k] >= 50:
            # Slow down in the two nodes before a hard corner; the sharper, the slower.
            zone_node = (k - 2) % n
            pos, yaw = place(nodes, zone_node, up=2.0)
            target = 60.0 if bends[k] >= 80 else 90.0
            brake_zones.append({"position": pos, "yaw": yaw,
                                "size": [width + 4, 4.0, 30.0], "targetSpeed": target})
            k += 4
        else:
            k += 1
    straight = [k for k in range(n) if all(bends[(k + j) % n] < 15 for j in range(-1, 4))]
    for k in straight[::6][:4]:
        pos, yaw = place(nodes, k, up=2.0)
        nitro_triggers.append({"position": pos, "yaw": yaw, "size": [width + 4, 4.0, 3.0]})
    for j, k in enumerate(range(n // 8, n, max(1, n // 6))):
        pos, yaw = place(nodes, k, side=(-2.5 if j % 2 else 2.5), up=1.0)
        pickups.append({"position": pos, "amount": 35.0})
    track["brakeZones"] = brake_zones
    track["nitroTriggers"] = nitro_triggers
    track["nitrousPickups"] = pickups
    if "drift" in layout:
        gold, silver, bronze = layout["drift"]
        track["drift"] = {"goldPoints": gold, "silverPoints": silver, "bronzePoints": bronze,
                          "timeLimit": 120.0}
        # The checkpoint race's first stretch, to the first time checkpoint.
        track["initialCheckpointTime"] = round(0.2 * length / 25.0 + 4.0, 1)
    track["scenery"] = scenery(name, [(p[0], p[1], height(p)) for p in nodes], width,
                               layout.get("scenery"))
    return track


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, layout in list(LAYOUTS.items()) + list(KIT_LAYOUTS.items()):
        track = build(name, layout)
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(track, f, indent=1)
            f.write("\n")
        print(f"{name}: {len(track['nodes'])} nodes, lap {track['lapLength']} m, "
              f"{len(track['brakeZones'])} brake zones, {len(track['nitroTriggers'])} nitro triggers, "
              f"{len(track['scenery'])} scenery entries")


if __name__ == "__main__":
    main()
