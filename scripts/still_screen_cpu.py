#!/usr/bin/env python3
"""Measures the CPU the windowed game takes on screens where nothing moves: the home screen and
the play scene's pause overlay, each under its own Xvfb, as a share of one core (the process
and all its threads, the software GL's included). Several binaries are measured in alternated
runs and their medians printed side by side.
Usage: still_screen_cpu.py [--rounds N] [--seconds S] NAME=PONDREL_BINARY ..."""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import tempfile
import time

SIZE = (1280, 720)


def start_xvfb():
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0",
                             "%dx%dx24" % SIZE], stdout=subprocess.PIPE, text=True)
    return xvfb, dict(os.environ, DISPLAY=":" + xvfb.stdout.readline().strip(),
                      SDL_AUDIODRIVER="dummy")


def prepare(binary, data):
    """Accepts the privacy policy in `data` and returns the centre of the play button in X's
    coordinates (top-left origin)."""
    xvfb, env = start_xvfb()
    game = subprocess.Popen([binary, "--automation", "--seed", "5", "--size", "%dx%d" % SIZE,
                             "--data-dir", data], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env, text=True)

    def ask(**req):
        game.stdin.write(json.dumps(req) + "\n")
        game.stdin.flush()
        answer = json.loads(game.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit("refused: %s: %s" % (req, answer.get("error")))
        return answer

    def centre(name):
        rect = ask(cmd="objects", name=name)["objects"][0]["screenRect"]
        return int(rect[0] + rect[2] / 2), int(SIZE[1] - (rect[1] + rect[3] / 2))

    try:
        ask(cmd="advance", seconds=3.7)
        ask(cmd="click", name="PrivacyAcceptButton")
        ask(cmd="advance", seconds=1.5)
        play = centre("PlayButton")
        ask(cmd="quit")
        game.wait(timeout=30)
    finally:
        if game.poll() is None:
            game.kill()
        xvfb.kill()
    return play


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def share_of_a_core(pid, seconds):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100 * (cpu_seconds(pid) - c0) / (time.monotonic() - t0)


def measure(binary, data, play, seconds):
    """(home %, pause overlay %) of one windowed run."""
    xvfb, env = start_xvfb()
    game = subprocess.Popen([binary, "--size", "%dx%d" % SIZE, "--data-dir", data],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)

    def click(at):
        subprocess.run(["xdotool", "mousemove", str(at[0]), str(at[1]), "click", "1"],
                       env=env, check=True)

    try:
        time.sleep(6)  # the splash, then the home screen settles
        home = share_of_a_core(game.pid, seconds)
        click(play)
        time.sleep(3)
        click((SIZE[0] // 5, SIZE[1] * 2 // 3))  # a touch on the pad starts the game
        time.sleep(1)
        subprocess.run(["xdotool", "key", "Escape"], env=env, check=True)  # pauses the game
        time.sleep(1.5)
        paused = share_of_a_core(game.pid, seconds)
    finally:
        game.kill()
        game.wait()
        xvfb.kill()
    return home, paused


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=8)
    parser.add_argument("binaries", nargs="+", help="NAME=PATH")
    args = parser.parse_args()
    named = [b.split("=", 1) for b in args.binaries]
    results = {name: ([], []) for name, _ in named}
    data = tempfile.mkdtemp(prefix="pondrel-still-")
    try:
        play = prepare(named[0][1], data)
        for _ in range(args.rounds):
            for name, binary in named:
                home, paused = measure(binary, data, play, args.seconds)
                results[name][0].append(home)
                results[name][1].append(paused)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    print("%-12s %22s %22s" % ("binary", "home, % of a core", "pause, % of a core"))
    for name, (home, paused) in results.items():
        print("%-12s %10.1f (%s) %10.1f (%s)" % (
            name, statistics.median(home), " ".join("%.0f" % v for v in home),
            statistics.median(paused), " ".join("%.0f" % v for v in paused)))


if __name__ == "__main__":
    main()
