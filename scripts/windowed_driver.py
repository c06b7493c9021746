"""Starts the game in a window under its own Xvfb with the automation driver, for the scripts
that make the README's and docs' screenshots."""

import json
import os
import subprocess
import tempfile


def start(binary, extra=(), size="1280x720", seed=11):
    """Xvfb and the game under it, on a fresh data folder; returns both and a request function
    that stops the script on a refused request."""
    data = tempfile.mkdtemp(prefix="pondrel-shot-")
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", size + "x24"],
                            stdout=subprocess.PIPE, text=True)
    env = dict(os.environ, DISPLAY=":" + xvfb.stdout.readline().strip(), SDL_AUDIODRIVER="dummy")
    game = subprocess.Popen([binary, "--automation", "--seed", str(seed), "--size", size,
                             "--data-dir", data] + list(extra),
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, env=env, text=True)

    def ask(**req):
        game.stdin.write(json.dumps(req) + "\n")
        game.stdin.flush()
        answer = json.loads(game.stdout.readline())
        if not answer.get("ok"):
            raise SystemExit("refused: %s: %s" % (req, answer.get("error")))
        return answer

    return xvfb, game, ask
