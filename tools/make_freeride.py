#!/usr/bin/env python3
"""Writes the five free-ride levels of environment 0 (assets/freeride/level1..5.json).

A level is a track file in the race tracks' format (see make_tracks.py, whose curve, placement
and scenery helpers it uses: heights, banks and a scenery list) with three more fields: a title and a line for the level screen,
whether it is an open area (no walls: the ground all round can be ridden), and the bike's start
placement. The loop through the path nodes is what the computer follows when it rides.
Run it after changing a layout; the JSON files are what the game reads.
"""
import json
import math
import os

import make_tracks as mt

OUT = os.path.join(os.path.dirname(__file__), "..", "assets", "freeride")


def lemniscate(size, count=16):
    """A figure of eight through the origin, `size` metres from the centre to each end."""
    pts = []
    for k in range(count):
        t = 2 * math.pi * k / count
        d = 1 + math.sin(t) ** 2
        pts.append((size * math.cos(t) / d, size * math.sin(t) * math.cos(t) / d))
    return pts


# Walled levels climb and fall and bank into their bends as the race tracks do; the open areas
# (ridden all over: the ground round the road is as good as the road) stay level. Points are
# (x, z[, height]).
LEVELS = [
    {"title": "HARBOUR OVAL", "line": "A wide walled oval to learn the bike on.",
     "open": False, "roadWidth": 18.0, "cameraDistance": 6.0, "cameraHeight": 2.2,
     "banked": True,
     # a gentle rise over the far end of the quay and back down
     "points": [(0, 0, 0.5), (0, 120, 1.5), (20, 190, 3.0), (80, 220, 4.0), (140, 190, 3.0),
                (160, 120, 1.5), (160, 0, 1.0), (140, -70, 2.0), (80, -100, 2.5), (20, -70, 1.2)],
     "scenery": {"trees": {"Oak": 40, "Birch": 30}, "rocks": 10, "farms": 0, "warehouses": 16,
                 "poles": "all"}},
    {"title": "FIGURE EIGHT", "line": "An open square with a figure of eight painted on it.",
     "open": True, "roadWidth": 16.0, "cameraDistance": 6.5, "cameraHeight": 2.6,
     "points": lemniscate(150.0),
     "scenery": {"trees": {"Oak": 80, "Birch": 60, "Pine": 40}, "rocks": 10, "farms": 0,
                 "poles": "none", "clear": 60.0}},
    {"title": "SWITCHBACKS", "line": "Tight walled bends one after another.",
     "open": False, "roadWidth": 12.0, "cameraDistance": 5.5, "cameraHeight": 2.0,
     "banked": True,
     # the tight pair of bends down in the hollow, then up the hillside in sweeps and down
     "points": [(0, 0, 1.0), (0, 80, 2.0), (40, 120, 2.0), (90, 100, 0.5), (90, 50, 0.5),
                (140, 30, 2.0), (190, 60, 3.5), (200, 130, 5.5), (250, 160, 7.0), (300, 120, 6.0),
                (290, 40, 4.5), (230, -20, 3.0), (150, -40, 2.0), (80, -60, 2.5), (20, -50, 1.5)],
     "scenery": {"trees": {"Pine": 300, "Birch": 40}, "rocks": 60, "farms": 0}},
    {"title": "AIRFIELD", "line": "An open airfield: a runway loop and room to roam.",
     "open": True, "roadWidth": 30.0, "cameraDistance": 7.0, "cameraHeight": 2.8,
     "points": [(0, 0), (0, 250), (0, 500), (30, 560), (90, 580), (150, 560), (180, 500),
                (180, 250), (180, 0), (150, -60), (90, -80), (30, -60)],
     # hangars and a farm beyond the field, no poles or stands on it
     "scenery": {"trees": {"Birch": 50, "Oak": 50}, "rocks": 0, "farms": 1, "warehouses": 8,
                 "poles": "none", "stands": False, "clear": 60.0}},
    {"title": "COAST ROAD", "line": "A long fast road with sweeping walled curves.",
     "open": False, "roadWidth": 14.0, "cameraDistance": 6.5, "cameraHeight": 2.4,
     "banked": True,
     # up onto the headland, along the cliff top and down to the shore
     "points": [(0, 0, 1.0), (0, 200, 4.0), (40, 380, 9.0), (140, 500, 12.0), (300, 540, 10.0),
                (460, 480, 6.0), (540, 340, 3.0), (520, 180, 5.0), (420, 80, 8.0), (420, -60, 5.0),
                (340, -180, 2.0), (180, -200, 1.0), (60, -120, 0.8)],
     "scenery": {"trees": {"Pine": 200, "Oak": 40}, "rocks": 120, "farms": 1}},
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for k, level in enumerate(LEVELS):
        name = "FreeRide" + str(k + 1)
        track = mt.build(name, level)
        track["title"] = level["title"]
        track["line"] = level["line"]
        track["openArea"] = level["open"]
        nodes = [(x, z, y) for x, y, z in (node[:3] for node in track["nodes"])]
        (px, pz), py, h = mt.behind(nodes, 15.0)
        track["start"] = {"position": [round(px, 2), round(py + 0.3, 2), round(pz, 2)],
                          "yaw": round(h, 2)}
        with open(os.path.join(OUT, "level" + str(k + 1) + ".json"), "w") as f:
            json.dump(track, f, indent=1)
            f.write("\n")
        print(f"{name} {level['title']}: {len(track['nodes'])} nodes, loop {track['lapLength']} m")


if __name__ == "__main__":
    main()
