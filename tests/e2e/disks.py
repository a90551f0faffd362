"""The disks of old machines, for the table of awkward trees (cases.py): each file system made in
a small image by Debian's own tools and mounted by the driver a user would mount it with (fusefat,
exfat-fuse, ntfs-3g; xfs, btrfs and squashfs through a loop device). One image per file system
serves the whole table; every mount and loop device made is undone on the way out, failures
included. Where the machine cannot mount (not root, no /dev/fuse, no loop device, a tool
missing), `Medium.unavailable()` says why and the suite skips that file system."""

import errno
import os
import shutil
import struct
import subprocess
import tempfile
import time
from contextlib import ExitStack

# What a case may need of a file system beyond folders and files.
LINKS, FIFOS, RAW_NAMES, WILDCARD_NAMES = "links", "FIFOs", "names that are not UTF-8", "* and ?"
# The table mounts nothing of its own inside a mounted image: such cases run on the suite's folder.
NESTED_MOUNTS = "mounts of its own"


def _run(*command, **kwargs):
    return subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True, timeout=120, **kwargs)


def _missing_tools(tools):
    missing = [t for t in tools if shutil.which(t) is None]
    return f"{', '.join(missing)} missing (scripts/deps.sh installs them)" if missing else None


class Medium:
    """One file system: `with medium.mounted(work) as top:` gives the mount's top folder."""

    name = None
    tools = ()
    fuse = False  # mounted by a FUSE driver: needs /dev/fuse
    loop = False  # needs a loop device
    size = "64M"
    case_insensitive = False
    read_only = False
    holds = frozenset({LINKS, FIFOS, RAW_NAMES, WILDCARD_NAMES})
    why_not = {}  # a need the file system cannot hold -> why

    def unavailable(self):
        if os.geteuid() != 0:
            return "mounting an image needs root"
        if self.fuse and not os.access("/dev/fuse", os.R_OK | os.W_OK):
            return "no usable /dev/fuse"
        if self.loop and not os.path.exists("/dev/loop-control"):
            return "no loop devices (/dev/loop-control)"
        return _missing_tools(self.tools)

    def cannot_hold(self, needs):
        """Why a tree with these needs cannot exist on this file system, or None."""
        for need in needs:
            if need not in self.holds:
                why = self.why_not.get(need, "not there")
                if need == NESTED_MOUNTS:
                    why = "no image is mounted inside another here"
                return f"{self.name} cannot hold {need}: {why}"
        return None

    def link(self, target, path):
        os.symlink(target, path)

    # --- mounting -------------------------------------------------------------------------------

    def mounted(self, work, staged=None):
        """A context manager: the image made in work (from the folder staged, for a read-only
        medium), mounted; unmounted and its loop device freed when it ends."""
        return _Mount(self, work, staged)

    def make(self, image, staged):
        raise NotImplementedError

    def mount(self, image, top, stack):
        """Mounts image on top; every undo goes onto stack."""
        _run("mount", "-o", "loop" + (",ro" if self.read_only else ""), image, top)
        stack.callback(_unmount, ["umount"], top)


class _Mount:
    def __init__(self, medium, work, staged):
        self.medium, self.work, self.staged = medium, work, staged
        self.stack = ExitStack()

    def __enter__(self):
        image = os.path.join(self.work, self.medium.name + ".img")
        top = os.path.join(self.work, self.medium.name)
        os.mkdir(top)
        try:
            self.medium.make(image, self.staged)
            self.medium.mount(image, top, self.stack)
            _wait_mounted(top)
        except BaseException:
            self.stack.close()
            raise
        return top

    def __exit__(self, *exc):
        self.stack.close()
        return False


def _wait_mounted(top, timeout=30):
    end = time.monotonic() + timeout
    while not os.path.ismount(top):
        if time.monotonic() > end:
            raise RuntimeError(f"{top} was not mounted after {timeout} s")
        time.sleep(0.05)


def _unmount(command, top):
    """Unmounts top, waiting out a process that still holds a file there (a Wine server ending);
    detached lazily as the last resort, so that no mount outlives the run."""
    for _ in range(100):
        if not os.path.ismount(top):
            return
        if subprocess.run([*command, top], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=60).returncode == 0:
            break
        time.sleep(0.1)
    else:
        subprocess.run([*command[:1], "-z" if command[0] == "fusermount" else "-l",
                        *command[1:], top], timeout=60)
    # A FUSE driver writes its last blocks after the unmount returns; the image goes with work.
    end = time.monotonic() + 30
    while os.path.ismount(top) and time.monotonic() < end:
        time.sleep(0.05)
    os.rmdir(top)


def _sparse(image, size):
    _run("truncate", "-s", size, image)


def _loop_device(image, stack):
    """A loop device over the image, for a FUSE driver that takes only block devices."""
    device = subprocess.run(["losetup", "-f", "--show", image], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, check=True, timeout=60).stdout.strip()
    stack.callback(_run, "losetup", "-d", device)
    return device


def _fat_lacks(name):
    return {LINKS: f"{name} has no links (ENOSYS)", FIFOS: f"{name} has no special files",
            RAW_NAMES: f"{name} stores names as UTF-16",
            WILDCARD_NAMES: f"{name} forbids * and ? in names"}


class Fat32(Medium):
    """A Windows 98 disk: FAT32 through fusefat, read-write. FAT keeps no owners, modes, links or
    special files; names are matched without regard to case and may not hold * ? : and the
    like."""

    name = "fat32"
    tools = ("mkfs.fat", "fusefat", "fusermount")
    fuse = True
    case_insensitive = True
    holds = frozenset()
    why_not = _fat_lacks("FAT")

    def make(self, image, staged):
        _sparse(image, self.size)
        _run("mkfs.fat", "-F", "32", image)

    def mount(self, image, top, stack):
        # One thread: fusefat's threads have been seen to deadlock, and a hung FUSE mount hangs
        # every process that looks at it.
        _run("fusefat", "-s", "-o", "rw+", image, top)
        stack.callback(_unmount, ["fusermount", "-u"], top)


class ExFat(Medium):
    """A removable disk: exFAT through exfat-fuse. No owners, modes or links; case-insensitive."""

    name = "exfat"
    tools = ("mkfs.exfat", "mount.exfat-fuse", "fusermount", "losetup")
    fuse = loop = True
    case_insensitive = True
    holds = frozenset()
    why_not = _fat_lacks("exFAT")

    def make(self, image, staged):
        _sparse(image, self.size)
        _run("mkfs.exfat", image)

    def mount(self, image, top, stack):
        device = _loop_device(image, stack)
        _run("mount.exfat-fuse", device, top)
        stack.callback(_unmount, ["fusermount", "-u"], top)


# Reparse tags and the symbolic link's flag, as Windows writes them (mklink, mklink /J).
_MOUNT_POINT, _SYMLINK, _SYMLINK_RELATIVE = 0xA0000003, 0xA000000C, 1
NTFS_DRIVE = "D:"


def reparse_data(tag, substitute, shown, flags=None):
    """A reparse point's data: its tag, the length of what follows, the names' offsets and
    lengths (a symbolic link adds its flags), then both names in UTF-16, each ended by a NUL."""
    sub, show = substitute.encode("utf-16-le"), shown.encode("utf-16-le")
    fields = struct.pack("<HHHH", 0, len(sub), len(sub) + 2, len(show))
    if flags is not None:
        fields += struct.pack("<I", flags)
    body = fields + sub + b"\0\0" + show + b"\0\0"
    return struct.pack("<IHH", tag, len(body), 0) + body


class Ntfs(Medium):
    """A Windows XP disk: NTFS through ntfs-3g. Links are written as Windows writes them, as
    reparse points in ntfs-3g's `system.ntfs_reparse_data` attribute: a junction for a folder
    named by its absolute path, a symbolic link (relative or absolute) otherwise; ntfs-3g shows
    both as symbolic links, an absolute target taken below the volume's own top."""

    name = "ntfs"
    tools = ("mkntfs", "ntfs-3g", "fusermount")
    fuse = True
    holds = frozenset({LINKS, FIFOS, WILDCARD_NAMES})
    why_not = {RAW_NAMES: "NTFS stores names as UTF-16"}

    def __init__(self):
        self.top = None

    def make(self, image, staged):
        _sparse(image, self.size)
        _run("mkntfs", "-F", "-Q", "-q", image)

    def mount(self, image, top, stack):
        _run("ntfs-3g", image, top)
        stack.callback(_unmount, ["fusermount", "-u"], top)
        self.top = top

    def link(self, target, path):
        absolute = os.path.isabs(target)
        resolved = target if absolute else os.path.join(os.path.dirname(path), target)
        folder = os.path.isdir(resolved)
        if absolute:
            below = os.path.relpath(target, self.top)
            if below.startswith(".."):
                raise OSError(errno.EXDEV, "a link out of the volume", target)
            windows = NTFS_DRIVE + "\\" + ("" if below == "." else below.replace("/", "\\"))
            substitute = "\\??\\" + windows
        else:
            windows = substitute = target.replace("/", "\\")
        if folder:
            os.mkdir(path)
        else:
            open(path, "xb").close()
        if folder and absolute:
            data = reparse_data(_MOUNT_POINT, substitute, windows)
        else:
            data = reparse_data(_SYMLINK, substitute, windows,
                                0 if absolute else _SYMLINK_RELATIVE)
        os.setxattr(path, "system.ntfs_reparse_data", data)


class Xfs(Medium):
    name = "xfs"
    tools = ("mkfs.xfs", "mount", "losetup")
    loop = True
    size = "300M"  # the least mkfs.xfs makes

    def make(self, image, staged):
        _sparse(image, self.size)
        _run("mkfs.xfs", "-q", image)


class Btrfs(Medium):
    name = "btrfs"
    tools = ("mkfs.btrfs", "mount", "losetup")
    loop = True
    size = "128M"

    def make(self, image, staged):
        _sparse(image, self.size)
        _run("mkfs.btrfs", "-q", image)


class Squashfs(Medium):
    """A read-only medium (a CD of an old machine's files): the trees are made first in a folder
    of their own, then pressed into a squashfs image and mounted read-only."""

    name = "squashfs"
    tools = ("mksquashfs", "mount", "losetup")
    loop = True
    read_only = True

    def make(self, image, staged):
        _run("mksquashfs", staged, image, "-noappend", "-quiet", "-no-progress")


MEDIA = [Fat32(), ExFat(), Ntfs(), Xfs(), Btrfs(), Squashfs()]


def each_medium(test, parent, run_table):
    """run_table(medium, work) for each medium, a subtest of test, in a new folder below parent
    that holds its image; a medium the machine cannot mount is skipped with the reason."""
    for medium in MEDIA:
        with test.subTest(medium.name):
            why = medium.unavailable()
            if why:
                test.skipTest(f"{medium.name}: {why}")
            work = tempfile.mkdtemp(prefix=f"{medium.name}-", dir=parent)
            try:
                run_table(medium, work)
            finally:
                shutil.rmtree(work)
