#!/usr/bin/env python3
"""Runs clang-tidy (the checks in .clang-tidy) over the project's own sources: every file of
engine/, game/, app/ and tools/ in a build's compile_commands.json, in parallel. Prints the
findings and exits 1 when there are any.

    scripts/tidy.py [BUILD_DIR] [-j N]        (default: build/debug, N = the processor count)

A file found clean is remembered by a digest of its preprocessed text, its compile command,
the clang-tidy version and .clang-tidy, in $PONDREL_TIDY_CACHE (default
~/.cache/pondrel-tidy), so a later run, in this clone or another, checks again only what
changed; preprocessing costs about a twentieth of an analysis. Delete that folder to check
everything again.

The digests of the files found clean at the last `--record` run are also kept in the
repository (scripts/tidy_clean.txt), so that a fresh clone (the CI machine's) analyses only
the files whose preprocessed text changed since then. A digest covers everything the analysis
reads, so a remembered file would give the same result again; a stale list only costs time.

    scripts/tidy.py build/asan --record       (after a clean run, rewrites tidy_clean.txt; the
                                              test command analyses the asan build)"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OWN = re.compile(r"^(engine|game|app|tools)/")
RECORDED = ROOT / "scripts" / "tidy_clean.txt"


def tool(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    sys.exit("tidy: none of %s is installed (scripts/setup.sh installs clang-tidy)" % ", ".join(names))


def without_pch(entry):
    """The entry as an argument list, without a precompiled header (GCC's, which clang cannot
    read): the header is then read as text, as the compiler would without it."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    kept = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
            continue
        if a == "-Winvalid-pch":
            continue
        kept.append(a)
    return {"directory": entry["directory"], "file": entry["file"], "arguments": kept}


def own_entries(build):
    """One compile command per own source file: a file built for several targets (a test
    program compiling an app source, say) is checked as its library builds it."""
    database = build / "compile_commands.json"
    if not database.is_file():
        sys.exit("tidy: no %s (configure the build first: cmake --preset debug)" % database)
    entries = {}
    for entry in json.loads(database.read_text()):
        source = Path(entry["directory"], entry["file"]).resolve()
        try:
            rel = source.relative_to(ROOT).as_posix()
        except ValueError:
            continue
        if not OWN.match(rel) or source.suffix not in (".c", ".cc", ".cpp"):
            continue
        uses_pch = "cmake_pch" in (entry.get("command") or " ".join(entry.get("arguments", [])))
        if rel not in entries or (entries[rel][1] and not uses_pch):
            entries[rel] = (dict(without_pch(entry), file=str(source)), uses_pch)
    return {rel: entry for rel, (entry, _) in entries.items()}


def write_database(entries, build):
    """The chosen commands as the database clang-tidy reads (it would run every command it
    finds for a file)."""
    folder = build / "tidy"
    folder.mkdir(exist_ok=True)
    (folder / "compile_commands.json").write_text(json.dumps(list(entries.values()), indent=1))
    return folder


def preprocess_command(entry):
    """The entry's compile command changed to print the preprocessed text instead."""
    args = entry["arguments"]
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a in ("-c",) or a.startswith("-M"):
            continue
        out.append(a)
    return out + ["-E", "-P", "-o", "-"]


def check(rel, entry, build, database, tidy, salt, cache, recorded):
    command = preprocess_command(entry)
    pre = subprocess.run(command, cwd=entry["directory"], capture_output=True)
    key = None
    if pre.returncode == 0:
        # Paths of the clone and the build are left out, so that another clone of the same
        # code finds what this one found clean.
        def local(text):
            return text.replace(bytes(build), b"<build>").replace(bytes(ROOT), b"<root>")
        digest = hashlib.sha256(salt)
        digest.update(local(" ".join(command).encode()))
        digest.update(local(pre.stdout))
        name = digest.hexdigest()
        key = cache / name
        if key.exists() or name in recorded:
            return rel, True, "", True, name
    run = subprocess.run(
        [tidy, "-p", str(database), "--quiet", "--extra-arg=-Wno-unknown-warning-option", rel],
        cwd=ROOT, capture_output=True, text=True)
    findings = "\n".join(
        line for line in (run.stdout + run.stderr).splitlines()
        if not re.match(r"^\d+ (warnings?|errors?)( and \d+ errors?)? generated\.?$", line)
        and not line.startswith("Suppressed ") and "Use -header-filter" not in line
        and "-system-headers to display" not in line).strip()
    clean = run.returncode == 0 and not findings
    if clean and key is not None:
        key.touch()
    return rel, clean, findings, False, key.name if clean and key is not None else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=str(ROOT / "build" / "debug"))
    parser.add_argument("-j", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--record", action="store_true",
                        help="after a run without findings, write the clean files' digests "
                             "to scripts/tidy_clean.txt")
    options = parser.parse_args()
    build = Path(options.build).resolve()
    tidy = tool("clang-tidy-14", "clang-tidy")
    version = subprocess.run([tidy, "--version"], capture_output=True, text=True).stdout
    salt = (version + (ROOT / ".clang-tidy").read_text()).encode()
    cache = Path(os.environ.get("PONDREL_TIDY_CACHE",
                                Path.home() / ".cache" / "pondrel-tidy"))
    cache.mkdir(parents=True, exist_ok=True)

    recorded = set()
    if RECORDED.is_file():
        recorded = {line.strip() for line in RECORDED.read_text().splitlines()
                    if line.strip() and not line.startswith("#")}

    entries = own_entries(build)
    database = write_database(entries, build)
    failed = []
    remembered = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.j)) as pool:
        jobs = [pool.submit(check, rel, entry, build, database, tidy, salt, cache, recorded)
                for rel, entry in sorted(entries.items())]
        clean_digests = []
        for job in concurrent.futures.as_completed(jobs):
            rel, clean, findings, cached, name = job.result()
            remembered += cached
            if clean and name:
                clean_digests.append(name)
            if not clean:
                failed.append(rel)
                print(findings or "%s: clang-tidy failed" % rel, flush=True)
    print("tidy: %d files, %d remembered clean, %d with findings" %
          (len(entries), remembered, len(failed)))
    if options.record:
        if failed:
            print("tidy: nothing recorded while there are findings")
        else:
            RECORDED.write_text(
                "# Digests of the files clang-tidy found clean (scripts/tidy.py --record)\n" +
                "".join(name + "\n" for name in sorted(clean_digests)))
            print("tidy: %d digests recorded in %s" % (len(clean_digests), RECORDED.relative_to(ROOT)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
