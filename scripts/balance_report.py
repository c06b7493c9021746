#!/usr/bin/python3
"""The balance report: plays many bot games in parallel at several bot skills and writes
DIR/index.html with plots (PNG files beside it) and the numbers behind them: survival over time,
score and level reached, enemies alive and bullets left over the game's time, where the player
was caught, and what the game-over choices (continues for hearts, videos for hearts) come to
per hour of play. The per-game numbers come from the bot's stats line (--stats), one JSON line
per game.

Usage: balance_report.py --games N --out DIR [--binary PATH] [--seconds S] [--skills A,B,...]
                         [--continues N] [--jobs J] [--first-seed K]
Runs with Debian's python3 and python3-matplotlib (scripts/setup.sh installs both)."""

import argparse
import concurrent.futures
import html
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit("balance_report: matplotlib is missing: run scripts/setup.sh (python3-matplotlib) "
             "and run this with /usr/bin/python3")

ARENA_HALF = 50  # the arena is 100 units square, centred on the origin
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def find_binary(given):
    if given:
        return given
    for preset in ("release", "debug"):
        path = os.path.join(ROOT, "build", preset, "app", "pondrel")
        if os.path.exists(path):
            return path
    sys.exit("balance_report: no pondrel binary in build/release or build/debug: "
             "build one or pass --binary")


def play(binary, seed, skill, seconds, continues):
    """One bot game in a data folder of its own; returns the bot's stats line as a dict."""
    data = tempfile.mkdtemp(prefix="pondrel-balance-")
    try:
        run = subprocess.run(
            [binary, "--headless", "--bot", "--stats", "--seed", str(seed), "--skill", str(skill),
             "--seconds", str(seconds), "--continues", str(continues), "--data-dir", data],
            capture_output=True, text=True, timeout=max(600, seconds * 5))
        if run.returncode != 0:
            raise RuntimeError("seed %d skill %s: exit %d: %s" %
                               (seed, skill, run.returncode, run.stderr.strip()[-400:]))
        return json.loads(run.stdout)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def progress(done, total, failed):
    width = 40
    filled = width * done // total
    bar = "#" * filled + "." * (width - filled)
    note = " (%d failed)" % failed if failed else ""
    sys.stderr.write("\r[%s] %d/%d games%s" % (bar, done, total, note))
    sys.stderr.flush()


def quantile(values, q):
    if not values:
        return float("nan")
    s = sorted(values)
    pos = (len(s) - 1) * q
    lo, hi = math.floor(pos), math.ceil(pos)
    return s[lo] + (s[hi] - s[lo]) * (pos - lo)


def median(values):
    return quantile(values, 0.5)


def skill_label(skill):
    return "skill %g" % skill


def survival_curve(games, seconds):
    """Share of games whose player is still alive (not caught for good) at each whole second."""
    times = list(range(0, int(seconds) + 1))
    alive = []
    for t in times:
        n = sum(1 for g in games if not g["gameOver"] or g["gameSeconds"] > t)
        alive.append(n / len(games))
    return times, alive


def series_band(games, field, seconds):
    """Median and quartiles of a per-second field over the games still playing at that second."""
    rows = []
    for t in range(1, int(seconds) + 1):
        values = [s[field] for g in games for s in g["series"] if abs(s["t"] - t) < 1e-3]
        if len(values) < 3:
            break
        rows.append((t, quantile(values, 0.25), median(values), quantile(values, 0.75),
                     len(values)))
    return rows


def per_hour(games, field):
    hours = sum(g["gameSeconds"] for g in games) / 3600
    return sum(g.get(field, 0) for g in games) / hours if hours > 0 else 0


def table(headers, rows):
    out = ["<table><tr>" + "".join("<th>%s</th>" % html.escape(h) for h in headers) + "</tr>"]
    for row in rows:
        cells = []
        for v in row:
            text = ("%.2f" % v) if isinstance(v, float) else str(v)
            cells.append("<td>%s</td>" % html.escape(text))
        out.append("<tr>" + "".join(cells) + "</tr>")
    out.append("</table>")
    return "\n".join(out)


def make_report(results, skills, seconds, continues, out, binary):
    colours = plt.cm.viridis([i / max(1, len(skills) - 1) for i in range(len(skills))])
    by_skill = {s: [g for g in results if abs(g["skill"] - s) < 1e-9] for s in skills}
    sections = []

    # Survival.
    fig, ax = plt.subplots(figsize=(8, 4.5))
    survival_rows = []
    for colour, s in zip(colours, skills):
        times, alive = survival_curve(by_skill[s], seconds)
        ax.step(times, alive, where="post", color=colour, label=skill_label(s))
        half = next((t for t, a in zip(times, alive) if a < 0.5), None)
        survival_rows.append([skill_label(s), len(by_skill[s]),
                              alive[min(30, len(alive) - 1)], alive[min(60, len(alive) - 1)],
                              alive[-1], "-" if half is None else half])
    ax.set_xlabel("game time (s)")
    ax.set_ylabel("share of games still alive")
    ax.set_ylim(0, 1.02)
    ax.set_title("Survival: games not yet over (up to %d continues each)" % continues)
    ax.grid(alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "survival.png"), dpi=100)
    plt.close(fig)
    sections.append(("Survival", "survival.png",
                     table(["skill", "games", "alive at 30 s", "alive at 60 s",
                            "alive at %g s" % seconds, "half over by (s)"], survival_rows)))

    # Score and level.
    fig, (a1, a2) = plt.subplots(1, 2, figsize=(10, 4.5))
    scores = [[g["score"] for g in by_skill[s]] for s in skills]
    levels = [[g["score"] // 10 for g in by_skill[s]] for s in skills]
    labels = [skill_label(s) for s in skills]
    a1.boxplot(scores, labels=labels)
    a1.set_title("Score reached")
    a1.set_ylabel("points (a second survived each)")
    a2.boxplot(levels, labels=labels)
    a2.set_title("Level reached (a level each 10 points)")
    for a in (a1, a2):
        a.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "score_level.png"), dpi=100)
    plt.close(fig)
    score_rows = []
    for s, sc, lv, games in zip(skills, scores, levels, [by_skill[s] for s in skills]):
        score_rows.append([skill_label(s), quantile(sc, 0.25), median(sc), quantile(sc, 0.75),
                           max(sc), median(lv), median([g["enemiesDestroyed"] for g in games]),
                           median([g["bulletsFired"] for g in games])])
    sections.append(("Score and level", "score_level.png",
                     table(["skill", "score q1", "score median", "score q3", "score max",
                            "level median", "enemies destroyed (median)",
                            "bullets fired (median)"], score_rows)))

    # Enemies alive and bullets left over time.
    fig, (a1, a2) = plt.subplots(1, 2, figsize=(11, 4.5))
    crowd_rows = []
    for colour, s in zip(colours, skills):
        for ax, field in ((a1, "enemies"), (a2, "bulletsLeft")):
            band = series_band(by_skill[s], field, seconds)
            if not band:
                continue
            t = [r[0] for r in band]
            ax.fill_between(t, [r[1] for r in band], [r[3] for r in band], color=colour,
                            alpha=0.2)
            ax.plot(t, [r[2] for r in band], color=colour, label=skill_label(s))
        enemies = series_band(by_skill[s], "enemies", seconds)
        bullets = series_band(by_skill[s], "bulletsLeft", seconds)
        for mark in (10, 20, 30, 45, 60, 90):
            e = next((r for r in enemies if r[0] == mark), None)
            b = next((r for r in bullets if r[0] == mark), None)
            if e and b:
                crowd_rows.append([skill_label(s), mark, e[4], e[2], e[3], b[2], b[1]])
    a1.set_title("Enemies alive (median, quartile band)")
    a2.set_title("Bullets left (median, quartile band)")
    for a in (a1, a2):
        a.set_xlabel("game time (s)")
        a.grid(alpha=0.3)
        a.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "crowd.png"), dpi=100)
    plt.close(fig)
    sections.append(("Enemies and bullets over time", "crowd.png",
                     table(["skill", "second", "games playing", "enemies median", "enemies q3",
                            "bullets median", "bullets q1"], crowd_rows)))

    # Where the player was caught.
    xs = [c[0] for g in results for c in g.get("caughtAt", [])]
    zs = [c[1] for g in results for c in g.get("caughtAt", [])]
    fig, ax = plt.subplots(figsize=(6, 5.2))
    h = ax.hist2d(xs, zs, bins=20, range=[[-ARENA_HALF, ARENA_HALF], [-ARENA_HALF, ARENA_HALF]],
                  cmap="magma")
    fig.colorbar(h[3], ax=ax, label="catches")
    ax.set_aspect("equal")
    ax.set_xlabel("x")
    ax.set_ylabel("z")
    ax.set_title("Where the player was caught (all skills)")
    fig.tight_layout()
    fig.savefig(os.path.join(out, "caught.png"), dpi=100)
    plt.close(fig)
    edge = sum(1 for x, z in zip(xs, zs) if max(abs(x), abs(z)) > ARENA_HALF - 10)
    corner = sum(1 for x, z in zip(xs, zs) if min(abs(x), abs(z)) > ARENA_HALF - 10)
    centre = sum(1 for x, z in zip(xs, zs) if max(abs(x), abs(z)) < ARENA_HALF / 2)
    n = max(1, len(xs))
    sections.append(("Where the player was caught", "caught.png",
                     table(["catches", "within 10 of a wall", "in a corner (10 x 10)",
                            "in the middle half"],
                           [[len(xs), "%d (%.0f%%)" % (edge, 100 * edge / n),
                             "%d (%.0f%%)" % (corner, 100 * corner / n),
                             "%d (%.0f%%)" % (centre, 100 * centre / n)]])))

    # The economy of the game-over choices, per hour of play.
    fields = [("heartsEarned", "hearts earned"), ("heartsSpent", "hearts spent"),
              ("videosWatched", "videos watched"), ("continuesUsed", "continues"),
              ("coinsEarned", "coins earned"), ("coinsSpent", "coins spent")]
    fig, ax = plt.subplots(figsize=(9, 4.5))
    width = 0.8 / max(1, len(skills))
    economy_rows = []
    for i, (colour, s) in enumerate(zip(colours, skills)):
        values = [per_hour(by_skill[s], f) for f, _ in fields]
        ax.bar([j + i * width for j in range(len(fields))], values, width, color=colour,
               label=skill_label(s))
        hours = sum(g["gameSeconds"] for g in by_skill[s]) / 3600
        economy_rows.append([skill_label(s), hours] + values)
    ax.set_xticks([j + width * (len(skills) - 1) / 2 for j in range(len(fields))])
    ax.set_xticklabels([label for _, label in fields])
    ax.set_ylabel("per hour of play")
    ax.set_title("Game-over choices per hour of play")
    ax.grid(alpha=0.3, axis="y")
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "economy.png"), dpi=100)
    plt.close(fig)
    sections.append(("Hearts and coins through continues and videos", "economy.png",
                     table(["skill", "hours played"] + [label + " / h" for _, label in fields],
                           economy_rows)))

    body = ["<h1>Pondrel balance report</h1>",
            "<p>%d bot games of at most %g s of game time each, at skills %s, up to %d continues "
            "a game; binary %s.</p>" %
            (len(results), seconds, ", ".join("%g" % s for s in skills), continues,
             html.escape(binary))]
    for title, png, numbers in sections:
        body.append("<h2>%s</h2>\n<img src=\"%s\" alt=\"%s\">\n%s" %
                    (html.escape(title), png, html.escape(title), numbers))
    page = ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Pondrel balance report"
            "</title><style>body{font-family:sans-serif;max-width:1100px;margin:auto}"
            "table{border-collapse:collapse;margin:8px 0 24px}td,th{border:1px solid #ccc;"
            "padding:3px 8px;text-align:right}img{max-width:100%}</style></head><body>\n" +
            "\n".join(body) + "\n</body></html>\n")
    with open(os.path.join(out, "index.html"), "w") as f:
        f.write(page)
    with open(os.path.join(out, "games.jsonl"), "w") as f:
        for g in results:
            f.write(json.dumps(g) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--games", type=int, required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--binary")
    parser.add_argument("--seconds", type=float, default=180)
    parser.add_argument("--skills", default="0.25,0.5,1")
    parser.add_argument("--continues", type=int, default=2)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--first-seed", type=int, default=1)
    args = parser.parse_args()
    if args.games < 1:
        parser.error("--games must be at least 1")
    skills = sorted({float(s) for s in args.skills.split(",")})
    binary = find_binary(args.binary)
    os.makedirs(args.out, exist_ok=True)
    # Game i plays seed first+i at the skills in turn, so that each skill gets a fair share.
    plan = [(args.first_seed + i, skills[i % len(skills)]) for i in range(args.games)]
    results, failures = [], []
    progress(0, len(plan), 0)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(play, binary, seed, skill, args.seconds, args.continues)
                   for seed, skill in plan]
        for done, future in enumerate(concurrent.futures.as_completed(futures), 1):
            try:
                results.append(future.result())
            except Exception as e:  # a failed game is reported, the others still count
                failures.append(str(e))
            progress(done, len(plan), len(failures))
    sys.stderr.write("\n")
    for f in failures:
        sys.stderr.write("balance_report: %s\n" % f)
    if not results:
        sys.exit("balance_report: no game finished")
    results.sort(key=lambda g: (g["skill"], g["seed"]))
    make_report(results, skills, args.seconds, args.continues, args.out, binary)
    print("balance_report: %d games, report in %s" %
          (len(results), os.path.join(args.out, "index.html")))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
