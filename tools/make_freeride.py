#!/usr/bin/env python3
"""Writes the five free-ride levels of environment 0 (assets/freeride/level1..5.json).

A level is a track file in the race tracks' format (see make_tracks.py, whose curve and
placement helpers it uses) with three more fields: a title and a line for the level screen,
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


LEVELS = [
    {"title": "HARBOUR OVAL", "line": "A wide walled oval to learn the bike on.",
     "open": False, "roadWidth": 18.0, "cameraDistance": 6.0, "cameraHeight": 2.2,
     "points": [(0, 0), (0, 120), (20, 190), (80, 220), (140, 190), (160, 120), (160, 0),
                (140, -70), (80, -100), (20, -70)]},
    {"title": "FIGURE EIGHT", "line": "An open square with a figure of eight painted on it.",
     "open": True, "roadWidth": 16.0, "cameraDistance": 6.5, "cameraHeight": 2.6,
     "points": lemniscate(150.0)},
    {"title": "SWITCHBACKS", "line": "Tight walled bends one after another.",
     "open": False, "roadWidth": 12.0, "cameraDistance": 5.5, "cameraHeight": 2.0,
     "points": [(0, 0), (0, 80), (40, 120), (90, 100), (90, 50), (140, 30), (190, 60),
                (200, 130), (250, 160), (300, 120), (290, 40), (230, -20), (150, -40),
                (80, -60), (20, -50)]},
    {"title": "AIRFIELD", "line": "An open airfield: a runway loop and room to roam.",
     "open": True, "roadWidth": 30.0, "cameraDistance": 7.0, "cameraHeight": 2.8,
     "points": [(0, 0), (0, 250), (0, 500), (30, 560), (90, 580), (150, 560), (180, 500),
                (180, 250), (180, 0), (150, -60), (90, -80), (30, -60)]},
    {"title": "COAST ROAD", "line": "A long fast road with sweeping walled curves.",
     "open": False, "roadWidth": 14.0, "cameraDistance": 6.5, "cameraHeight": 2.4,
     "points": [(0, 0), (0, 200), (40, 380), (140, 500), (300, 540), (460, 480), (540, 340),
                (520, 180), (420, 80), (420, -60), (340, -180), (180, -200), (60, -120)]},
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for k, level in enumerate(LEVELS):
        name = "FreeRide" + str(k + 1)
        track = mt.build(name, level)
        track["title"] = level["title"]
        track["line"] = level["line"]
        track["openArea"] = level["open"]
        nodes = [(x, z) for x, _, z in track["nodes"]]
        (px, pz), h = mt.behind(nodes, 15.0)
        track["start"] = {"position": [round(px, 2), 0.3, round(pz, 2)], "yaw": round(h, 2)}
        with open(os.path.join(OUT, "level" + str(k + 1) + ".json"), "w") as f:
            json.dump(track, f, indent=1)
            f.write("\n")
        print(f"{name} {level['title']}: {len(track['nodes'])} nodes, loop {track['lapLength']} m")


if __name__ == "__main__":
    main()
