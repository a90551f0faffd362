#!/usr/bin/env python3
"""scrubwarden.exe end to end under Wine, as a user drives it: keys only (xdotool), in a Wine
virtual desktop on a private Xvfb, with a Wine prefix of its own. The program's windows, their
texts and the focus are read by wininspect.exe in the same Wine session; files and the registry
are checked afterwards.

usage: e2e_win.py SCRUBWARDEN_EXE WININSPECT_EXE INSTALLER_EXE
Exit 77 (skipped) where Xvfb, xdotool or Wine is missing. SW_E2E_SHOTS=DIR keeps screenshots of
the main window, the About dialog and the folder prompt at 96 and 192 DPI, and of the main window
at 120 and 144 DPI (windows-<window>-<dpi>.png). SW_E2E_WINVER=winxp (a version name of Wine's)
makes Wine report that Windows version to the program, the inspector and the installer;
WINEARCH=win32 makes the prefix 32-bit."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import fixtures  # noqa: E402  (the Linux suite's trees: the same files on both systems)

MAIN_CAPTION = "Scrubwarden v2.1 - Browser Privacy Suite"
ABOUT_CAPTION = "About Scrubwarden"
NS_PROMPT = "Goto root Netscape dir OR click Save to SEARCH"
WIN_PROMPT = "Goto your Windows 95/98/NT directory"
KEY_DELETED = "Successful!  Please restart Internet Explorer.  The history will be killed."
TYPED_URLS = "HKCU\\" + fixtures.TYPED_URLS
# Focus order, by the buttons' texts as the system holds them ("&&" shows one "&").
BUTTONS = ["Kill Netscape History", "Kill Netscape Cookies", "Kill Netscape Cache",
           "Kill History, Cookies, && Cache!", "Kill Internet Explorer v3.x+ History",
           "Kill Internet Explorer Cookies", "Kill Internet Explorer Cache",
           "Kill IE History, Cookies, && Cache!"]
TIMEOUT = 60


class Session:
    """Xvfb, a Wine prefix with a virtual desktop, the program and the inspector."""

    def __init__(self, exe, inspector, work):
        self.exe, self.inspector, self.work = exe, inspector, work
        self.prefix = os.path.join(work, "prefix")
        self.drive_c = os.path.join(self.prefix, "drive_c")
        # Everything Wine writes stays in the work folder: a home of its own, to which Wine links
        # the prefix's Desktop and Documents, and where its menu builder puts the desktop menu
        # entries of the prefix's file types and Start-menu entries. (The builder stays on:
        # disabled, it holds up the start of each new Wine session under a display by a minute.)
        home = os.path.join(work, "home")
        os.makedirs(home, exist_ok=True)
        # The program trusts the tree, so the steps that act under Wine are the ones driven.
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all",
                        SCRUBWARDEN_WINE_TRUST_TREE=os.environ.get("SCRUBWARDEN_WINE_TRUST_TREE",
                                                                   "1"),
                        WINEDLLOVERRIDES="mscoree,mshtml=", HOME=home,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        self.xvfb = None
        self.program = None

    def quiet(self, *command, check=True):
        return subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              check=check, timeout=300)

    def start_display(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            raise unittest.SkipTest("Xvfb did not start")
        self.env["DISPLAY"] = ":" + display

    def make_prefix(self, *others):
        self.quiet("wine", "wineboot", "--init")
        # One virtual desktop for every program of the prefix: the program and the inspector see
        # each other's windows, and the pictures show Wine's own frames.
        self.reg_add("HKCU\\Software\\Wine\\Explorer", "Desktop", "Default")
        self.reg_add("HKCU\\Software\\Wine\\Explorer\\Desktops", "Default", "1600x1200")
        # Wine's per-program Windows version (its AppDefaults), read when a program starts.
        version = os.environ.get("SW_E2E_WINVER")
        if version:
            for program in (self.exe, self.inspector, *others):
                self.reg_add("HKCU\\Software\\Wine\\AppDefaults\\" + os.path.basename(program),
                             "Version", version)
        self.set_dpi(96)

    def reg_add(self, key, name, data, kind="REG_SZ"):
        self.quiet("wine", "reg", "add", key, "/v", name, "/t", kind, "/d", str(data), "/f")

    def set_dpi(self, dpi):
        self.reg_add("HKCU\\Control Panel\\Desktop", "LogPixels", dpi, "REG_DWORD")
        # Settings are read when the session starts: begin a new one.
        self.stop_server()
        self.quiet("wineserver", "-p")
        self.quiet("wine", "cmd", "/c", "exit")

    def stop_server(self):
        self.quiet("wineserver", "-k", check=False)
        self.quiet("wineserver", "-w", check=False)

    def start_program(self):
        self.program = subprocess.Popen(["wine", self.exe], env=self.env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.wait(lambda s: s.window(MAIN_CAPTION), "the main window")
        # Wine's desktop takes keys while the pointer is over it, at its middle, where the
        # windows are centred (the pointer only rests there: nothing is clicked).
        subprocess.run(["xdotool", "mousemove", "800", "600"], env=self.env, check=True,
                       timeout=30)
        # The first key event only gives the desktop the keyboard: one that does nothing.
        self.keys("shift")
        time.sleep(0.3)

    def program_ended(self, timeout=TIMEOUT):
        try:
            return self.program.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def inspect(self, program=None):
        """The windows of the program, or of another one named by its file name."""
        try:
            out = subprocess.run(["wine", self.inspector, *(["list", program] if program else [])],
                                 env=self.env,
                                 stdin=subprocess.DEVNULL, capture_output=True,
                                 timeout=TIMEOUT).stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            out = ""  # a machine too busy to start it in time: seen as no window yet
        return Snapshot(out)

    def wait(self, found, what, timeout=TIMEOUT, program=None):
        end = time.monotonic() + timeout
        while True:
            snap = self.inspect(program)
            result = found(snap)
            if result:
                return result
            if time.monotonic() > end:
                raise AssertionError(f"no {what} after {timeout} s; windows:\n{snap.text}")
            time.sleep(0.2)

    def mouse(self, action, title):
        """What a click would do (wininspect stands in for the mouse): activate, close."""
        done = subprocess.run(["wine", self.inspector, action, title], env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        if done.returncode != 0:
            raise AssertionError(f"could not {action} {title!r}")
        time.sleep(0.3)

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", "--delay", "80", *keys], env=self.env, check=True,
                       timeout=30)
        time.sleep(0.2)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "40", text], env=self.env, check=True,
                       timeout=60)

    def screenshot(self, window, path):
        left, top, right, bottom = window["rect"]
        subprocess.run(["import", "-window", "root", "-crop",
                        f"{right - left}x{bottom - top}+{left}+{top}", "+repage", path],
                       env=self.env, check=True, timeout=60)

    def close(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
        if os.path.isdir(self.prefix):
            self.stop_server()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()


class Snapshot:
    """What wininspect.exe printed: the windows with their controls, the focus."""

    def __init__(self, text):
        self.text = text
        self.windows = []
        self.focus = None
        for line in text.splitlines():
            fields = [unescape(f) for f in line.split("\t")]
            if fields[0] == "window" and len(fields) >= 7:
                self.windows.append({
                    "hwnd": fields[1], "class": fields[2], "title": fields[3],
                    "rect": [int(v) for v in fields[4].split()],
                    "client": [int(v) for v in fields[5].split()],
                    "owner": fields[6], "children": []})
            elif fields[0] == "child" and self.windows:
                self.windows[-1]["children"].append(
                    {"hwnd": fields[1], "class": fields[2], "text": fields[3]})
            elif fields[0] == "focus":
                self.focus = {"hwnd": fields[1], "class": fields[2], "text": fields[3]}

    def window(self, title):
        return next((w for w in self.windows if w["title"] == title), None)

    def main(self):
        """The main window, whatever its caption says."""
        return next((w for w in self.windows
                     if w["class"] == "ScrubwardenForm" and w["title"] != ABOUT_CAPTION), None)

    def message(self, title):
        """The texts of the message box of that title (its Static controls with text)."""
        w = self.window(title)
        if w is None or w["class"] != "#32770":
            return None
        return [c["text"] for c in w["children"] if c["class"] == "Static" and c["text"]]


def unescape(field):
    out, i = [], 0
    while i < len(field):
        if field[i] == "\\" and i + 1 < len(field):
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(field[i + 1], field[i + 1]))
            i += 2
        else:
            out.append(field[i])
            i += 1
    return "".join(out)


class ScrubwardenOnWine(unittest.TestCase):
    """One session for all cases, in order: starting a Wine prefix costs tens of seconds."""

    session = None

    @classmethod
    def setUpClass(cls):
        exe, inspector, cls.installer = sys.argv[1], sys.argv[2], sys.argv[3]
        cls.work = tempfile.mkdtemp(prefix="sw-e2e-win-")
        cls.session = Session(exe, inspector, cls.work)
        try:
            cls.session.start_display()
            cls.session.make_prefix(cls.installer)
        except BaseException:
            cls.tearDownClass()
            raise
        cls.shots = os.environ.get("SW_E2E_SHOTS")

    @classmethod
    def tearDownClass(cls):
        if cls.session:
            cls.session.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.s = self.session
        if self._testMethodName.startswith("test_0_installer"):
            return
        self.s.start_program()
        self.at = 0  # the first button has the focus

    def tearDown(self):
        if self.s.program and self.s.program.poll() is None:
            self.s.program.kill()
            self.s.program.wait()

    # --- helpers ----------------------------------------------------------------------------

    def focus_text(self):
        snap = self.s.inspect()
        return snap.focus["text"] if snap.focus else None

    def press(self, button):
        """Tabs from the focused button to this one, checks the focus, presses Enter. A handler
        leaves the focus on its button, so the distance is known."""
        target = BUTTONS.index(button)
        tabs = (target - self.at) % len(BUTTONS)
        if tabs:
            self.s.keys(*["Tab"] * tabs)
        self.s.wait(lambda snap: snap.focus and snap.focus["text"] == button, f"focus on {button}")
        self.s.keys("Return")
        self.at = target

    def expect_message(self, title, text):
        snap = self.s.wait(lambda snap: snap.message(title) and snap, f"message box {title!r}")
        self.assertEqual(snap.message(title), [text])
        box, main = snap.window(title), snap.main()
        self.assertEqual(box["owner"], main["hwnd"], "the main window owns the box")
        self.s.keys("Return")
        self.s.wait(lambda snap: snap.window(title) is None, f"{title!r} gone")

    def answer_prompt(self, title, instruction, folder, shot=None):
        prompt = self.s.wait(lambda snap: snap.window(title), f"prompt {title!r}")
        self.assertIn(instruction, [c["text"] for c in prompt["children"]])
        if shot:
            self.s.screenshot(prompt, shot)
        # The name box has the focus: replace the instruction by a name in the chosen folder.
        self.s.keys("End", "shift+Home", "BackSpace")
        self.s.type(folder + "\\x")
        self.s.keys("Return")
        self.s.wait(lambda snap: snap.window(title) is None, f"{title!r} closed")

    def registry_has_key(self):
        return self.s.quiet("wine", "reg", "query", TYPED_URLS, check=False).returncode == 0

    def add_typed_urls(self):
        self.s.reg_add(TYPED_URLS, "url1", "http://a.example/")
        self.assertTrue(self.registry_has_key())

    def windows_dir(self, name):
        path = os.path.join(self.s.drive_c, "e2e", name)
        return fixtures.windows_dir(path), "C:\\e2e\\" + name

    def netscape_root(self, name):
        path = os.path.join(self.s.drive_c, "e2e", name)
        return fixtures.netscape_root(path), "C:\\e2e\\" + name

    # --- cases, in alphabetical order, each from a freshly started program --------------------

    def installer_keys(self):
        """The installer's keys that exist now, under both roots: it writes the user's only."""
        keys = [f"{root}\\Software\\{key}" for root in ("HKCU", "HKLM") for key in (
            "Scrubwarden developers", "Microsoft\\Windows\\CurrentVersion\\Uninstall\\Scrubwarden")]
        return [k for k in keys
                if self.s.quiet("wine", "reg", "query", k, check=False).returncode == 0]

    def folders(self):
        """Every folder of the C: drive but the temporary ones (where the uninstaller runs a copy
        of itself, which Windows removes at the next start)."""
        return {os.path.relpath(d, self.s.drive_c) for d, _, _ in os.walk(self.s.drive_c)
                if os.sep + "Temp" not in d[len(self.s.drive_c):]}

    def local_app_data(self):
        """The user's local application data folder on the host. Wine makes later Windows'
        "AppData\\Local"; where it reports XP, the user gets XP's own, "Local Settings\\Application
        Data" of the profile, as XP has it, and the installer must find it."""
        users = os.path.join(self.s.drive_c, "users")
        profile = os.path.join(users, next(n for n in sorted(os.listdir(users)) if n != "Public"))
        if not (os.environ.get("SW_E2E_WINVER") or "").startswith("winxp"):
            return os.path.join(profile, "AppData", "Local")
        local = os.path.join(profile, "Local Settings", "Application Data")
        os.makedirs(local, exist_ok=True)
        folders = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
        self.s.reg_add(folders, "Local AppData", "%USERPROFILE%\\Local Settings\\Application Data",
                       "REG_EXPAND_SZ")
        self.addCleanup(self.s.reg_add, folders, "Local AppData", "%USERPROFILE%\\AppData\\Local",
                        "REG_EXPAND_SZ")
        return local

    def uninstall_entry(self, name):
        """A value of the Add or Remove Programs entry, as `reg query` prints it."""
        out = subprocess.run(
            ["wine", "reg", "query", "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
             "Scrubwarden", "/v", name], env=self.s.env, stdin=subprocess.DEVNULL,
            capture_output=True, timeout=TIMEOUT).stdout.decode("utf-8", "replace")
        line = next((line.split(None, 2) for line in out.splitlines()
                     if line.strip().startswith(name + " ")), None)
        return line[2].strip() if line and len(line) == 3 else None

    def uninstaller_copies(self):
        """The folders in which an uninstaller ran a copy of itself (~nsuN.tmp)."""
        return sorted(os.path.relpath(os.path.join(d, n), self.s.drive_c)
                      for d, names, _ in os.walk(self.s.drive_c) for n in names
                      if n.startswith("~nsu") and n.endswith(".tmp"))

    def test_0_installer_installs_for_the_user_and_uninstalls(self):
        users = os.path.join(self.s.drive_c, "users")

        def found(name, below=users):
            return [os.path.join(d, name) for d, _, files in os.walk(below) if name in files]

        local = self.local_app_data()
        folders_before = self.folders()
        copies_before = self.uninstaller_copies()
        self.assertEqual(self.installer_keys(), [])
        self.s.quiet("wine", self.installer, "/S")
        folder = os.path.join(local, "Programs", "Scrubwarden")
        self.assertEqual(found("scrubwarden.exe"), [os.path.join(folder, "scrubwarden.exe")],
                         "installed in Programs of the user's own local application data folder")
        # For the user who ran it, though Wine's user counts as an administrator: the Start-menu
        # entry in that user's own menu, the keys in HKEY_CURRENT_USER.
        links = found("Scrubwarden.lnk", self.s.drive_c)
        self.assertEqual(len(links), 1, "one Start-menu entry")
        self.assertTrue(links[0].startswith(users + os.sep), links[0])
        self.assertEqual([k.split("\\")[0] for k in self.installer_keys()], ["HKCU", "HKCU"])
        # The program with nothing beside it but its licence, a readme and the uninstaller.
        self.assertEqual(sorted(os.listdir(folder)),
                         ["LICENSE.txt", "README.txt", "Uninstall.exe", "scrubwarden.exe"])
        with open(os.path.join(folder, "LICENSE.txt"), "rb") as f:
            self.assertIn(b"GNU GENERAL PUBLIC LICENSE\r\n", f.read())
        # Add or Remove Programs knows where it is and how large (in KB).
        self.assertEqual(self.uninstall_entry("InstallLocation"),
                         "C:\\" + os.path.relpath(folder, self.s.drive_c).replace(os.sep, "\\"))
        size = sum(os.path.getsize(os.path.join(folder, n)) for n in os.listdir(folder)) // 1024
        self.assertEqual(int(self.uninstall_entry("EstimatedSize"), 16), size)
        self.s.exe = os.path.join(folder, "scrubwarden.exe")
        try:
            self.s.start_program()
            self.s.keys("ctrl+x")
            self.assertEqual(self.s.program_ended(), 0)
        finally:
            self.s.exe = sys.argv[1]
        # The uninstaller runs a copy of itself and returns at once: wait for its work. Nothing
        # the installer made is left: no folder (those above the program's included) and no key
        # (the vendor's included).
        self.s.quiet("wine", os.path.join(folder, "Uninstall.exe"), "/S")

        def left():
            return (found("Scrubwarden.lnk", self.s.drive_c),
                    sorted(self.folders() - folders_before), self.installer_keys())
        end = time.monotonic() + TIMEOUT
        while any(left()) and time.monotonic() < end:
            time.sleep(0.5)
        self.assertFalse(os.path.exists(folder))
        self.assertEqual(left(), ([], [], []))
        # Nor, from the next start of the system on, the uninstaller's copy or its folder.
        self.s.stop_server()
        self.s.quiet("wineserver", "-p")
        self.s.quiet("wine", "cmd", "/c", "exit")
        self.assertEqual(self.uninstaller_copies(), copies_before)

    def test_0_installer_first_shows_the_licence(self):
        installer = subprocess.Popen(["wine", self.installer], env=self.s.env,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        try:
            def page(snap, text):
                if installer.poll() is not None:
                    raise AssertionError(f"the installer ended ({installer.returncode})")
                return next((w for w in snap.windows if "Setup" in w["title"] and any(
                    text in c["text"] for c in w["children"])), None)
            name = os.path.basename(self.installer)
            self.s.wait(lambda snap: page(snap, "Welcome to"), "the installer's first page",
                        program=name)
            subprocess.run(["xdotool", "mousemove", "800", "600"], env=self.s.env, check=True,
                           timeout=30)
            self.s.keys("shift")
            self.s.keys("Return")
            licence = self.s.wait(lambda snap: page(snap, "GNU GENERAL PUBLIC LICENSE"),
                                  "the licence page", program=name)
            texts = "\n".join(c["text"] for c in licence["children"])
            self.assertIn("Version 3, 29 June 2007", texts)
            self.assertIn("Scrubwarden removes the browsing traces", texts)
            self.assertIn("free software under the GNU General Public License", texts)
            # Shown, not to be agreed to: the GPL asks for no acceptance.
            buttons = [c["text"].replace("&", "") for c in licence["children"]
                       if c["class"] == "Button"]
            self.assertIn("Next >", buttons)
            self.assertNotIn("I Agree", buttons)
            # Cancel, and yes to the question whether to quit.
            self.s.keys("Escape")
            self.s.wait(lambda snap: any("Are you sure" in t for w in snap.windows
                                         for t in (c["text"] for c in w["children"])),
                        "the question whether to quit", program=name)
            self.s.keys("Return")
            self.assertEqual(installer.wait(timeout=TIMEOUT), 1, "the installer was cancelled")
        finally:
            if installer.poll() is None:
                installer.kill()
                installer.wait()
        self.assertEqual(self.installer_keys(), [], "nothing installed")

    def test_0_installer_keeps_the_folders_it_made_that_are_not_empty(self):
        # Another folder: the installer makes e2e-install, a and b; a user's file goes into a.
        top = os.path.join(self.s.drive_c, "e2e-install")
        folder = os.path.join(top, "a", "b", "Scrubwarden")
        self.s.quiet("wine", self.installer, "/S", "/D=C:\\e2e-install\\a\\b\\Scrubwarden")
        self.assertTrue(os.path.isfile(os.path.join(folder, "scrubwarden.exe")))
        with open(os.path.join(top, "a", "keep.txt"), "w") as f:
            f.write("the user's\n")
        self.s.quiet("wine", os.path.join(folder, "Uninstall.exe"), "/S")
        end = time.monotonic() + TIMEOUT
        while (os.path.exists(os.path.join(top, "a", "b")) or self.installer_keys()) and \
                time.monotonic() < end:
            time.sleep(0.5)
        self.assertEqual([(os.path.relpath(d, top), sorted(f)) for d, _, f in os.walk(top)],
                         [(".", []), ("a", ["keep.txt"])])
        self.assertEqual(self.installer_keys(), [])

    def test_0_windows_version_is_the_one_asked_for(self):
        # The per-program setting took: the inspector, set up as the program is, sees it.
        version = os.environ.get("SW_E2E_WINVER")
        if not version:
            self.skipTest("no Windows version asked for")
        numbers = {"winxp": "5.1", "winxp64": "5.2", "win2k": "5.0", "win7": "6.1"}
        out = subprocess.run(["wine", self.s.inspector, "version"], env=self.s.env,
                             stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             timeout=TIMEOUT).stdout.strip()
        self.assertEqual(out, numbers[version])

    def test_1_focus_walks_both_panels_top_down(self):
        self.assertEqual(self.focus_text(), BUTTONS[0])
        seen = []
        for _ in BUTTONS:
            self.s.keys("Tab")
            seen.append(self.focus_text())
        self.assertEqual(seen, BUTTONS[1:] + BUTTONS[:1])
        self.s.keys("shift+Tab")
        self.assertEqual(self.focus_text(), BUTTONS[-1])

    def test_2_about_with_ctrl_a_esc_and_enter(self):
        snap = self.s.inspect()
        main = snap.window(MAIN_CAPTION)
        self.assertEqual(main["client"], [513, 192])
        if self.shots:
            self.s.screenshot(main, os.path.join(self.shots, "windows-main-96.png"))
        self.s.keys("ctrl+a")
        about = self.s.wait(lambda snap: snap.window(ABOUT_CAPTION), "the About dialog")
        self.assertEqual(self.focus_text(), "OK")
        self.assertEqual(about["client"], [394, 299])
        self.assertIn("Scrubwarden - The ultimate Browser Privacy Suite!",
                      [c["text"][-49:] for c in about["children"] if c["class"] == "Edit"])
        if self.shots:
            self.s.screenshot(about, os.path.join(self.shots, "windows-about-96.png"))
        self.s.keys("Escape")
        self.s.wait(lambda snap: snap.window(ABOUT_CAPTION) is None, "About closed by Esc")
        self.assertEqual(self.focus_text(), BUTTONS[0])
        # Again: one dialog, and Enter on OK closes it.
        self.s.keys("ctrl+a")
        self.s.wait(lambda snap: snap.window(ABOUT_CAPTION), "the About dialog again")
        self.s.keys("ctrl+a")  # the dialog has the focus: the main window's shortcut is not its
        self.assertEqual(len([w for w in self.s.inspect().windows
                              if w["title"] == ABOUT_CAPTION]), 1)
        self.s.keys("Return")
        self.s.wait(lambda snap: snap.window(ABOUT_CAPTION) is None, "About closed by Enter")

    def test_3_internet_explorer_buttons(self):
        self.add_typed_urls()
        self.press(BUTTONS[4])
        self.expect_message("Successful!", KEY_DELETED)
        self.assertFalse(self.registry_has_key())

        root, dos = self.windows_dir("win")
        tif = os.path.join(root, fixtures.TIF)
        self.press(BUTTONS[5])
        self.answer_prompt(WIN_PROMPT, "Go to your Windows directory and click SAVE", dos)
        self.expect_message("Successful!", "Successful!  IE cookies killed.")
        self.assertEqual(sorted(os.listdir(tif)), sorted(fixtures.IE_CACHE + ["Content.IE5"]))

        self.press(BUTTONS[6])
        self.answer_prompt(WIN_PROMPT, "Go to your Windows directory and click SAVE", dos)
        self.expect_message("Successful!", "Successful!  IE cache killed.")
        self.assertEqual(os.listdir(tif), ["Content.IE5"])
        for kept in fixtures.IE_KEPT:
            self.assertTrue(os.path.isfile(os.path.join(root, kept)), kept)

        # The combined run on fresh files: history, then one prompt, then one summary.
        self.add_typed_urls()
        root, dos = self.windows_dir("win2")
        self.press(BUTTONS[7])
        self.expect_message("Successful!", KEY_DELETED)
        self.answer_prompt(WIN_PROMPT, "Go to your Windows directory and click SAVE", dos)
        self.expect_message(
            "Successful!", "Successful!  Scrubwarden has removed your IE cache, cookies, and "
            "history!")
        self.assertEqual(os.listdir(os.path.join(root, fixtures.TIF)), ["Content.IE5"])
        self.assertFalse(self.registry_has_key())

    def test_4_netscape_buttons(self):
        root, dos = self.netscape_root("ns")
        before = fixtures.snapshot(root)
        self.press(BUTTONS[0])
        self.answer_prompt(NS_PROMPT, "Go to the Netscape directory and click Save", dos)
        self.expect_message("Successful!", "Successful!   3 profile(s) protected with "
                            "Scrubwarden.  The URL history was killed.  ")
        # The search leaves its caption on the window.
        self.assertEqual(self.s.inspect().main()["title"], "Scrubwarden v2.1")
        expected = dict(before)
        for profile, (old, new) in zip(fixtures.PROFILES, fixtures.PREFS):
            expected[os.path.join(profile, "prefs.js")] = new
            expected[os.path.join(profile, "PREFS.BAK")] = old
        self.assertEqual(fixtures.snapshot(root), expected)

        self.press(BUTTONS[1])
        self.answer_prompt(NS_PROMPT, "Go to the Netscape directory and click Save", dos)
        self.expect_message("Successful!", "Successful!   3 profile(s) protected with "
                            "Scrubwarden.  The cookies were killed.  ")
        for profile in fixtures.PROFILES:
            del expected[os.path.join(profile, "cookies.txt")]
        self.assertEqual(fixtures.snapshot(root), expected)

        self.press(BUTTONS[2])
        self.answer_prompt(NS_PROMPT, "Go to the Netscape directory and click Save", dos)
        self.expect_message("Successful!", "Successful!   3 profile(s) protected with "
                            "Scrubwarden.  The cache was killed.  ")
        for profile in fixtures.PROFILES:
            for name in fixtures.CACHE_FILES:
                del expected[os.path.join(profile, "Cache", name)]
        self.assertEqual(fixtures.snapshot(root), expected)

        root, dos = self.netscape_root("ns2")
        self.press(BUTTONS[3])
        self.answer_prompt(NS_PROMPT, "Go to the Netscape directory and click Save", dos)
        self.expect_message("Successful!", "Successful!  Scrubwarden has removed your Netscape "
                            "cache, cookies, and history!")
        after = fixtures.snapshot(root)
        for profile in fixtures.PROFILES:
            self.assertNotIn(os.path.join(profile, "cookies.txt"), after)
            self.assertIn(os.path.join(profile, "PREFS.BAK"), after)
            self.assertIn(os.path.join(profile, fixtures.CACHE_KEPT), after)

    def test_5_cancelled_prompt_shows_nothing(self):
        root, dos = self.netscape_root("ns3")
        before = fixtures.snapshot(root)
        self.press(BUTTONS[0])
        shot = os.path.join(self.shots, "windows-prompt-96.png") if self.shots else None
        prompt = self.s.wait(lambda snap: snap.window(NS_PROMPT), "the Netscape prompt")
        if shot:
            self.s.screenshot(prompt, shot)
        self.s.keys("Escape")
        self.s.wait(lambda snap: snap.window(NS_PROMPT) is None, "the prompt cancelled")
        time.sleep(1)
        self.assertEqual([w["title"] for w in self.s.inspect().windows], [MAIN_CAPTION])
        self.assertEqual(fixtures.snapshot(root), before)
        self.assertIsNone(self.s.program.poll())

    def test_6_ctrl_x_ends_at_once_with_about_open(self):
        self.s.keys("ctrl+a")
        self.s.wait(lambda snap: snap.window(ABOUT_CAPTION), "the About dialog")
        self.s.mouse("activate", MAIN_CAPTION)
        self.s.keys("ctrl+x")
        self.assertEqual(self.s.program_ended(), 0)

    def test_7_close_box_ends_once_about_is_closed(self):
        self.s.keys("ctrl+a")
        self.s.wait(lambda snap: snap.window(ABOUT_CAPTION), "the About dialog")
        self.s.mouse("close", MAIN_CAPTION)
        self.s.wait(lambda snap: snap.window(MAIN_CAPTION) is None, "the main window closed")
        self.assertIsNone(self.s.program_ended(timeout=2), "About keeps the program running")
        self.s.keys("Escape")
        self.assertEqual(self.s.program_ended(), 0)

    def test_8_high_dpi(self):
        # The last case: the session stays at 192 DPI.
        try:
            for dpi in (120, 144, 192):
                self.s.program.kill()
                self.s.program.wait()
                self.s.set_dpi(dpi)
                self.s.start_program()
                main = self.s.inspect().window(MAIN_CAPTION)
                # A caption too wide for one line shows on two, and its button still holds it as
                # it is: that is what screen readers and automation read.
                texts = {c["text"] for c in main["children"] if c["class"] == "Button"}
                self.assertEqual(sorted(set(BUTTONS) - texts), [], f"{dpi} DPI: {sorted(texts)}")
                if self.shots:
                    self.s.screenshot(main, os.path.join(self.shots, f"windows-main-{dpi}.png"))
            self.assertEqual(main["client"], [1026, 384])
            self.s.keys("ctrl+a")
            about = self.s.wait(lambda snap: snap.window(ABOUT_CAPTION), "the About dialog")
            self.assertEqual(about["client"], [787, 598])
            if self.shots:
                self.s.screenshot(about, os.path.join(self.shots, "windows-about-192.png"))
                self.s.keys("Escape")
                self.press(BUTTONS[0])
                prompt = self.s.wait(lambda snap: snap.window(NS_PROMPT), "the prompt")
                self.s.screenshot(prompt, os.path.join(self.shots, "windows-prompt-192.png"))
                self.s.keys("Escape")
        finally:
            self.s.program.kill()
            self.s.program.wait()


def run_suite(test_case, usage, arguments, tools):
    """Runs the test case's tests: 2 when the command line does not have `arguments` arguments
    (`usage` is shown), 77 (skipped) when a tool is missing, else 0 or 1."""
    if len(sys.argv) != arguments + 1:
        print(usage, file=sys.stderr)
        return 2
    for tool in tools:
        if shutil.which(tool) is None:
            print(f"{tool} is missing: skipped", file=sys.stderr)
            return 77
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(test_case)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


def main():
    return run_suite(ScrubwardenOnWine, __doc__, 3,
                     ("Xvfb", "xdotool", "wine", "wineserver", "import"))


if __name__ == "__main__":
    sys.exit(main())
