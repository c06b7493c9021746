#!/usr/bin/env python3
"""Makes the README's ad screenshots with the game's own screenshot command: the home screen
with the simulated network's banner and its rewarded video on screen (the play scene's are
made by game_feel_screenshots.py). Runs the game in a window under Xvfb through
the automation driver. Usage: readme_screenshot.py PONDREL_BINARY OUT_DIR"""

import os
import sys

import windowed_driver


def main():
    binary, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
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


if __name__ == "__main__":
    main()
