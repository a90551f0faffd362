#!/usr/bin/env python3
"""The logic includes nothing but itself and the C++ standard library.

Every source and header of the logic is compiled on its own with -H, which makes the compiler print
each file it opens and how deep it is nested. Every file that a logic file opens must be another
logic file or a header of the C++ library's own include directory: an OS header, a Qt header or a
platform implementation fails, whatever its name and however it is reached. The search's read-ahead
(platform/common/readahead) is held to the same, with its own files besides, but is no part of the
logic library: a source of the logic that reaches one of its files fails too (a header that only
the platforms' finders include may).

usage: check_layering.py COMPILER SRC_DIR [FILE...]   (FILE relative to SRC_DIR: check only those)
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

LOGIC_DIRS = ("app", "ie", "netscape", "platform/common")
READ_AHEAD_DIR = "platform/common/readahead"


def logic_files(src):
    files = []
    for sub in LOGIC_DIRS:
        for root, _, names in os.walk(os.path.join(src, sub)):
            files += [os.path.join(root, n) for n in names if n.endswith((".h", ".cpp"))]
    platform = os.path.join(src, "platform")
    files += [os.path.join(platform, n) for n in os.listdir(platform)
              if n.endswith((".h", ".cpp"))]
    return sorted(os.path.realpath(f) for f in files)


def is_read_ahead(path, src):
    return os.path.relpath(path, src).startswith(READ_AHEAD_DIR + "/")


def is_logic(path, src):
    rel = os.path.relpath(path, src)
    if rel.startswith("..") or is_read_ahead(path, src):
        return False
    return os.path.dirname(rel) == "platform" or any(
        rel.startswith(d + "/") for d in LOGIC_DIRS)


def std_dir(compiler):
    out = subprocess.run([compiler, "-x", "c++", "-std=c++20", "-H", "-fsyntax-only", "-"],
                         input="#include <string>\n", capture_output=True, text=True).stderr
    first = out.splitlines()[0].split(" ", 1)[1]
    return os.path.dirname(os.path.realpath(first))


def opened(compiler, src, path):
    """(includer, included) pairs, from the compiler's nesting dots."""
    lang = ["-x", "c++"] if path.endswith(".h") else []
    run = subprocess.run(
        [compiler, "-std=c++20", "-H", "-fsyntax-only", "-I", src,
         "-DSCRUBWARDEN_WEB_PAGE=\"x\"", "-DSCRUBWARDEN_VERSION=\"x\""] + lang + [path],
        capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr
    stack = [path]
    pairs = []
    for line in run.stderr.splitlines():
        dots, _, name = line.partition(" ")
        if not dots or set(dots) != {"."} or not name:
            continue
        depth = len(dots)
        name = os.path.realpath(name)
        del stack[depth:]
        pairs.append((stack[depth - 1], name))
        stack.append(name)
    return pairs, ""


def main():
    compiler, src = sys.argv[1], os.path.realpath(sys.argv[2])
    std = std_dir(compiler)
    bad = []
    files = [os.path.join(src, f) for f in sys.argv[3:]] or logic_files(src)
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = pool.map(lambda f: (f, opened(compiler, src, f)), files)
        for f, (pairs, error) in results:
            if pairs is None:
                bad.append(f"{f}: does not compile on its own:\n{error}")
                continue
            source = f.endswith(".cpp")
            for includer, included in pairs:
                if is_read_ahead(includer, src):
                    if is_read_ahead(included, src):
                        continue
                elif not is_logic(includer, src):
                    continue
                elif is_read_ahead(included, src):
                    if source:
                        bad.append(f"{os.path.relpath(f, src)}, compiled into the logic, reaches "
                                   f"the read-ahead: {os.path.relpath(includer, src)} includes "
                                   f"{os.path.relpath(included, src)}")
                    continue
                if is_logic(included, src) or os.path.dirname(included) == std:
                    continue
                bad.append(f"{os.path.relpath(includer, src)} includes {included}")
    if bad:
        print("The logic (or the read-ahead) reaches outside itself and the C++ library:")
        print("\n".join(sorted(set(bad))))
        return 1
    print("layering clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
