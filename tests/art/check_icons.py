#!/usr/bin/env python3
"""Checks the hand-written menu icons: each expected file exists, is well-formed SVG 1.1 on a
64 x 64 view box, uses only plain SVG 1.1 elements, refers to nothing outside itself and has
colours that parse."""

import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

SVG_NS = "{http://www.w3.org/2000/svg}"
EXPECTED = [
    "coin", "heart", "play", "skins", "settings", "shop", "share", "exit", "video", "sound",
    "sound_off", "language", "back", "star", "close",
]
ALLOWED = {
    "svg", "g", "defs", "title", "desc", "path", "rect", "circle", "ellipse", "line", "polyline",
    "polygon", "linearGradient", "radialGradient", "stop", "use", "clipPath",
}
COLOR_ATTRS = ("fill", "stroke", "stop-color")
COLOR = re.compile(r"^(none|#[0-9a-fA-F]{3}|#[0-9a-fA-F]{6}|url\(#[\w-]+\)|currentColor)$")
NUMBER_LIST = re.compile(r"^[\d\s.,eE+-]+$")


def problems_of(path: Path):
    problems = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"not well-formed XML: {e}"]
    if root.tag != SVG_NS + "svg":
        problems.append(f"root element is {root.tag}, not an SVG element")
    if root.get("version") != "1.1":
        problems.append("version is not 1.1")
    if root.get("viewBox") != "0 0 64 64":
        problems.append(f"viewBox is {root.get('viewBox')!r}")
    for attr in ("width", "height"):
        if root.get(attr) != "64":
            problems.append(f"{attr} is {root.get(attr)!r}")
    ids = {el.get("id") for el in root.iter() if el.get("id")}
    shapes = 0
    for el in root.iter():
        if not el.tag.startswith(SVG_NS):
            problems.append(f"element {el.tag} is outside the SVG namespace")
            continue
        name = el.tag[len(SVG_NS):]
        if name not in ALLOWED:
            problems.append(f"element <{name}> is not in the plain SVG 1.1 set used here")
        if name in ("path", "rect", "circle", "ellipse", "line", "polyline", "polygon"):
            shapes += 1
        for attr, value in el.attrib.items():
            if attr.endswith("href"):
                if not value.startswith("#") or value[1:] not in ids:
                    problems.append(f"<{name}> refers to {value!r}, not an id of this file")
            if attr in COLOR_ATTRS and not COLOR.match(value.strip()):
                problems.append(f"<{name}> {attr}={value!r} is not a colour")
            if attr == "fill" and value.startswith("url(#") and value[5:-1] not in ids:
                problems.append(f"<{name}> fill refers to missing {value}")
            if attr == "points" and not NUMBER_LIST.match(value):
                problems.append(f"<{name}> points {value!r} are not numbers")
        if name == "path" and not el.get("d", "").strip():
            problems.append("<path> without d")
    if shapes == 0:
        problems.append("draws nothing")
    return problems


def main() -> int:
    folder = Path(sys.argv[1])
    failed = False
    for name in EXPECTED:
        path = folder / f"{name}.svg"
        found = [f"missing file {path}"] if not path.exists() else problems_of(path)
        for p in found:
            print(f"{path.name}: {p}")
            failed = True
    extra = sorted(p.name for p in folder.glob("*.svg") if p.stem not in EXPECTED)
    for name in extra:
        for p in problems_of(folder / name):
            print(f"{name}: {p}")
            failed = True
    print("icons:", "FAILED" if failed else f"{len(EXPECTED)} checked, all sound")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
