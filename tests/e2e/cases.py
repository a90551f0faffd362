"""One table of awkward trees for both programs' end-to-end runs: the Linux program (test_cases.py)
and the installed Windows program under Wine (tests/win32_view/e2e_win_cases.py). Each case builds
a chosen folder and an outside folder beside it, names the button pressed, and says for each
program the message it must show and what must change below the chosen folder; the outside folder
must not change at all. A case that cannot exist on Windows says why instead of an outcome.

Under Wine (8) a symbolic link of the host system is opened as what it leads to and no call of
Windows removes the link without removing its target, so the Windows program leaves such a link,
does the rest of the step and names the link in run-time error 70; the Linux program deletes links
as links. Wine lists no dangling link at all, so the Windows program does not see one.

A folder that is a mount point of the host system (another disk, a tmpfs), or the root of a drive
letter of the Wine prefix, is a folder like any other to both programs. Cases that mount need root
and are skipped without it; each removes its mounts in `cleanup`."""

import os
import shutil
import stat
import subprocess
import unittest
from dataclasses import dataclass, field

import disks
import fixtures

# Buttons by their captions (the e2e suites' own spellings add the "&&" of Win32 where needed).
NS_HISTORY = "Kill Netscape History"
NS_COOKIES = "Kill Netscape Cookies"
NS_CACHE = "Kill Netscape Cache"
NS_ALL = "Kill History, Cookies, & Cache!"
IE_HISTORY = "Kill Internet Explorer v3.x+ History"
IE_COOKIES = "Kill Internet Explorer Cookies"
IE_CACHE = "Kill Internet Explorer Cache"
NETSCAPE_STEPS = (NS_HISTORY, NS_COOKIES, NS_CACHE, NS_ALL)

OLD_PREFS, NEW_PREFS = fixtures.PREFS[1]
OUTSIDE_PREFS = b'user_pref("outside", 1);\r\n'


def summary(what, profiles=1):
    return ("Successful!",
            f"Successful!   {profiles} profile(s) protected with Scrubwarden.  {what}  ")


CACHE_KILLED = summary("The cache was killed.")
COOKIES_KILLED = summary("The cookies were killed.")
HISTORY_KILLED = summary("The URL history was killed.")
NS_ALL_DONE = ("Successful!",
               "Successful!  Scrubwarden has removed your Netscape cache, cookies, and history!")
IE_COOKIES_KILLED = ("Successful!", "Successful!  IE cookies killed.")
IE_CACHE_KILLED = ("Successful!", "Successful!  IE cache killed.")
KEY_DELETED = ("Successful!",
               "Successful!  Please restart Internet Explorer.  The history will be killed.")
KEY_REFUSED = ("Error", "Could not delete key.  (The history may have already been killed)")


def run_time_error(number, text, rel):
    """The message of a run-time error naming the entry `rel` below the chosen folder; the
    program ends after it. The path is filled in by each suite in its own spelling."""
    return ("Scrubwarden", f"Run-time error '{number}':\n\n{text}: {{{rel}}}")


@dataclass
class Outcome:
    message: tuple  # (title, text); "{rel}" in the text stands for that entry's full path
    removed: list = field(default_factory=list)  # entries gone afterwards
    changed: dict = field(default_factory=dict)  # entry -> its bytes afterwards (new or changed)

    @property
    def ends(self):
        return self.message[1].startswith("Run-time error")

    def expected(self, before):
        after = {k: v for k, v in before.items() if k not in self.removed}
        after.update(self.changed)
        return after


@dataclass
class Case:
    name: str
    button: str
    build: object  # build(root, outside, link): link(target, path) makes a link
    linux: Outcome
    windows: object  # an Outcome, or why the case cannot exist on Windows (a str)
    cleanup: object = None  # cleanup(root): undoes what build did outside the tree (mounts)
    drives: dict = field(default_factory=dict)  # drive letter of the prefix ("y:") -> rel below root
    needs: tuple = ()  # what of disks.LINKS, FIFOS, ... the tree needs of its file system
    # On a read-only medium: (the Linux program's Outcome, the Windows program's or None); None:
    # the case is not run there.
    read_only: tuple = None

    @property
    def layout(self):
        """A tree laid out as an old machine's disk: the cases that also run read-only."""
        return self.read_only is not None


# --- trees ---------------------------------------------------------------------------------------

def outside_tree(outside):
    fixtures.write(os.path.join(outside, "precious.txt"), b"precious\n")
    fixtures.write(os.path.join(outside, "prefs.js"), OUTSIDE_PREFS)
    fixtures.write(os.path.join(outside, "dir", "inside.txt"), b"inside\n")
    os.makedirs(os.path.join(outside, "empty"), exist_ok=True)


def profile(root, rel="p"):
    p = os.path.join(root, rel)
    fixtures.write(os.path.join(p, "prefs.js"), OLD_PREFS)
    fixtures.write(os.path.join(p, "cookies.txt"), b"# Netscape HTTP Cookie File\r\n")
    fixtures.write(os.path.join(p, "Cache", "a.dat"), b"a")
    fixtures.write(os.path.join(p, "Cache", "sub", "kept.dat"), b"kept")


def temporary_files(root):
    tif = os.path.join(root, fixtures.TIF)
    fixtures.write(os.path.join(tif, "Cookie_a@a.example.txt"), b"cookie\n")
    fixtures.write(os.path.join(tif, "index.dat"), b"index\n")


def with_profile(*links, extra=None):
    """A profile p and the outside tree, with links (rel, target: absolute below outside
    when it starts with "outside/", else as given)."""

    def build(root, outside, link):
        outside_tree(outside)
        profile(root)
        for rel, target in links:
            if target.startswith("outside/"):
                target = os.path.join(outside, target[len("outside/"):])
            link(target, os.path.join(root, rel))
        if extra:
            extra(root)

    return build


def with_temporary_files(*links):
    def build(root, outside, link):
        outside_tree(outside)
        temporary_files(root)
        for rel, target in links:
            link(os.path.join(outside, target), os.path.join(root, rel))

    return build


def odd_folder_name(root, outside, link):
    outside_tree(outside)
    profile(root, "pro*fi?le")


def fifo_in_cache(root):
    os.mkfifo(os.path.join(root, "p", "Cache", "fifo"))


def name_not_utf8(root):
    fixtures.write(os.path.join(os.fsencode(root), b"p", b"Cache", b"caf\xe9.dat"), b"x")


def _run(*command):
    subprocess.run(command, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE)


def _mount(what, *command):
    """Runs a mount command, or skips the case with the reason the machine gives."""
    if os.geteuid() != 0:
        raise unittest.SkipTest(f"mounting {what} needs root")
    try:
        _run(*command)
    except (OSError, subprocess.CalledProcessError) as e:
        raise unittest.SkipTest(f"{what} cannot be mounted here: "
                                f"{getattr(e, 'stderr', b'') or e}") from e


def mounted_profiles(root, outside, link):
    """A profile on a tmpfs mounted at p and one on an ext2 image mounted (loop) at q; the image
    lies beside the tree."""
    outside_tree(outside)
    for rel in ("p", "q"):
        os.makedirs(os.path.join(root, rel))
    _mount("a tmpfs", "mount", "-t", "tmpfs", "-o", "size=4m", "sw-case", os.path.join(root, "p"))
    image = _image_of(root)
    _run("truncate", "-s", "8M", image)
    _run("mke2fs", "-q", "-F", "-t", "ext2", image)
    _mount("a loop device", "mount", "-o", "loop", image, os.path.join(root, "q"))
    shutil.rmtree(os.path.join(root, "q", "lost+found"))
    profile(root, "p")
    profile(root, "q")


def _image_of(root):
    return os.path.join(os.path.dirname(root), "disk.img")


def unmount_profiles(root):
    for rel in ("p", "q"):
        path = os.path.join(root, rel)
        if os.path.ismount(path):
            _run("umount", path)
    if os.path.exists(_image_of(root)):
        os.remove(_image_of(root))


def two_profiles(root, outside, link):
    outside_tree(outside)
    profile(root, "p")
    profile(root, "q")


TWO_DONE_LINUX = Outcome(
    NS_ALL_DONE, removed=["p/cookies.txt", "p/Cache/a.dat", "q/cookies.txt", "q/Cache/a.dat"],
    changed={"p/prefs.js": NEW_PREFS, "p/PREFS.BAK": OLD_PREFS,
             "q/prefs.js": NEW_PREFS, "q/PREFS.BAK": OLD_PREFS})


# --- the layouts of old machines' disks ----------------------------------------------------------

WIN98_PROFILE = "Program Files/Netscape/Users/default"
XP_PROFILE = "Documents and Settings/alice/Application Data/Mozilla/Profiles/default/k1x2y3z4.slt"
VISTA_PROFILE = "Users/alice/AppData/Roaming/Mozilla/Profiles/default"
OLD_BACKUP = b"old backup\r\n"


def windows_98_profile(root, outside, link):
    """Netscape 4 on a Windows 98 disk: the upper-case 8.3 names that FAT keeps."""
    outside_tree(outside)
    p = os.path.join(root, WIN98_PROFILE)
    fixtures.write(os.path.join(p, "PREFS.JS"), OLD_PREFS)
    fixtures.write(os.path.join(p, "COOKIES.TXT"), b"# Netscape HTTP Cookie File\r\n")
    fixtures.write(os.path.join(p, "CACHE", "M0A1B2C3.HTM"), b"<html>")
    fixtures.write(os.path.join(p, "CACHE", "FAT.DB"), b"fat")
    fixtures.write(os.path.join(p, "CACHE", "SUB", "KEPT.DAT"), b"kept")


def windows_98_temporary_files(root, outside, link):
    """Windows 98's own folder (the one chosen), its TEMPORARY INTERNET FILES in upper case."""
    outside_tree(outside)
    fixtures.write(os.path.join(root, "WIN.INI"), b"[windows]\r\n")
    tif = os.path.join(root, fixtures.TIF.upper())
    fixtures.write(os.path.join(tif, "COOKIE~1.TXT"), b"cookie\n")
    fixtures.write(os.path.join(tif, "INDEX.DAT"), b"index\n")


def windows_xp_profile(root, outside, link):
    """A profile below Documents and Settings, with a lower-case backup of an earlier run."""
    outside_tree(outside)
    p = os.path.join(root, XP_PROFILE)
    fixtures.write(os.path.join(p, "prefs.js"), OLD_PREFS)
    fixtures.write(os.path.join(p, "prefs.bak"), OLD_BACKUP)


def windows_xp_temporary_files(root, outside, link):
    """A user's Local Settings (the folder chosen) on Windows XP."""
    outside_tree(outside)
    tif = os.path.join(root, fixtures.TIF)
    fixtures.write(os.path.join(tif, "index.dat"), b"index\n")
    fixtures.write(os.path.join(tif, "page[1].htm"), b"<html>")
    fixtures.write(os.path.join(tif, "Content.IE5", "K7Q2", "deep.htm"), b"kept")


def vista_junctions(root, outside, link):
    """The XP names that later Windows keeps as junctions to the new folders: Documents and
    Settings to Users, a profile's Application Data to AppData/Roaming."""
    outside_tree(outside)
    roaming = os.path.join(root, "Users", "alice", "AppData", "Roaming")
    fixtures.write(os.path.join(root, VISTA_PROFILE, "prefs.js"), OLD_PREFS)
    link(os.path.join(root, "Users"), os.path.join(root, "Documents and Settings"))
    link(roaming, os.path.join(root, "Users", "alice", "Application Data"))


def no_tree(root, outside, link):
    outside_tree(outside)


def read_only(rel):
    """On a read-only medium: the first file the step had to make or delete, refused."""
    return Outcome(run_time_error(70, "Permission denied", rel))


def same(outcome):
    """The one outcome of both programs."""
    return outcome, outcome


TIF_COOKIE = f"{fixtures.TIF}/Cookie_a@a.example.txt"
TIF_INDEX = f"{fixtures.TIF}/index.dat"

CASES = [
    Case("a cache's link to an outside file", NS_CACHE,
         with_profile(("p/Cache/tofile", "outside/precious.txt")),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", "p/Cache/tofile"]),
         Outcome(run_time_error(70, "Permission denied", "p/Cache/tofile"),
                 removed=["p/Cache/a.dat"]),
         needs=(disks.LINKS,)),
    Case("a cache's relative link to an outside file", NS_CACHE,
         with_profile(("p/Cache/relfile", "../../../outside/precious.txt")),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", "p/Cache/relfile"]),
         Outcome(run_time_error(70, "Permission denied", "p/Cache/relfile"),
                 removed=["p/Cache/a.dat"]),
         needs=(disks.LINKS,)),
    Case("a cache's link to an outside folder", NS_CACHE,
         with_profile(("p/Cache/todir", "outside/dir")),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", "p/Cache/todir"]),
         Outcome(run_time_error(70, "Permission denied", "p/Cache/todir"),
                 removed=["p/Cache/a.dat"]),
         needs=(disks.LINKS,)),
    Case("a cache's link to an empty outside folder", NS_CACHE,
         with_profile(("p/Cache/toempty", "outside/empty")),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", "p/Cache/toempty"]),
         Outcome(run_time_error(70, "Permission denied", "p/Cache/toempty"),
                 removed=["p/Cache/a.dat"]),
         needs=(disks.LINKS,)),
    # Wine lists no dangling link: the Windows program does not see it, and it stays.
    Case("a cache's dangling link", NS_CACHE,
         with_profile(("p/Cache/dangling", "outside/nowhere")),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", "p/Cache/dangling"]),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat"]),
         needs=(disks.LINKS,)),
    Case("a cache that is a link to an outside folder", NS_CACHE,
         with_profile(("p/Cache2", "outside/dir"),
                      extra=lambda root: _swap(root, "p/Cache", "p/Cache2")),
         Outcome(("Error!", "Cache already empty!")),
         Outcome(("Error!", "Cache already empty!")),
         needs=(disks.LINKS,)),
    Case("a link to an outside folder that holds a prefs.js", NS_HISTORY,
         with_profile(("linked", "outside/")),
         Outcome(HISTORY_KILLED, changed={"p/prefs.js": NEW_PREFS, "p/PREFS.BAK": OLD_PREFS}),
         Outcome(HISTORY_KILLED, changed={"p/prefs.js": NEW_PREFS, "p/PREFS.BAK": OLD_PREFS}),
         needs=(disks.LINKS,)),
    Case("a cookies.txt link to an outside file", NS_COOKIES,
         with_profile(("p/cookies.txt.link", "outside/precious.txt"),
                      extra=lambda root: _swap(root, "p/cookies.txt", "p/cookies.txt.link")),
         Outcome(COOKIES_KILLED, removed=["p/cookies.txt"]),
         Outcome(run_time_error(70, "Permission denied", "p/cookies.txt")),
         needs=(disks.LINKS,)),
    Case("a prefs.js link to an outside file", NS_HISTORY,
         with_profile(("p/prefs.js.link", "outside/prefs.js"),
                      extra=lambda root: _swap(root, "p/prefs.js", "p/prefs.js.link")),
         Outcome(run_time_error(75, "Path/File access error", "p/prefs.js")),
         Outcome(run_time_error(75, "Path/File access error", "p/prefs.js")),
         needs=(disks.LINKS,)),
    # The failed step takes back the PREFS.NEW it wrote.
    Case("a PREFS.BAK link to an outside file", NS_HISTORY,
         with_profile(("p/PREFS.BAK", "outside/precious.txt")),
         Outcome(run_time_error(75, "Path/File access error", "p/PREFS.BAK")),
         Outcome(run_time_error(75, "Path/File access error", "p/PREFS.BAK")),
         needs=(disks.LINKS,)),
    Case("a PREFS.NEW link to an outside file", NS_HISTORY,
         with_profile(("p/PREFS.NEW", "outside/precious.txt")),
         Outcome(run_time_error(75, "Path/File access error", "p/PREFS.NEW")),
         Outcome(run_time_error(75, "Path/File access error", "p/PREFS.NEW")),
         needs=(disks.LINKS,)),
    Case("a dangling PREFS.NEW link", NS_HISTORY,
         with_profile(("p/PREFS.NEW", "outside/made.txt")),
         Outcome(run_time_error(75, "Path/File access error", "p/PREFS.NEW")),
         Outcome(run_time_error(75, "Path/File access error", "p/PREFS.NEW")),
         needs=(disks.LINKS,)),
    Case("an Internet Explorer cookie that is a link", IE_COOKIES,
         with_temporary_files((f"{fixtures.TIF}/Cookie_x.txt", "precious.txt")),
         Outcome(IE_COOKIES_KILLED, removed=[TIF_COOKIE, f"{fixtures.TIF}/Cookie_x.txt"]),
         Outcome(run_time_error(70, "Permission denied", f"{fixtures.TIF}/Cookie_x.txt"),
                 removed=[TIF_COOKIE]),
         needs=(disks.LINKS,)),
    Case("an Internet Explorer cache file that is a link", IE_CACHE,
         with_temporary_files((f"{fixtures.TIF}/page.htm", "precious.txt")),
         Outcome(IE_CACHE_KILLED, removed=[TIF_COOKIE, TIF_INDEX, f"{fixtures.TIF}/page.htm"]),
         Outcome(run_time_error(70, "Permission denied", f"{fixtures.TIF}/page.htm"),
                 removed=[TIF_COOKIE, TIF_INDEX]),
         needs=(disks.LINKS,)),
    Case("a folder name with * and ?", NS_ALL, odd_folder_name,
         Outcome(NS_ALL_DONE, removed=["pro*fi?le/cookies.txt", "pro*fi?le/Cache/a.dat"],
                 changed={"pro*fi?le/prefs.js": NEW_PREFS, "pro*fi?le/PREFS.BAK": OLD_PREFS}),
         Outcome(NS_ALL_DONE, removed=["pro*fi?le/cookies.txt", "pro*fi?le/Cache/a.dat"],
                 changed={"pro*fi?le/prefs.js": NEW_PREFS, "pro*fi?le/PREFS.BAK": OLD_PREFS}),
         needs=(disks.WILDCARD_NAMES,)),
    Case("profiles on mounted disks (a tmpfs, a loop-mounted image)", NS_ALL, mounted_profiles,
         TWO_DONE_LINUX, TWO_DONE_LINUX, cleanup=unmount_profiles, needs=(disks.NESTED_MOUNTS,)),
    Case("two profiles, one the root of a drive letter", NS_HISTORY, two_profiles,
         Outcome(summary("The URL history was killed.", 2),
                 changed={"p/prefs.js": NEW_PREFS, "p/PREFS.BAK": OLD_PREFS,
                          "q/prefs.js": NEW_PREFS, "q/PREFS.BAK": OLD_PREFS}),
         Outcome(summary("The URL history was killed.", 2),
                 changed={"p/prefs.js": NEW_PREFS, "p/PREFS.BAK": OLD_PREFS,
                          "q/prefs.js": NEW_PREFS, "q/PREFS.BAK": OLD_PREFS}),
         drives={"y:": "p"}, needs=(disks.LINKS,)),
    Case("a FIFO in a cache", NS_CACHE, with_profile(extra=fifo_in_cache),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", "p/Cache/fifo"]),
         "Windows has no FIFOs",
         needs=(disks.FIFOS,)),
    Case("a name that is not UTF-8", NS_CACHE, with_profile(extra=name_not_utf8),
         Outcome(CACHE_KILLED, removed=["p/Cache/a.dat", os.fsdecode(b"p/Cache/caf\xe9.dat")]),
         "Windows names are Unicode: bytes that are not UTF-8 cannot name a file there",
         needs=(disks.RAW_NAMES,)),
    # The disks of old machines. Every name replaced keeps the spelling it was listed with.
    Case("Windows 98: a Netscape 4 profile in 8.3 names", NS_ALL, windows_98_profile,
         *same(Outcome(NS_ALL_DONE,
                       removed=[f"{WIN98_PROFILE}/COOKIES.TXT", f"{WIN98_PROFILE}/CACHE/FAT.DB",
                                f"{WIN98_PROFILE}/CACHE/M0A1B2C3.HTM"],
                       changed={f"{WIN98_PROFILE}/PREFS.JS": NEW_PREFS,
                                f"{WIN98_PROFILE}/PREFS.BAK": OLD_PREFS})),
         read_only=same(read_only(f"{WIN98_PROFILE}/PREFS.NEW"))),
    Case("Windows 98: its TEMPORARY INTERNET FILES", IE_COOKIES, windows_98_temporary_files,
         *same(Outcome(IE_COOKIES_KILLED,
                       removed=[f"{fixtures.TIF.upper()}/COOKIE~1.TXT"])),
         # The Windows program refuses a deletion on a read-only disk as Windows does. Both name
         # the file by the path they were given, the folder in the spelling of its fixed name.
         read_only=(read_only(f"{fixtures.TIF}/COOKIE~1.TXT"),
                    Outcome(run_time_error(75, "Path/File access error",
                                           f"{fixtures.TIF}/COOKIE~1.TXT")))),
    Case("Windows XP: a profile below Documents and Settings", NS_HISTORY, windows_xp_profile,
         *same(Outcome(HISTORY_KILLED, changed={f"{XP_PROFILE}/prefs.js": NEW_PREFS,
                                                f"{XP_PROFILE}/prefs.bak": OLD_PREFS})),
         read_only=same(read_only(f"{XP_PROFILE}/PREFS.NEW"))),
    Case("Windows XP: Local Settings' Temporary Internet Files", IE_CACHE,
         windows_xp_temporary_files,
         *same(Outcome(IE_CACHE_KILLED, removed=[f"{fixtures.TIF}/index.dat",
                                                 f"{fixtures.TIF}/page[1].htm"])),
         read_only=(read_only(f"{fixtures.TIF}/index.dat"),
                    Outcome(run_time_error(75, "Path/File access error",
                                           f"{fixtures.TIF}/index.dat")))),
    Case("Documents and Settings and Application Data as junctions", NS_HISTORY,
         vista_junctions,
         *same(Outcome(HISTORY_KILLED, changed={f"{VISTA_PROFILE}/prefs.js": NEW_PREFS,
                                                f"{VISTA_PROFILE}/PREFS.BAK": OLD_PREFS})),
         needs=(disks.LINKS,), read_only=same(read_only(f"{VISTA_PROFILE}/PREFS.NEW"))),
    Case("the typed addresses of a Wine prefix on the disk", IE_HISTORY, no_tree,
         Outcome(KEY_DELETED),
         "the Windows program deletes the key from the registry that Wine's server holds",
         read_only=(Outcome(KEY_REFUSED), None)),
]


def _swap(root, real, link):
    """The entry `real` becomes the link made as `link`: the link takes its name."""
    path = os.path.join(root, real)
    if os.path.isdir(path):
        for d, dirs, files in os.walk(path, topdown=False):
            for f in files:
                os.remove(os.path.join(d, f))
            for sub in dirs:
                os.rmdir(os.path.join(d, sub))
        os.rmdir(path)
    else:
        os.remove(path)
    os.rename(os.path.join(root, link), path)


def make_drives(case, root, prefix):
    """The case's drive letters in the prefix's dosdevices, each a link into the tree."""
    made = []
    for letter, rel in case.drives.items():
        devices = os.path.join(prefix, "dosdevices")
        os.makedirs(devices, exist_ok=True)
        link = os.path.join(devices, letter)
        os.symlink(os.path.join(root, rel), link)
        made.append(link)
    return made


def snapshot(top):
    """Every entry below top, never through a link: relative path ('/' between components) ->
    bytes for a file, None for a folder, ("link", target) for a link, ("special", mode) for
    anything else."""
    tree = {}
    for dirpath, dirnames, filenames in os.walk(top):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, top).replace(os.sep, "/")
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                tree[rel] = ("link", os.readlink(path))
            elif stat.S_ISDIR(st.st_mode):
                tree[rel] = None
            elif stat.S_ISREG(st.st_mode):
                tree[rel] = fixtures.read(path)
            else:
                tree[rel] = ("special", stat.S_IFMT(st.st_mode))
    return tree


def message_for(outcome, path_of):
    """The outcome's message with its entry named as the program spells it (path_of(rel))."""
    title, text = outcome.message
    start = text.find("{")
    if start < 0:
        return title, text
    rel = text[start + 1:text.index("}", start)]
    return title, text[:start] + path_of(rel) + text[text.index("}", start) + 1:]
