#!/usr/bin/env python3
"""Screenshots of the play scene's guidance and feedback at several screen sizes: the start hint,
a fight, a kill, the wave banner, the pause overlay and the game-over panel. Plays the game in a
window under Xvfb through the automation driver, steering with the keys and firing with Space.
Usage: game_feel_screenshots.py PONDREL_BINARY OUT_DIR [WxH ...]"""

import json
import math
import os
import subprocess
import sys
import tempfile

SIZES = ["1280x720", "1024x768", "2400x1080"]


class Game:
    def __init__(self, binary, size, env, data):
        self.proc = subprocess.Popen(
            [binary, "--automation", "--scene", "Game", "--seed", "11", "--size", size,
             "--data-dir", data], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, env=env, text=True)
        self.held = set()

    def ask(self, **req):
        self.proc.stdin.write(json.dumps(req) + "\n")
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit("refused: %s: %s" % (req, answer.get("error")))
        return answer

    def objects(self, **query):
        return self.ask(cmd="objects", **query)["objects"]

    def steer(self, dx, dz):
        """Holds the keys nearest to the direction (dx, dz) on the floor (screen right, up)."""
        want = set()
        if abs(dx) > 0.38 * math.hypot(dx, dz):
            want.add("D" if dx > 0 else "A")
        if abs(dz) > 0.38 * math.hypot(dx, dz):
            want.add("W" if dz > 0 else "S")
        for k in self.held - want:
            self.ask(cmd="key", key=k, phase="up")
        for k in want - self.held:
            self.ask(cmd="key", key=k, phase="down")
        self.held = want

    def live_enemies(self):
        out = []
        for e in self.objects(tag="Enemy"):
            box = [c for c in e["components"] if c["type"] == "BoxCollider"]
            if box and box[0]["enabled"]:
                out.append(e)
        return out

    def exploding(self):
        return len(self.objects(tag="Enemy")) - len(self.live_enemies())


def play_size(binary, size, out):
    width, height = size.split("x")
    data = tempfile.mkdtemp(prefix="pondrel-feel-")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", size + "x24"],
                            stdout=subprocess.PIPE, text=True)
    env = dict(os.environ, DISPLAY=":" + xvfb.stdout.readline().strip(), SDL_AUDIODRIVER="dummy")
    game = Game(binary, size, env, data)

    def shot(name):
        game.ask(cmd="screenshot", path=os.path.join(out, "%s-%s.png" % (name, size)))

    try:
        game.ask(cmd="step", frames=20)
        shot("start-hint")
        kill_shot = fight_shot = False
        for frame in range(0, 60 * 40, 6):
            if not game.objects(name="FireButton"):
                break
            player = game.objects(name="Player")[0]["position"]
            enemies = game.live_enemies()
            score = int(game.objects(name="ScoreText")[0]["text"].split(":")[1])
            if not enemies:
                game.ask(cmd="step", frames=6)
                continue
            nearest = min(enemies, key=lambda e: math.dist(e["position"], player))
            dx = nearest["position"][0] - player[0]
            dz = nearest["position"][2] - player[2]
            distance = math.hypot(dx, dz)
            bullets = int(game.objects(name="BulletText")[0]["text"])
            if distance < 14 and bullets > 0 and score < 12:
                # Face the nearest enemy for a moment, then fire.
                game.steer(dx, dz)
                game.ask(cmd="step", frames=3)
                game.steer(0, 0)
                game.ask(cmd="key", key="Space", phase="press")
                game.ask(cmd="step", frames=2)
                if not fight_shot:
                    shot("fight")
                    fight_shot = True
                for _ in range(12):
                    if game.exploding():
                        break
                    game.ask(cmd="step", frames=1)
                if game.exploding() and not kill_shot:
                    game.ask(cmd="step", frames=4)  # the burst and the flash at their widest
                    shot("kill")
                    kill_shot = True
            elif score >= 10 and game.objects(name="WaveBanner"):
                game.steer(0, 0)
                game.ask(cmd="step", frames=12)
                shot("wave-banner")
                game.ask(cmd="key", key="Escape", phase="press")
                game.ask(cmd="step", frames=2)
                shot("pause")
                game.ask(cmd="key", key="Escape", phase="press")
                break
            else:
                # Keep away from the pack, back towards the middle near the walls.
                ax = sum(-(e["position"][0] - player[0]) / max(math.dist(e["position"], player), 1) ** 2
                         for e in enemies) - player[0] * 0.01
                az = sum(-(e["position"][2] - player[2]) / max(math.dist(e["position"], player), 1) ** 2
                         for e in enemies) - player[2] * 0.01
                game.steer(ax, az)
                game.ask(cmd="step", frames=6)
        game.steer(0, 0)
        for _ in range(600):
            if not game.objects(name="FireButton"):
                break
            game.ask(cmd="step", frames=10)
        game.ask(cmd="step", frames=70)  # the death is seen, then the panel slides in
        shot("game-over")
        game.ask(cmd="quit")
    finally:
        if game.proc.poll() is None:
            game.proc.kill()
        xvfb.kill()


def main():
    binary, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    for size in sys.argv[3:] or SIZES:
        play_size(binary, size, out)


if __name__ == "__main__":
    main()
