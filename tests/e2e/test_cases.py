"""The table of awkward trees (cases.py), each against the Linux program: one run per case, from
the button through the folder prompt to its message, then the chosen folder compared with what
the case expects, the outside folder with what it was and the Wine prefix with what the button
leaves of it. The whole table runs on the suite's own folder, then again on each file system of
disks.py that the machine can mount."""

import os
import tempfile
import unittest

import cases
import context
import disks
import fixtures
from program import Scrubwarden

PROMPTS = {
    True: ("Goto root Netscape dir OR click Save to SEARCH",
           "Go to the Netscape directory and click Save"),
    False: ("Goto your Windows 95/98/NT directory", "Go to your Windows directory and click SAVE"),
}


def build(case, work, link=os.symlink):
    root, outside = os.path.join(work, "root"), os.path.join(work, "outside")
    os.makedirs(root)
    try:
        case.build(root, outside, link)
        fixtures.wine_prefix(os.path.join(work, "prefix"))
    except BaseException:
        if case.cleanup:
            case.cleanup(root)
        raise


class Cases(unittest.TestCase):
    def test_each_case_of_the_table(self):
        for case in cases.CASES:
            with self.subTest(case.name):
                work = tempfile.mkdtemp(prefix="case-", dir=context.DESKTOP.root)
                build(case, work)
                self.run_case(case, work, case.linux)

    def test_each_case_on_the_disks_of_old_machines(self):
        disks.each_medium(self, context.DESKTOP.root, self.run_table_on)

    def run_table_on(self, medium, work):
        if medium.read_only:
            # The trees are made first, then pressed into the read-only image.
            staged = os.path.join(work, "staged")
            chosen = [(n, c) for n, c in enumerate(cases.CASES) if c.read_only]
            for number, case in chosen:
                build(case, os.path.join(staged, str(number)))
            with medium.mounted(work, staged) as top:
                for number, case in chosen:
                    with self.subTest(medium=medium.name, case=case.name):
                        self.run_case(case, os.path.join(top, str(number)), case.read_only[0])
            return
        with medium.mounted(work) as top:
            for number, case in enumerate(cases.CASES):
                with self.subTest(medium=medium.name, case=case.name):
                    why = medium.cannot_hold(case.needs)
                    if why:
                        self.skipTest(why)
                    place = os.path.join(top, str(number))
                    build(case, place, medium.link)
                    self.run_case(case, place, case.linux)

    def run_case(self, case, work, outcome):
        desktop = context.DESKTOP
        root, outside = os.path.join(work, "root"), os.path.join(work, "outside")
        prefix = os.path.join(work, "prefix")
        try:
            cases.make_drives(case, root, prefix)
            self.run_built(case, root, outside, prefix, outcome)
        finally:
            if case.cleanup:
                case.cleanup(root)

    def run_built(self, case, root, outside, prefix, outcome):
        desktop = context.DESKTOP
        before, outside_before = cases.snapshot(root), cases.snapshot(outside)
        prefix_before = cases.snapshot(prefix)
        title, text = cases.message_for(outcome, lambda rel: os.path.join(root, rel))
        with Scrubwarden(desktop, context.EXE, prefix) as sw:
            sw.tab_to(case.button)
            desktop.key("Return")
            if case.button != cases.IE_HISTORY:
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
        prefix_after = dict(prefix_before)
        if outcome.message == cases.KEY_DELETED:
            prefix_after["user.reg"] = fixtures.USER_REG_WITHOUT_KEY
        self.assertEqual(cases.snapshot(prefix), prefix_after)
