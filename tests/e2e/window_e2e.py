#!/usr/bin/env python3
"""Plays the real game in a window under Xvfb: real X pointer events on the joystick and the fire
button, real X key events (D steers, Space fires, Escape pauses and resumes), then a screenshot that
is checked for a drawn frame, a drawn HUD and the player in view. Also starts the window with
faulty build settings, which a windowed start checks while the window opens, records a game
in the window and plays it back headless and in the window, and runs the play loop on a still
screen, which leaves its unchanged frames out and keeps to 60 passes a second."""

import gzip
import json
import re
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def fail(message):
    print("window_e2e: FAIL: " + message)
    sys.exit(1)


def read_png(path):
    """Decodes an 8-bit RGB or RGBA non-interlaced PNG into (width, height, rows of pixels)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("screenshot is not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or interlace != 0 or color not in (2, 6):
                fail("unexpected PNG format")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


class Game:
    def __init__(self, binary, data_dir, env):
        self.proc = subprocess.Popen(
            [binary, "--automation", "--scene", "Game", "--seed", "5", "--size", "1280x720",
             "--data-dir", data_dir],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(data_dir + ".log", "w"),
            env=env, text=True)

    def ask(self, **request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            fail("the game ended unexpectedly (see the .log file)")
        answer = json.loads(line)
        if not answer.get("ok"):
            fail("request %s refused: %s" % (request, answer.get("error")))
        return answer

    def obj(self, name):
        found = self.ask(cmd="objects", name=name)["objects"]
        if not found:
            fail("no object named " + name)
        return found[0]

    def step_until(self, predicate, what, frames=120):
        for _ in range(frames):
            if predicate():
                return
            self.ask(cmd="step", frames=1)
        fail("never saw: " + what)


def check_gles_context(log_file):
    """The window got an OpenGL ES 3 context, as a phone gives, and the shaders were built for it."""
    with open(log_file) as f:
        log = f.read()
    if not re.search(r"window: OpenGL ES 3\.\d", log):
        fail("the window did not get an OpenGL ES 3 context: %r" %
             [l for l in log.splitlines() if "window:" in l])
    if "renderer: shaders in GLSL ES 3.00" not in log:
        fail("the shaders were not built as GLSL ES 3.00")


def check_same_picture_after(binary, work, env):
    """A paused game looks the same after a lost GL context (every GPU object made again) and
    after low memory (text layouts dropped and made again)."""
    game = Game(binary, os.path.join(work, "context-data"), env)
    try:
        game.ask(cmd="step", frames=3)
        # A first touch starts the game (and ends the start hint's pulse), then back pauses it.
        x, y, w, h = game.obj("Pad")["screenRect"]
        for phase in ("down", "up"):
            game.ask(cmd="pointer", phase=phase, x=x + w / 2, y=y + h / 2)
        game.ask(cmd="step", frames=60)
        game.ask(cmd="key", key="Escape", phase="press")
        game.ask(cmd="step", frames=60)
        shots = {}
        for name, event in (("before", None), ("contextLost", "contextLost"),
                            ("lowMemory", "lowMemory")):
            if event:
                game.ask(cmd="lifecycle", event=event)
            shots[name] = os.path.join(work, "paused-%s.png" % name)
            game.ask(cmd="screenshot", path=shots[name])
        log = game.ask(cmd="log")["lines"]
        game.ask(cmd="quit")
        game.proc.wait(timeout=30)
    finally:
        if game.proc.poll() is None:
            game.proc.kill()
    if not any("GPU objects made again" in line for line in log):
        fail("the renderer did not make its objects again after the context loss")
    dropped = [l for l in log if "low memory: dropped" in l]
    if not dropped or re.search(r"and 0 glyphs", dropped[0]):
        fail("low memory did not drop the glyph atlas: %r" % dropped)
    _, _, before = read_png(shots["before"])
    for name in ("contextLost", "lowMemory"):
        _, _, after = read_png(shots[name])
        differ = sum(1 for ra, rb in zip(before, after) for a, b in zip(ra, rb) if a != b)
        if differ:
            fail("the paused game's picture changed after %s (%d pixels differ)" % (name, differ))


def check_faulty_starts(binary, work, env):
    """A wrong cipher salt stops a windowed start with status 1 naming the field, before any frame;
    with an unusable data folder as well, the data folder is reported first."""
    assets = os.path.join(work, "wrong-salt-assets")
    shutil.copytree(os.path.join(os.path.dirname(binary), "..", "assets"), assets)
    settings_file = os.path.join(assets, "settings.json")
    with open(settings_file) as f:
        settings = json.load(f)
    settings["cipherSalt"] = "0807060504030201"
    with open(settings_file, "w") as f:
        json.dump(settings, f)
    blocker = os.path.join(work, "blocker")
    open(blocker, "w").close()
    cases = [(os.path.join(work, "salt-data"), "cipherSalt"),
             (os.path.join(blocker, "data"), "data directory")]
    for data_dir, named in cases:
        shot = os.path.join(work, "never.png")
        run = subprocess.run([binary, "--data-dir", data_dir, "--screenshot", shot, "--frames", "1"],
                             env=dict(env, PONDREL_ASSETS=assets), capture_output=True, text=True,
                             timeout=120)
        if run.returncode != 1 or named not in run.stderr or os.path.exists(shot):
            fail("a windowed start with %s at fault: status %d, stderr %r" %
                 (named, run.returncode, run.stderr))
        if named == "data directory" and "cipherSalt" in run.stderr:
            fail("the data folder's fault should be the one reported: %r" % run.stderr)


def check_still_screen(binary, work, env):
    """The play loop on its own (no driver): after the splash the privacy dialog holds still,
    so its frames are left out undrawn, and passes keep to the display's rate (60 Hz here, where
    Xvfb gives no vsync) instead of running as fast as they can."""
    seconds = 8
    game = subprocess.Popen([binary, "--data-dir", os.path.join(work, "still-data")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        game.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        game.terminate()  # a quit, as closing the window is
    err = game.communicate(timeout=30)[1]
    found = re.search(r"window: (\d+) frames drawn, (\d+) left out unchanged", err)
    if not found:
        fail("no frame count when the window closed: %r" % err[-500:])
    drawn, left_out = int(found.group(1)), int(found.group(2))
    if left_out < 60:
        fail("a still screen was drawn again and again (%d drawn, %d left out)" % (drawn, left_out))
    if drawn + left_out > 66 * seconds:
        fail("%d passes in %d s: not paced to 60 Hz" % (drawn + left_out, seconds))


def check_window_replay(binary, work, env):
    """A game played in the window with --record (real X pointer and key events, the window's own
    frame steps) plays back the same, headless and in the window (with its pause and speed keys)."""
    replay = os.path.join(work, "window.replay")
    game = subprocess.Popen([binary, "--record", replay, "--seed", "7", "--scene", "Game",
                             "--data-dir", os.path.join(work, "replay-data")], env=env,
                            stderr=open(os.path.join(work, "record.log"), "w"))
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Pondrel"], env=env,
                                capture_output=True, text=True, timeout=30).stdout.split()[0]

        def xdo(*args):
            subprocess.run(["xdotool"] + list(args), env=env, check=True, timeout=30)

        time.sleep(1)
        # The joystick's rest place (230, 210 from the bottom left), then a drag and the D key.
        xdo("mousemove", "--window", window, "230", "510", "mousedown", "1")
        time.sleep(0.3)
        xdo("mousemove", "--window", window, "320", "480")
        time.sleep(1)
        xdo("mouseup", "1")
        xdo("windowfocus", "--sync", window)
        xdo("keydown", "--window", window, "d")
        time.sleep(0.5)
        xdo("keyup", "--window", window, "d")
        time.sleep(0.5)
        game.terminate()  # SDL turns the signal into a quit: the replay gets its end line
        if game.wait(timeout=30) != 0:
            fail("the recorded window game ended with status %d" % game.returncode)
    finally:
        if game.poll() is None:
            game.kill()
    with gzip.open(replay, "rt") as f:
        lines = [json.loads(line) for line in f]
    header, end = lines[0], lines[-1]
    if header.get("mode") != "window" or header.get("fixedStep") is not False:
        fail("window replay header: %r" % header)
    kinds = {k for line in lines[1:-1] for k in line if k != "f"}
    for kind in ("ptr", "key", "steps", "state", "load"):
        if kind not in kinds:
            fail("the window replay holds no %r line (it has %s)" % (kind, sorted(kinds)))
    frames = end["end"]["frames"]

    headless = subprocess.run([binary, "--headless", "--replay", replay], env=env,
                              capture_output=True, text=True, timeout=120)
    result = json.loads(headless.stdout)
    if headless.returncode != 0 or result["result"] != "matched" or result["frames"] != frames:
        fail("headless playback of the window game: %d %r" % (headless.returncode, result))

    # In the window: pause, resume, then four times as fast; it ends on its own when played.
    watch = subprocess.Popen([binary, "--replay", replay], env=env, stdout=subprocess.PIPE,
                             stderr=open(os.path.join(work, "replay.log"), "w"), text=True)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Pondrel"], env=env,
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        for key in ("space", "space", "4"):
            subprocess.run(["xdotool", "key", "--window", window, key], env=env, timeout=30)
            time.sleep(0.2)
        out, _ = watch.communicate(timeout=120)
    finally:
        if watch.poll() is None:
            watch.kill()
    result = json.loads(out)
    if watch.returncode != 0 or result["result"] != "matched" or result["frames"] != frames:
        fail("window playback: %d %r" % (watch.returncode, result))
    if result["score"] != end["end"]["score"]:
        fail("window playback score %r, recorded %r" % (result["score"], end["end"]["score"]))

    # Without --record the window game keeps its own replay in the data folder, which
    # --prefs-dump names and which plays back.
    data = os.path.join(work, "kept-data")
    game = subprocess.Popen([binary, "--seed", "9", "--scene", "Game", "--data-dir", data],
                            env=env, stderr=open(os.path.join(work, "kept.log"), "w"))
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Pondrel"], env=env,
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        time.sleep(0.5)
        subprocess.run(["xdotool", "mousemove", "--window", window, "230", "510", "click", "1"],
                       env=env, check=True, timeout=30)
        time.sleep(1.5)
        game.terminate()
        game.wait(timeout=30)
    finally:
        if game.poll() is None:
            game.kill()
    dump = subprocess.run([binary, "--prefs-dump", "--data-dir", data], env=env,
                          capture_output=True, text=True, timeout=60)
    kept = [line.split("replay kept: ")[1].split(" (")[0] for line in dump.stderr.splitlines()
            if "replay kept: " in line]
    if dump.returncode != 0 or len(kept) != 1 or not kept[0].endswith("-9.replay"):
        fail("--prefs-dump should name the one kept replay: %r" % dump.stderr)
    headless = subprocess.run([binary, "--headless", "--replay", kept[0]], env=env,
                              capture_output=True, text=True, timeout=120)
    if headless.returncode != 0 or json.loads(headless.stdout)["result"] != "matched":
        fail("the kept replay does not play back: %r %r" % (headless.stdout, headless.stderr))


def main():
    binary, parent = sys.argv[1], sys.argv[2]
    # A folder of this run's own, so that two runs at once share no file; kept when it fails.
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix="run-", dir=parent)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x720x24", "-nolisten",
                             "tcp"], stdout=subprocess.PIPE, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    game = None
    try:
        game = Game(binary, os.path.join(work, "data"), env)
        game.ask(cmd="step", frames=3)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "Pondrel"], env=env,
                                capture_output=True, text=True, timeout=30).stdout.split()[0]

        def xdo(*args):
            subprocess.run(["xdotool"] + list(args), env=env, check=True, timeout=30)

        def top_left(rect):  # screenRect is bottom-left origin; X is top-left
            x, y, w, h = rect
            return int(x + w / 2), int(720 - (y + h / 2))

        pad_x, pad_y = top_left(game.obj("Pad")["screenRect"])
        start = game.obj("Player")["position"]

        # Press on the joystick, drag right, hold, release: the score starts and the player walks.
        xdo("mousemove", "--window", window, str(pad_x), str(pad_y), "mousedown", "1")
        game.step_until(lambda: game.obj("ScoreText").get("text") == "Score : 1",
                        "the score start at the first press")
        xdo("mousemove", "--window", window, str(pad_x + 90), str(pad_y))
        game.step_until(lambda: game.obj("Player")["position"][0] > start[0] + 0.5,
                        "the player walk towards +X")
        xdo("mouseup", "1")
        game.ask(cmd="step", frames=3)

        # Tap the fire button: one bullet leaves, the count drops.
        bullets = int(game.obj("BulletText")["text"])
        fire_x, fire_y = top_left(game.obj("FireButton")["screenRect"])
        xdo("mousemove", "--window", window, str(fire_x), str(fire_y), "click", "1")
        game.step_until(lambda: int(game.obj("BulletText")["text"]) == bullets - 1,
                        "the bullet count drop after a tap on the fire button")

        # The same with keys: D walks the player right, Space fires, Escape pauses and resumes.
        xdo("windowfocus", "--sync", window)
        moved_from = game.obj("Player")["position"]
        xdo("keydown", "--window", window, "d")
        game.step_until(lambda: game.obj("Player")["position"][0] > moved_from[0] + 0.5,
                        "the player walk towards +X while D is held")
        xdo("keyup", "--window", window, "d")
        game.ask(cmd="step", frames=3)
        held_at = game.obj("Player")["position"]
        game.ask(cmd="step", frames=10)
        if game.obj("Player")["position"] != held_at:
            fail("the player kept walking after D was let go")
        bullets = int(game.obj("BulletText")["text"])
        xdo("key", "--window", window, "space")
        game.step_until(lambda: int(game.obj("BulletText")["text"]) == bullets - 1,
                        "the bullet count drop after Space")
        xdo("key", "--window", window, "Escape")
        game.step_until(lambda: game.ask(cmd="objects", name="PauseOverlay")["objects"],
                        "the pause overlay after Escape")
        paused_score = game.obj("ScoreText")["text"]
        game.ask(cmd="step", frames=90)
        if game.obj("ScoreText")["text"] != paused_score:
            fail("the score went on while paused")
        xdo("key", "--window", window, "Escape")
        game.step_until(lambda: not game.ask(cmd="objects", name="PauseOverlay")["objects"],
                        "the pause overlay gone after a second Escape")

        shot = os.path.join(work, "frame.png")
        game.ask(cmd="screenshot", path=shot)
        score_rect = game.obj("ScoreText")["screenRect"]
        game.ask(cmd="quit")
        game.proc.wait(timeout=30)
        check_gles_context(os.path.join(work, "data") + ".log")
        check_same_picture_after(binary, work, env)
        check_faulty_starts(binary, work, env)
        check_window_replay(binary, work, env)
        check_still_screen(binary, work, env)
    finally:
        if game and game.proc.poll() is None:
            game.proc.kill()
        xvfb.kill()

    width, height, rows = read_png(shot)
    if (width, height) != (1280, 720):
        fail("screenshot is %dx%d" % (width, height))
    counts = {}
    for row in rows[::4]:
        for p in row[::4]:
            counts[p] = counts.get(p, 0) + 1
    total = sum(counts.values())
    if len(counts) < 50 or max(counts.values()) > 0.9 * total:
        fail("the frame looks blank (%d colours)" % len(counts))

    # The score label: bright glyph pixels inside its rectangle.
    x, y, w, h = [int(v) for v in score_rect]
    label = [rows[720 - yy - 1][xx] for yy in range(y, y + h) for xx in range(x, x + w)]
    bright = sum(1 for p in label if min(p) > 200)
    if bright < 30:
        fail("the HUD's score label is not drawn (%d bright pixels)" % bright)

    # The player just above the centre of the view: blue and cyan pixels (its skin and the disc
    # under it), which the sand floor never has.
    centre = [rows[yy][xx] for yy in range(220, 380) for xx in range(560, 720)]
    unlike_floor = sum(1 for (r, g, b) in centre if b > r + 20)
    if unlike_floor < 40:
        fail("no player near the centre (%d player-coloured pixels)" % unlike_floor)
    shutil.rmtree(work, ignore_errors=True)
    print("window_e2e: 1 passed, 0 failed")


if __name__ == "__main__":
    main()
