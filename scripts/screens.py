#!/usr/bin/env python3
"""Makes the screenshot set: every screen and panel of the game, in Persian and in English, at
1024x768 (4:3), 1280x720 (16:9) and 2400x1080 (20:9), with the game's own screenshot command,
into OUT_DIR as NAME-LANGUAGE-WIDTHxHEIGHT.png. Runs the game in a window under Xvfb through the
automation driver, from an empty data folder each time. Shrinks the files with zopflipng when it
is installed (lossless).
Usage: screens.py PONDREL_BINARY OUT_DIR [WxH ...]"""

import os
import shutil
import subprocess
import sys

import windowed_driver

LANGUAGES = [("fa", 0), ("en", 1)]  # code, position in the language list
SIZES = ["1024x768", "1280x720", "2400x1080"]


def centre(ask, name):
    objects = ask(cmd="objects", name=name)["objects"]
    x, y, w, h = objects[0]["screenRect"]
    return x + w / 2, y + h / 2


def shoot_all(binary, out, language, position, size):
    xvfb, game, ask = windowed_driver.start(binary, size=size, seed=3)
    shots = []

    def shot(name):
        path = os.path.join(out, "%s-%s-%s.png" % (name, language, size))
        ask(cmd="screenshot", path=path)
        shots.append(path)

    try:
        ask(cmd="prefs", set="DefualtLanguage", int=position)
        ask(cmd="advance", seconds=3.7)
        shot("privacy")
        ask(cmd="click", name="PrivacyAcceptButton")
        ask(cmd="advance", seconds=1.5)
        shot("home")
        ask(cmd="click", name="ShopButton")
        ask(cmd="advance", seconds=0.7)
        shot("shop-coins")
        ask(cmd="click", name="BuyCoinItem0")
        ask(cmd="step", frames=3)
        shot("purchase-sheet")
        ask(cmd="click", name="PurchaseApproveButton")
        ask(cmd="advance", seconds=0.4)
        shot("shop-purchase-toast")
        ask(cmd="advance", seconds=3)
        ask(cmd="click", name="ShopTabVideos")
        ask(cmd="advance", seconds=0.7)
        shot("shop-videos")
        ask(cmd="click", name="ShopTabHearts")
        ask(cmd="advance", seconds=0.7)
        shot("shop-hearts")
        ask(cmd="click", name="HeartOfferItem0")
        ask(cmd="advance", seconds=0.7)
        shot("shop-result")
        ask(cmd="click", name="ResultCloseButton")
        ask(cmd="advance", seconds=0.7)
        ask(cmd="click", name="ShopCloseButton")
        ask(cmd="advance", seconds=0.7)
        ask(cmd="click", name="OtherAppsButton")
        ask(cmd="advance", seconds=0.7)
        shot("other-apps")
        ask(cmd="load", scene="SkinManager")
        ask(cmd="advance", seconds=1)
        shot("skins")
        ask(cmd="load", scene="Setting")
        ask(cmd="advance", seconds=0.5)
        shot("settings")
        ask(cmd="load", scene="Game")
        ask(cmd="advance", seconds=0.5)
        shot("play-start")
        x, y = centre(ask, "Pad")
        ask(cmd="pointer", phase="down", x=x, y=y)
        ask(cmd="pointer", phase="drag", x=x + 40, y=y + 60)
        ask(cmd="advance", seconds=2.2)
        ask(cmd="pointer", phase="up", x=x + 40, y=y + 60)
        shot("play")
        ask(cmd="click", name="PauseButton")
        ask(cmd="step", frames=2)
        shot("pause")
        ask(cmd="click", name="PauseResumeButton")
        # The player stands still until the first wave ends the game.
        for _ in range(160):
            if not ask(cmd="objects", name="FireButton")["objects"]:
                break
            ask(cmd="advance", seconds=0.5)
        ask(cmd="advance", seconds=1.5)
        shot("game-over")
        # A fresh game walked to the east wall: the land goes on beyond it.
        ask(cmd="load", scene="Game")
        ask(cmd="key", key="D", phase="down")
        ask(cmd="advance", seconds=7)
        shot("play-edge")
        ask(cmd="step", frames=2)
        ask(cmd="quit")
        game.wait(timeout=60)
    finally:
        if game.poll() is None:
            game.kill()
        xvfb.kill()
    return shots


def shrink(paths):
    if not shutil.which("zopflipng"):
        return
    for path in paths:
        subprocess.run(["zopflipng", "-q", "-y", "--lossy_transparent", path, path],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def main():
    binary, out = sys.argv[1], os.path.abspath(sys.argv[2])
    sizes = sys.argv[3:] or SIZES
    os.makedirs(out, exist_ok=True)
    for language, position in LANGUAGES:
        for size in sizes:
            shrink(shoot_all(binary, out, language, position, size))


if __name__ == "__main__":
    main()
