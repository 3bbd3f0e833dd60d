#!/usr/bin/python3
"""The career's balance report.

Races every career level with several seeds and bike states headless, in parallel on all cores,
and writes into OUT:
  races.csv     one row per race (the player's rank, times, margin over the best opponent)
  plan.csv      the career's coins: what a player who wins each level once owns and spends
  summary.txt   win rate and median margin per level and bike state, and the curve checks
  win_rate.png, margin.png, coins.png

A bike state is how a player equips the bike before a level (see src/app/CareerPlan.h):
  upgraded  buys the fastest bike the coins allow, then speed upgrades with what is left
  stock     buys the fastest bike the coins allow and never upgrades

    tools/balance_report.py OUT [--levels 0-29] [--seeds 10] [--states upgraded,stock]
                                [--jobs N] [--build build/release]

Uses Debian's python3-matplotlib (scripts/setup.sh installs it). The races come from the game's
own simulator, `redline-balance`, built with the release preset.
"""
import argparse
import csv
import io
import os
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The career's win rate must stay at or above this on every level, for the upgraded state.
MIN_WIN_RATE = 0.6
# A level may be harder than the one after it (a smaller median winning margin, in per cent of the
# player's race time, since the levels run 1 to 4 laps) by at most this much before the curve
# counts as unsteady. Where the level table itself makes the next level easier (its fastest
# opponent is slower), the next level's larger margin is the table's and is not counted.
MARGIN_TOLERANCE_PCT = 8.0


def parse_range(text):
    if "-" in text:
        a, b = text.split("-", 1)
        return list(range(int(a), int(b) + 1))
    return [int(x) for x in text.split(",") if x]


def run(cmd, stdin_text=None):
    done = subprocess.run(cmd, input=stdin_text, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"balance: {' '.join(cmd)} failed ({done.returncode}): {done.stderr.strip()[:400]}")
    return done.stdout


def read_csv(text):
    return list(csv.DictReader(io.StringIO(text)))


def race_chunk(binary, jobs):
    lines = "".join(f"{j['level']} {j['seed']} {j['state']} {j['bike']} {j['speed']}\n" for j in jobs)
    return read_csv(run([binary, "races"], lines))


def summarise(races, plan, states, levels):
    """The per-level table and the curve's checks, which the first state is held to."""
    by = {}
    for r in races:
        by.setdefault((r["state"], int(r["level"])), []).append(r)
    lines = []
    checks = []
    table = {}
    for state in states:
        lines.append(f"bike state '{state}'")
        lines.append("level  bike  km/h  opp.  wins  rate  median margin %  respawns")
        for level in levels:
            rows = by.get((state, level), [])
            if not rows:
                continue
            wins = sum(1 for r in rows if r["player_rank"] == "1")
            rate = wins / len(rows)
            margin = statistics.median(100 * float(r["margin_s"]) / max(float(r["player_time_s"]), 1e-3)
                                       for r in rows)
            resp = sum(int(r["player_respawns"]) for r in rows)
            table[(state, level)] = (rate, margin)
            opp = next((p["fastest_opponent"] for p in plan
                        if p["state"] == state and int(p["level"]) == level), "")
            lines.append(f"{level:5d}  {rows[0]['bike']:>4}  {rows[0]['speed']:>4}  {opp:>4}  {wins:4d}  "
                         f"{rate:4.0%}  {margin:15.1f}  {resp:8d}")
        lines.append("")
    state = states[0]
    present = [lv for lv in levels if (state, lv) in table]
    low = [lv for lv in present if table[(state, lv)][0] < MIN_WIN_RATE]
    checks.append(f"win rate >= {MIN_WIN_RATE:.0%} on every level ({state}): "
                  + ("yes" if not low else "no, levels " + ", ".join(map(str, low))))
    fastest = {int(p["level"]): int(p["fastest_opponent"]) for p in plan if p["state"] == state}
    steps = [(a, b) for a, b in zip(present, present[1:])
             if table[(state, a)][1] < table[(state, b)][1] - MARGIN_TOLERANCE_PCT
             and fastest.get(b, 0) >= fastest.get(a, 0)]
    checks.append(f"no level harder than the next by more than {MARGIN_TOLERANCE_PCT} points of margin "
                  f"({state}): " + ("yes" if not steps else "no, " + ", ".join(f"{a}<{b}" for a, b in steps)))
    own = [p for p in plan if p["state"] == state]
    if own:
        checks.append(f"coins at the end of the career ({state}): {own[-1]['coins_after']}")
    return "\n".join(lines + checks) + "\n", table


def plot(out, table, plan, states, levels):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(9, 4))
    for state in states:
        xs = [lv for lv in levels if (state, lv) in table]
        ax.plot(xs, [100 * table[(state, lv)][0] for lv in xs], marker="o", label=state)
    ax.axhline(100 * MIN_WIN_RATE, color="grey", linestyle="--", label=f"{MIN_WIN_RATE:.0%} goal")
    ax.set(xlabel="career level", ylabel="player wins, % of seeds", ylim=(-5, 105),
           title="Win rate per level")
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "win_rate.png"), dpi=100)
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(9, 4))
    for state in states:
        xs = [lv for lv in levels if (state, lv) in table]
        ax.plot(xs, [table[(state, lv)][1] for lv in xs], marker="o", label=state)
    ax.axhline(0, color="grey", linewidth=0.8)
    ax.set(xlabel="career level", ylabel="median margin over the best opponent, % of race time",
           title="Winning margin per level (positive: the player is ahead)")
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "margin.png"), dpi=100)
    plt.close(fig)

    fig, ax = plt.subplots(figsize=(9, 4))
    rows = [p for p in plan if p["state"] == states[0]]
    xs = [int(p["level"]) for p in rows]
    income, spent, balance = 0, 0, []
    inc, spe = [], []
    for p in rows:
        income += int(p["reward"])
        spent += int(p["spent"])
        inc.append(income)
        spe.append(spent)
        balance.append(int(p["coins_after"]))
    ax.plot(xs, inc, label="income (total)")
    ax.plot(xs, spe, label="spending (total)")
    ax.plot(xs, balance, label="balance after the level")
    ax.set(xlabel="career level", ylabel="coins", title=f"Coins over the career ({states[0]})")
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "coins.png"), dpi=100)
    plt.close(fig)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[1])
    ap.add_argument("out")
    ap.add_argument("--levels", default="0-29")
    ap.add_argument("--seeds", type=int, default=10)
    ap.add_argument("--states", default="upgraded,stock")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    args = ap.parse_args()

    binary = os.path.join(args.build, "tools", "redline-balance")
    if not os.access(binary, os.X_OK):
        sys.exit(f"balance: {binary} not found; build it with "
                 "`cmake --preset release && cmake --build --preset release --target redline-balance`")
    levels = parse_range(args.levels)
    states = [s for s in args.states.split(",") if s]
    os.makedirs(args.out, exist_ok=True)

    plan = []
    for state in states:
        plan += read_csv(run([binary, "plan", state]))
    by_level = {(p["state"], int(p["level"])): p for p in plan}
    jobs = [{"level": lv, "seed": s, "state": st, "bike": by_level[(st, lv)]["bike"],
             "speed": by_level[(st, lv)]["speed"]}
            for st in states for lv in levels for s in range(1, args.seeds + 1)]
    chunks = [jobs[i::args.jobs] for i in range(args.jobs) if jobs[i::args.jobs]]
    with ThreadPoolExecutor(max_workers=len(chunks)) as pool:
        races = [r for part in pool.map(lambda c: race_chunk(binary, c), chunks) for r in part]
    races.sort(key=lambda r: (r["state"], int(r["level"]), int(r["seed"])))

    with open(os.path.join(args.out, "races.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(races[0].keys()))
        w.writeheader()
        w.writerows(races)
    with open(os.path.join(args.out, "plan.csv"), "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=list(plan[0].keys()))
        w.writeheader()
        w.writerows(plan)
    text, table = summarise(races, plan, states, levels)
    with open(os.path.join(args.out, "summary.txt"), "w") as f:
        f.write(text)
    plot(args.out, table, plan, states, levels)
    print(text, end="")


if __name__ == "__main__":
    main()
