"""The table of awkward trees (cases.py), each against the Linux program: one run per case, from
the button through the folder prompt to its message, then the chosen folder compared with what
the case expects and the outside folder with what it was."""

import os
import tempfile
import unittest

import cases
import context
import fixtures
from program import Scrubwarden

PROMPTS = {
    True: ("Goto root Netscape dir OR click Save to SEARCH",
           "Go to the Netscape directory and click Save"),
    False: ("Goto your Windows 95/98/NT directory", "Go to your Windows directory and click SAVE"),
}


class Cases(unittest.TestCase):
    def test_each_case_of_the_table(self):
        for case in cases.CASES:
            with self.subTest(case.name):
                self.run_case(case)

    def run_case(self, case):
        desktop = context.DESKTOP
        work = tempfile.mkdtemp(prefix="case-", dir=desktop.root)
        root, outside = os.path.join(work, "root"), os.path.join(work, "outside")
        os.makedirs(root)
        try:
            case.build(root, outside)
            prefix = fixtures.wine_prefix(os.path.join(work, "prefix"))
            cases.make_drives(case, root, prefix)
            self.run_built(case, root, outside, prefix)
        finally:
            if case.cleanup:
                case.cleanup(root)

    def run_built(self, case, root, outside, prefix):
        desktop = context.DESKTOP
        before, outside_before = cases.snapshot(root), cases.snapshot(outside)
        outcome = case.linux
        title, text = cases.message_for(outcome, lambda rel: os.path.join(root, rel))
        with Scrubwarden(desktop, context.EXE, prefix) as sw:
            sw.tab_to(case.button)
            desktop.key("Return")
            prompt, suggestion = PROMPTS[case.button in cases.NETSCAPE_STEPS]
            sw.answer_prompt(prompt, root, suggestion)
            shown, buttons, _ = sw.read_message(title)
            self.assertEqual((shown, buttons), (text, ["OK"]))
            sw.close_message(title)
            if outcome.ends:
                self.assertEqual(sw.wait_exit(), 1, sw.output())
            else:
                self.assertEqual(sw.exit_with_ctrl_x(), 0, sw.output())
        self.assertEqual(cases.snapshot(outside), outside_before)
        self.assertEqual(cases.snapshot(root), outcome.expected(before))
