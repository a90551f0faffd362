#!/usr/bin/env python3
"""The table of awkward trees (tests/e2e/cases.py) against the installed scrubwarden.exe under
Wine: the installer is run silently in a Wine prefix of its own, and for each case the installed
program is started, driven with keys only, its message read from the window, the chosen folder
compared with what the case expects for Windows and the outside folder with what it was. Cases
that cannot exist on Windows are skipped with the table's reason.

usage: e2e_win_cases.py WININSPECT_EXE INSTALLER_EXE
Exit 77 (skipped) where Xvfb, xdotool or Wine is missing."""

import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
import cases  # noqa: E402
import disks  # noqa: E402
import e2e_win  # noqa: E402

# How the disk is reached -> the folder of its cases there.
DRIVES = {"Z:": "z", "D:": "d"}
# Where the whole table runs through D:, not only its layouts of old disks: NTFS, whose links
# are Windows' own reparse points. Elsewhere they are links of the host, as on C:.
WHOLE_TABLE = {"ntfs"}
NS_PROMPT = (e2e_win.NS_PROMPT, "Go to the Netscape directory and click Save")
WIN_PROMPT = (e2e_win.WIN_PROMPT, "Go to your Windows directory and click SAVE")


def shown_message(snap):
    """(title, texts) of the message box on the screen, whichever it is, so that a wrong one
    fails at once and says what it was."""
    for title in ("Successful!", "Error!", "Error", "Scrubwarden"):
        texts = snap.message(title)
        if texts is not None:
            return title, texts
    return None


def build(case, base, link=os.symlink):
    root, outside = os.path.join(base, "root"), os.path.join(base, "outside")
    os.makedirs(root)
    try:
        case.build(root, outside, link)
    except BaseException:
        if case.cleanup:
            case.cleanup(root)
        raise


class CasesOnWine(unittest.TestCase):
    """One Wine session and one installation for the whole table."""

    session = None
    # The main suite's way of pressing a button and answering a prompt.
    press = e2e_win.ScrubwardenOnWine.press
    answer_prompt = e2e_win.ScrubwardenOnWine.answer_prompt

    @classmethod
    def setUpClass(cls):
        inspector, installer = sys.argv[1], sys.argv[2]
        cls.work = tempfile.mkdtemp(prefix="sw-e2e-cases-")
        cls.session = e2e_win.Session(None, inspector, cls.work)
        try:
            cls.session.start_display()
            cls.session.make_prefix()
            cls.session.quiet("wine", installer, "/S")
            users = os.path.join(cls.session.drive_c, "users")
            installed = [os.path.join(d, "scrubwarden.exe") for d, _, files in os.walk(users)
                         if "scrubwarden.exe" in files
                         and os.sep + "Programs" + os.sep in d + os.sep]
            if len(installed) != 1:
                raise AssertionError(f"the installer put scrubwarden.exe at {installed}")
            cls.session.exe = installed[0]
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.session:
            cls.session.close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def fresh_session(self):
        """Every program of the prefix ended with its server, and a new session started: the
        first program of a session is slow to start, and would be the next case's."""
        self.session.stop_server()
        self.session.quiet("wineserver", "-p")
        self.session.quiet("wine", "cmd", "/c", "exit")

    def test_each_case_of_the_table(self):
        for number, case in enumerate(cases.CASES):
            with self.subTest(case.name):
                if isinstance(case.windows, str):
                    self.skipTest(case.windows)
                self.run_case(number, case)

    def test_each_case_on_the_disks_of_old_machines(self):
        if os.environ.get("WINEARCH") == "win32":
            self.skipTest("the disks of old machines run on the x86-64 width only: both widths "
                          "build one file layer over the same drivers, and the i686 width runs "
                          "the table on the prefix's own disk")
        disks.each_medium(self, self.work, self.run_table_on)

    def run_table_on(self, medium, work):
        """The table's layouts of old disks on the medium, reached through Wine's Z: (the whole
        host) and as drive D: of the prefix, each in a folder of its own; on NTFS the whole
        table through D:."""
        if medium.read_only:
            chosen = [(n, c) for n, c in enumerate(cases.CASES)
                      if c.read_only and c.read_only[1]]
        else:
            chosen = list(enumerate(cases.CASES))
        staged = os.path.join(work, "staged") if medium.read_only else None
        if staged:
            for folder in DRIVES.values():
                for number, case in chosen:
                    build(case, os.path.join(staged, folder, str(number)))
        drive_d = os.path.join(self.session.prefix, "dosdevices", "d:")
        with medium.mounted(work, staged) as top:
            try:
                for drive in DRIVES:
                    # While D: stands for the mount, Wine names its files through D: even when
                    # they were opened through Z:.
                    if drive == "D:":
                        os.symlink(top, drive_d)
                    for number, case in chosen:
                        with self.subTest(medium=medium.name, drive=drive, case=case.name):
                            self.run_on(medium, top, drive, number, case)
            finally:
                if os.path.lexists(drive_d):
                    os.remove(drive_d)
                # No program of the prefix may hold a file of the mount when it goes.
                self.fresh_session()

    def run_on(self, medium, top, drive, number, case):
        if drive == "Z:" and not case.layout:
            self.skipTest("through Z: only the layouts of old disks run")
        if medium.read_only:
            outcome = case.read_only[1]
        else:
            if isinstance(case.windows, str):
                self.skipTest(case.windows)
            if not case.layout and medium.name not in WHOLE_TABLE:
                self.skipTest("links of the host and odd names run on the suite's own folder")
            why = medium.cannot_hold(case.needs)
            if why:
                self.skipTest(why)
            outcome = case.windows
        base = os.path.join(top, DRIVES[drive], str(number))
        if not medium.read_only:
            build(case, base, medium.link)
        if drive == "D:":
            dos = f"D:\\{DRIVES[drive]}\\{number}\\root"
        else:
            dos = "Z:" + base.replace("/", "\\") + "\\root"
        self.run_in(base, dos, case, outcome)

    def run_case(self, number, case):
        base = os.path.join(self.session.drive_c, "cases", str(number))
        build(case, base)
        self.run_in(base, f"C:\\cases\\{number}\\root", case, case.windows)

    def run_in(self, base, dos, case, outcome):
        """Runs the case built in base, its chosen folder named dos in Windows' spelling."""
        self.s = self.session
        root, outside = os.path.join(base, "root"), os.path.join(base, "outside")
        drives = []
        try:
            drives = cases.make_drives(case, root, self.s.prefix)
            self.run_built(case, root, outside, dos, outcome)
        finally:
            for link in drives:
                os.remove(link)
            if case.cleanup:
                case.cleanup(root)

    def run_built(self, case, root, outside, dos, outcome):
        before, outside_before = cases.snapshot(root), cases.snapshot(outside)
        title, text = cases.message_for(outcome, lambda rel: dos + "\\" + rel.replace("/", "\\"))
        self.s.start_program()
        try:
            self.at = 0
            self.press(case.button.replace("&", "&&"))
            prompt, instruction = NS_PROMPT if case.button in cases.NETSCAPE_STEPS else WIN_PROMPT
            self.answer_prompt(prompt, instruction, dos)
            shown = self.s.wait(shown_message, f"message box {title!r}")
            self.assertEqual(shown, (title, [text]))
            self.s.keys("Return")
            if outcome.ends:
                self.assertEqual(self.s.program_ended(), 1)
            else:
                self.s.wait(lambda snap: snap.window(title) is None, f"{title!r} gone")
                self.s.keys("ctrl+x")
                self.assertEqual(self.s.program_ended(), 0)
        except BaseException:
            # A window that came too late or a box left open would stand in the next case's way:
            # every program of the prefix ends with its server.
            self.fresh_session()
            raise
        finally:
            if self.s.program.poll() is None:
                self.s.program.kill()
                self.s.program.wait()
        self.assertEqual(cases.snapshot(outside), outside_before)
        self.assertEqual(cases.snapshot(root), outcome.expected(before))


def main():
    return e2e_win.run_suite(CasesOnWine, __doc__, 2, ("Xvfb", "xdotool", "wine", "wineserver"))


if __name__ == "__main__":
    sys.exit(main())
