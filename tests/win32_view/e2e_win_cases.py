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
import e2e_win  # noqa: E402

NS_PROMPT = (e2e_win.NS_PROMPT, "Go to the Netscape directory and click Save")
WIN_PROMPT = (e2e_win.WIN_PROMPT, "Go to your Windows directory and click SAVE")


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

    def test_each_case_of_the_table(self):
        for number, case in enumerate(cases.CASES):
            with self.subTest(case.name):
                if isinstance(case.windows, str):
                    self.skipTest(case.windows)
                self.run_case(number, case)

    def run_case(self, number, case):
        self.s = self.session
        base = os.path.join(self.s.drive_c, "cases", str(number))
        root, outside = os.path.join(base, "root"), os.path.join(base, "outside")
        os.makedirs(root)
        drives = []
        try:
            case.build(root, outside)
            drives = cases.make_drives(case, root, self.s.prefix)
            self.run_built(case, root, outside)
        finally:
            for link in drives:
                os.remove(link)
            if case.cleanup:
                case.cleanup(root)

    def run_built(self, case, root, outside):
        number = os.path.basename(os.path.dirname(root))
        before, outside_before = cases.snapshot(root), cases.snapshot(outside)
        dos = f"C:\\cases\\{number}\\root"
        outcome = case.windows
        title, text = cases.message_for(outcome, lambda rel: dos + "\\" + rel.replace("/", "\\"))
        self.s.start_program()
        try:
            self.at = 0
            self.press(case.button.replace("&", "&&"))
            prompt, instruction = NS_PROMPT if case.button in cases.NETSCAPE_STEPS else WIN_PROMPT
            self.answer_prompt(prompt, instruction, dos)
            snap = self.s.wait(lambda snap: snap.message(title) and snap, f"message box {title!r}")
            self.assertEqual(snap.message(title), [text])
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
            self.s.stop_server()
            self.s.quiet("wineserver", "-p")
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
