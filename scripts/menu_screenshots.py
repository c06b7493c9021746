#!/usr/bin/env python3
"""Makes the screenshots of the home screen, the privacy dialog, the shop's three tabs and the
store's purchase sheet with the game's own screenshot command, at one window size. Runs the game
in a window under Xvfb through the automation driver, from an empty data folder.
Usage: menu_screenshots.py PONDREL_BINARY OUT_DIR WIDTHxHEIGHT"""

import os
import sys

import windowed_driver


def main():
    binary, out, size = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    os.makedirs(out, exist_ok=True)
    xvfb, game, ask = windowed_driver.start(binary, size=size, seed=3)

    def shot(name):
        ask(cmd="screenshot", path=os.path.join(out, "%s-%s.png" % (name, size)))

    try:
        ask(cmd="advance", seconds=3.7)
        shot("privacy-dialog")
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
        ask(cmd="step", frames=3)
        ask(cmd="click", name="ShopTabVideos")
        ask(cmd="advance", seconds=0.7)
        shot("shop-videos")
        ask(cmd="click", name="ShopTabHearts")
        ask(cmd="advance", seconds=0.7)
        shot("shop-hearts")
        ask(cmd="step", frames=2)
        ask(cmd="quit")
        game.wait(timeout=30)
    finally:
        if game.poll() is None:
            game.kill()
        xvfb.kill()


if __name__ == "__main__":
    main()
