"""Trees on disk for the end-to-end runs: a Wine prefix with a user.reg, a Windows directory with
Internet Explorer's temporary files, a root with three Netscape profiles."""

import os

TYPED_URLS = "Software\\Microsoft\\Internet Explorer\\TypedURLs"

_REG_PREAMBLE = ("WINE REGISTRY Version 2\n"
                 ";; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n"
                 "\n"
                 "#arch=win64\n"
                 "\n")


def _section(key, stamp, *values):
    escaped = key.replace("\\", "\\\\")
    lines = [f"[{escaped}] {stamp}", "#time=1dd8c60c5d6fce0", *values, ""]
    return "".join(line + "\n" for line in lines)


_MAIN = _section("Software\\Microsoft\\Internet Explorer\\Main", 1797317515,
                 '"Start Page"="about:blank"')
_TYPED = _section(TYPED_URLS, 1797317516, '"url1"="http://a.example/"',
                  '"url2"="http://b.example/"')
_TYPED_SUB = _section(TYPED_URLS + "\\Extra", 1797317516, '"x"=dword:00000001')
_TYPED_X = _section(TYPED_URLS + "X", 1797317517, '"kept"="1"')

USER_REG_WITH_KEY = (_REG_PREAMBLE + _MAIN + _TYPED + _TYPED_SUB + _TYPED_X).encode()
# The same file without the key's section and its subkey's: every other byte kept.
USER_REG_WITHOUT_KEY = (_REG_PREAMBLE + _MAIN + _TYPED_X).encode()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def snapshot(root):
    """Every file and directory below root: relative path -> bytes, or None for a directory."""
    tree = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for d in dirnames:
            tree[os.path.relpath(os.path.join(dirpath, d), root)] = None
        for f in filenames:
            path = os.path.join(dirpath, f)
            tree[os.path.relpath(path, root)] = read(path)
    return tree


def wine_prefix(path):
    """A Wine prefix holding only a user.reg with the typed-URL key (and keys around it)."""
    write(os.path.join(path, "user.reg"), USER_REG_WITH_KEY)
    return path


# --- Internet Explorer's Windows directory --------------------------------------------------------

TIF = "Temporary Internet Files"
IE_COOKIES = ["Cookie_alice@a.example.txt", "cookie_bob@b.example.txt"]
IE_CACHE = ["index.dat", "page[1].htm", "logo.gif"]
IE_KEPT = [os.path.join(TIF, "Content.IE5", "K7Q2", "deep.htm"), "win.ini"]


def windows_dir(path):
    for name in IE_COOKIES + IE_CACHE:
        write(os.path.join(path, TIF, name), f"{name}\n".encode())
    for name in IE_KEPT:
        write(os.path.join(path, name), b"kept\r\n")
    return path


# --- Netscape profiles ----------------------------------------------------------------------------

PROFILES = [os.path.join("Users", "alice"), os.path.join("Users", "bob"),
            os.path.join("Shared", "Profiles", "carol")]
CACHE_FILES = ["M0A1B2C3", "index.db"]
CACHE_KEPT = os.path.join("Cache", "sub", "kept.dat")

_H = 'user_pref("browser.url_history.URL_'

# Per profile: prefs.js as Netscape left it, and as it must be afterwards. Numbering restarts at 1
# in each file; lines that only look like history lines, and every other line, stay as they were
# (each ended with CR LF).
PREFS = [
    (b'// Netscape User Preferences\r\n'
     b'\r\n'
     b'user_pref("browser.cache.disk_cache_size", 7680);\r\n'
     + _H.encode() + b'3", "http://a.example/");\r\n'
     + _H.encode() + b'7", "http://b.example/");\n'
     b'  ' + _H.encode() + b'9", "indented");\r\n'
     b'user_pref("BROWSER.url_history.URL_1", "other case");\r\n'
     + _H.encode() + b'12", "http://c.example/")',
     b'// Netscape User Preferences\r\n'
     b'\r\n'
     b'user_pref("browser.cache.disk_cache_size", 7680);\r\n'
     + _H.encode() + b'1", "");\r\n'
     + _H.encode() + b'2", "");\r\n'
     b'  ' + _H.encode() + b'9", "indented");\r\n'
     b'user_pref("BROWSER.url_history.URL_1", "other case");\r\n'
     + _H.encode() + b'3", "");\r\n'),
    (_H.encode() + b'0", "http://d.example/");\r\n'
     b'user_pref("mail.identity.username", "Bob");\r\n',
     _H.encode() + b'1", "");\r\n'
     b'user_pref("mail.identity.username", "Bob");\r\n'),
    (b'user_pref("network.proxy.type", 0);\r\n',
     b'user_pref("network.proxy.type", 0);\r\n'),
]


def netscape_root(path):
    """Three profiles, each with prefs.js, cookies.txt and a Cache holding two files and a
    subdirectory; a file of its own at the root."""
    for profile, (before, _) in zip(PROFILES, PREFS):
        p = os.path.join(path, profile)
        write(os.path.join(p, "prefs.js"), before)
        write(os.path.join(p, "cookies.txt"), b"# Netscape HTTP Cookie File\r\n")
        for name in CACHE_FILES:
            write(os.path.join(p, "Cache", name), name.encode())
        write(os.path.join(p, CACHE_KEPT), b"kept")
    write(os.path.join(path, "readme.txt"), b"not a profile\n")
    return path


def make_chain(top, name, levels, files):
    """A chain of `levels` folders named `name` below `top`, `files` (name: bytes) at its bottom;
    made from each parent's descriptor, as its paths pass PATH_MAX. The bottom's descriptor."""
    os.makedirs(top, exist_ok=True)
    fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(levels):
        os.mkdir(name, dir_fd=fd)
        below = os.open(name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = below
    for file_name, data in files.items():
        out = os.open(file_name, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644, dir_fd=fd)
        os.write(out, data)
        os.close(out)
    return fd


def read_at(dir_fd, name):
    try:
        fd = os.open(name, os.O_RDONLY, dir_fd=dir_fd)
    except FileNotFoundError:
        return None
    with os.fdopen(fd, "rb") as f:
        return f.read()


def remove_chain(top, name):
    """Removes a chain that make_chain made, with what its folders hold, one level at a time back
    up through "..": a tree too deep for a recursive removal."""
    fd = os.open(top, os.O_RDONLY | os.O_DIRECTORY)
    depth = 0
    while True:
        try:
            below = os.open(name, os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
        except FileNotFoundError:
            break
        os.close(fd)
        fd = below
        depth += 1
    for _ in range(depth):
        for entry in os.listdir(fd):
            if entry != name:
                os.unlink(entry, dir_fd=fd)
        up = os.open("..", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = up
        os.rmdir(name, dir_fd=fd)
    os.close(fd)
