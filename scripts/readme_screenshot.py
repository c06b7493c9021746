#!/usr/bin/env python3
"""Makes the README's screenshots with the game's own screenshot command: a game in progress
(steer at the nearest enemy, fire), the game-over panel, the home screen with the simulated
network's banner and its rewarded video on screen. Runs the game in a window under Xvfb through
the automation driver. Usage: readme_screenshot.py PONDREL_BINARY OUT_DIR"""

import math
import os
import sys

import windowed_driver


def main():
    binary, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    play_shots(binary, out)
    ad_shots(binary, out)


def start(binary, extra):
    """Xvfb and the game in a window under it at 1280x720; returns both and a request function."""
    return windowed_driver.start(binary, extra)


def ad_shots(binary, out):
    xvfb, game, ask = start(binary, [])
    try:
        ask(cmd="advance", seconds=3)  # the splash, then home with the privacy dialog
        ask(cmd="click", name="PrivacyAcceptButton")  # consent: the banner is asked for
        ask(cmd="advance", seconds=1.5)
        ask(cmd="screenshot", path=os.path.join(out, "ad-banner.png"))
        ask(cmd="click", name="PlayButton")
        for _ in range(600):
            if not ask(cmd="objects", name="FireButton")["objects"]:
                break
            ask(cmd="step", frames=10)
        ask(cmd="step", frames=70)  # the death is seen, then the panel slides in
        ask(cmd="click", name="VideoButton")
        ask(cmd="advance", seconds=1.5)
        ask(cmd="screenshot", path=os.path.join(out, "ad-video.png"))
        ask(cmd="quit")
    finally:
        if game.poll() is None:
            game.kill()
        xvfb.kill()


def play_shots(binary, out):
    xvfb, game, ask = start(binary, ["--scene", "Game"])

    def obj(name):
        return ask(cmd="objects", name=name)["objects"][0]

    def centre(rect):
        return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2

    try:
        ask(cmd="step", frames=300)  # the first wave walks in
        pad_x, pad_y = centre(obj("Pad")["screenRect"])
        shot = False
        for _ in range(12):
            if not ask(cmd="objects", name="FireButton")["objects"]:
                break
            player = obj("Player")["position"]
            enemies = ask(cmd="objects", tag="Enemy")["objects"]
            nearest = min(enemies, key=lambda e: math.dist(e["position"], player))
            dx = nearest["position"][0] - player[0]
            dz = nearest["position"][2] - player[2]
            length = math.hypot(dx, dz) or 1
            ask(cmd="pointer", phase="down", x=pad_x, y=pad_y)
            ask(cmd="pointer", phase="drag", x=pad_x + 60 * dx / length, y=pad_y + 60 * dz / length)
            ask(cmd="step", frames=8)
            ask(cmd="pointer", phase="up", x=pad_x, y=pad_y)
            if not ask(cmd="objects", name="FireButton")["objects"]:
                break  # caught while steering
            ask(cmd="click", name="FireButton")
            ask(cmd="step", frames=8)
            if not shot and int(obj("BulletText")["text"]) <= 9:
                ask(cmd="screenshot", path=os.path.join(out, "screenshot.png"))
                shot = True
        # Then let an enemy reach the player: the game-over panel slides in.
        for _ in range(600):
            if not ask(cmd="objects", name="FireButton")["objects"]:
                break
            ask(cmd="step", frames=10)
        ask(cmd="step", frames=70)  # the death is seen, then the panel slides in
        ask(cmd="screenshot", path=os.path.join(out, "game-over.png"))
        ask(cmd="quit")
    finally:
        if game.poll() is None:
            game.kill()
        xvfb.kill()


if __name__ == "__main__":
    main()
