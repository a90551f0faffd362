#!/usr/bin/env python3
"""The portable zip: the program, the GPL that goes with it and a readme, at its top, the texts
with Windows' line ends (Notepad before Windows 10 shows a file of bare LFs as one line).

usage: check_zip.py ZIP VERSION"""
import sys
import zipfile


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    path, version = sys.argv[1], sys.argv[2]
    failures = []
    with zipfile.ZipFile(path) as z:
        names = sorted(z.namelist())
        if names != ["LICENSE.txt", "README.txt", "scrubwarden.exe"]:
            failures.append(f"the zip holds {names}")
        texts = {n: z.read(n) for n in ("LICENSE.txt", "README.txt") if n in names}
    for name, text in texts.items():
        if text.count(b"\n") != text.count(b"\r\n"):
            failures.append(f"{name}: lines not all ended by CR LF")
    if b"GNU GENERAL PUBLIC LICENSE\r\n" not in texts.get("LICENSE.txt", b""):
        failures.append("LICENSE.txt is not the GPL")
    readme = texts.get("README.txt", b"")
    for wanted in (f"Scrubwarden {version}", "LICENSE.txt", "GNU General Public License"):
        if wanted.encode() not in readme:
            failures.append(f"README.txt does not say {wanted!r}")
    for failure in failures:
        print(f"{path}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
