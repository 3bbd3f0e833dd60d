#!/usr/bin/python3
"""Runs the balance report on a small grid and checks what it wrote: a row per race with real
results, the career plan, the summary's checks, and plots that are PNG pictures with content."""
import csv
import os
import subprocess
import sys
import tempfile

import matplotlib.image
import numpy


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    root, build = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as out:
        done = subprocess.run([os.path.join(root, "tools", "balance_report.py"), out,
                               "--levels", "0,14,29", "--seeds", "2", "--jobs", "4",
                               "--build", build], capture_output=True, text=True)
        if done.returncode != 0:
            fail(f"the report exited {done.returncode}: {done.stderr}")
        with open(os.path.join(out, "races.csv")) as f:
            races = list(csv.DictReader(f))
        if len(races) != 3 * 2 * 2:
            fail(f"{len(races)} races in races.csv, not 12")
        keys = {(r["state"], r["level"], r["seed"]) for r in races}
        if len(keys) != 12:
            fail("races.csv repeats a race or leaves one out")
        for r in races:
            if r["finished"] != "1":
                fail(f"race {r['state']} level {r['level']} seed {r['seed']} did not finish")
            if not 1 <= int(r["player_rank"]) <= int(r["racers"]):
                fail(f"player rank {r['player_rank']} of {r['racers']} racers")
            if float(r["player_time_s"]) <= 0 or float(r["best_opponent_time_s"]) <= 0:
                fail("a race without times")
            margin = float(r["best_opponent_time_s"]) - float(r["player_time_s"])
            if abs(margin - float(r["margin_s"])) > 0.011:
                fail("margin_s is not the best opponent's time less the player's")
            if (margin > 0) != (r["player_rank"] == "1"):
                fail(f"rank {r['player_rank']} disagrees with margin {margin:.2f}")
        with open(os.path.join(out, "plan.csv")) as f:
            plan = list(csv.DictReader(f))
        if len(plan) != 60:
            fail(f"{len(plan)} plan rows, not 30 levels x 2 states")
        for p in plan:
            if int(p["coins_before"]) - int(p["spent"]) + int(p["reward"]) != int(p["coins_after"]):
                fail(f"plan level {p['level']}: coins do not add up")
            if int(p["coins_before"]) < int(p["spent"]):
                fail(f"plan level {p['level']}: spends coins it does not have")
        summary = open(os.path.join(out, "summary.txt")).read()
        for needed in ("win rate >=", "no level harder than the next", "coins at the end"):
            if needed not in summary:
                fail(f"summary.txt lacks '{needed}'")
        for name in ("win_rate.png", "margin.png", "coins.png"):
            path = os.path.join(out, name)
            with open(path, "rb") as f:
                if f.read(8) != b"\x89PNG\r\n\x1a\n":
                    fail(f"{name} is not a PNG file")
            pixels = matplotlib.image.imread(path)
            if pixels.shape[0] < 200 or pixels.shape[1] < 400:
                fail(f"{name} is only {pixels.shape[1]}x{pixels.shape[0]}")
            # A plot with lines holds far more than one or two colours.
            colours = numpy.unique(pixels.reshape(-1, pixels.shape[2]), axis=0)
            if len(colours) < 20:
                fail(f"{name} holds {len(colours)} colours: no plot drawn")
    print("balance report: 12 races, 60 plan rows, 3 plots checked")


if __name__ == "__main__":
    main()
