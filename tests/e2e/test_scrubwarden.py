"""The program driven only by keys as a person would, checked by what a person sees (window titles,
the texts of message boxes, where the focus is) and by what is left on disk."""

import os
import tempfile
import unittest

import context
import fixtures
from desktop import wait_for
from program import ABOUT_TITLE, BUTTONS, MAIN_TITLE, Scrubwarden

NS_PROMPT = "Goto root Netscape dir OR click Save to SEARCH"
NS_SUGGESTION = "Go to the Netscape directory and click Save"
WIN_PROMPT = "Goto your Windows 95/98/NT directory"
WIN_SUGGESTION = "Go to your Windows directory and click SAVE"

KEY_DELETED = "Successful!  Please restart Internet Explorer.  The history will be killed."
KEY_REFUSED = "Could not delete key.  (The history may have already been killed)"


class EndToEnd(unittest.TestCase):
    def setUp(self):
        self.desktop = context.DESKTOP
        self.work = tempfile.mkdtemp(prefix="case-", dir=self.desktop.root)
        self.prefix = fixtures.wine_prefix(os.path.join(self.work, "prefix"))

    def start(self):
        return Scrubwarden(self.desktop, context.EXE, self.prefix)

    def expect_message(self, sw, title, text, has_icon=False):
        """The message box a person sees next: its title, its text, OK alone, and whether it
        carries an icon. Closed with Enter."""
        shown, buttons, icon = sw.read_message(title)
        self.assertEqual(shown, text)
        self.assertEqual(buttons, ["OK"])
        self.assertEqual(icon, has_icon)
        sw.close_message(title)

    def end(self, sw):
        self.assertEqual(sw.exit_with_ctrl_x(), 0, sw.output())

    def user_reg(self):
        return fixtures.read(os.path.join(self.prefix, "user.reg"))

    # --- the main window ------------------------------------------------------------------------

    def test_focus_starts_on_the_first_button_and_tab_walks_each_panel_top_down(self):
        with self.start() as sw:
            self.assertEqual(sw.app.focused_button(), BUTTONS[0])
            seen = [BUTTONS[0]]
            self.desktop.focus(sw.main)
            for _ in BUTTONS:
                self.desktop.key("Tab")
                seen.append(sw.focus_moved_from(seen[-1]))
            self.assertEqual(seen, BUTTONS + BUTTONS[:1])
            self.end(sw)

    def test_ctrl_x_ends_the_program_with_status_0_also_while_about_is_open(self):
        with self.start() as sw:
            sw.keys_to_main("ctrl+a")
            self.desktop.wait_window(ABOUT_TITLE)
            self.assertEqual(sw.exit_with_ctrl_x(), 0, sw.output())

    def test_about_opens_with_ctrl_a_and_closes_with_esc(self):
        with self.start() as sw:
            sw.keys_to_main("Tab", "Tab")  # any button may have the focus
            sw.keys_to_main("ctrl+a")
            about = self.desktop.wait_window(ABOUT_TITLE)
            dialog = sw.app.window("dialog", ABOUT_TITLE)
            self.assertIsNotNone(dialog)
            labels = [n.name for n in dialog.find("label")]
            self.assertIn("Scrubwarden v2.1", labels)
            info = [n.text for n in dialog.walk() if n.role == "text"]
            self.assertEqual(len(info), 1)
            self.assertTrue(info[0].startswith("Have you ever noticed that Netscape"), info)
            self.assertTrue(info[0].endswith("Scrubwarden - The ultimate Browser Privacy Suite!"))
            self.assertEqual(sorted(n.name for n in dialog.find("push button")),
                             ["OK", "Website"])
            self.assertEqual(sw.app.focused_button(), "OK")
            self.desktop.focus(about)
            self.desktop.key("Escape")
            self.desktop.wait_window_gone(ABOUT_TITLE)
            self.assertEqual(self.desktop.visible_windows(MAIN_TITLE), [sw.main])
            self.end(sw)

    # --- Internet Explorer ----------------------------------------------------------------------

    def test_ie_history_twice_deletes_the_key_then_reports_it_gone(self):
        with self.start() as sw:
            sw.tab_to("Kill Internet Explorer v3.x+ History")
            self.desktop.key("space")
            self.expect_message(sw, "Successful!", KEY_DELETED)
            self.assertEqual(self.user_reg(), fixtures.USER_REG_WITHOUT_KEY)

            sw.keys_to_main("space")  # the focus stayed on the button
            self.expect_message(sw, "Error", KEY_REFUSED)
            self.assertEqual(self.user_reg(), fixtures.USER_REG_WITHOUT_KEY)
            self.end(sw)

    def test_ie_combined_run_on_a_windows_directory(self):
        windir = fixtures.windows_dir(os.path.join(self.work, "WINDOWS"))
        with self.start() as sw:
            sw.tab_to("Kill IE History, Cookies, & Cache!")
            self.desktop.key("Return")
            self.expect_message(sw, "Successful!", KEY_DELETED)
            self.assertEqual(sw.prompt_field(WIN_PROMPT), WIN_SUGGESTION)
            sw.answer_prompt(WIN_PROMPT, windir, WIN_SUGGESTION)
            self.expect_message(
                sw, "Successful!",
                "Successful!  Scrubwarden has removed your IE cache, cookies, and history!")
            self.end(sw)
        self.assertEqual(self.user_reg(), fixtures.USER_REG_WITHOUT_KEY)
        # Every file directly in the folder is gone; what lies deeper, and beside it, stays.
        left = fixtures.snapshot(windir)
        self.assertEqual(sorted(p for p, data in left.items() if data is not None),
                         sorted(fixtures.IE_KEPT))
        self.assertFalse(os.path.exists(os.path.join(windir, WIN_SUGGESTION)))

    def test_ie_cookies_in_a_folder_without_temporary_files_shows_the_error_with_its_icon(self):
        empty = os.path.join(self.work, "empty")
        os.makedirs(empty)
        with self.start() as sw:
            sw.tab_to("Kill Internet Explorer Cookies")
            self.desktop.key("space")
            sw.answer_prompt(WIN_PROMPT, empty, WIN_SUGGESTION)
            self.expect_message(sw, "Error!", "Could not find cookie directory!", has_icon=True)
            self.end(sw)
        self.assertEqual(os.listdir(empty), [])

    # --- Netscape -------------------------------------------------------------------------------

    def test_netscape_history_rewrites_every_profile_and_keeps_a_backup(self):
        root = fixtures.netscape_root(os.path.join(self.work, "Netscape"))
        before = fixtures.snapshot(root)
        with self.start() as sw:
            self.assertEqual(sw.app.focused_button(), "Kill Netscape History")
            sw.keys_to_main("space")
            self.assertEqual(sw.prompt_field(NS_PROMPT), NS_SUGGESTION)
            sw.answer_prompt(NS_PROMPT, root, NS_SUGGESTION)
            self.expect_message(
                sw, "Successful!",
                "Successful!   3 profile(s) protected with Scrubwarden.  "
                "The URL history was killed.  ")
            self.end(sw)
        after = fixtures.snapshot(root)
        expected = dict(before)
        for profile, (old, new) in zip(fixtures.PROFILES, fixtures.PREFS):
            expected[os.path.join(profile, "prefs.js")] = new
            expected[os.path.join(profile, "PREFS.BAK")] = old
        self.assertEqual(after, expected)

    def test_netscape_combined_run_over_three_profiles(self):
        root = fixtures.netscape_root(os.path.join(self.work, "Netscape"))
        with self.start() as sw:
            sw.tab_to("Kill History, Cookies, & Cache!")
            self.desktop.key("Return")
            sw.answer_prompt(NS_PROMPT, root, NS_SUGGESTION)
            self.expect_message(
                sw, "Successful!",
                "Successful!  Scrubwarden has removed your Netscape cache, cookies, and history!")
            self.end(sw)
        for profile, (old, new) in zip(fixtures.PROFILES, fixtures.PREFS):
            p = os.path.join(root, profile)
            self.assertEqual(fixtures.read(os.path.join(p, "prefs.js")), new)
            self.assertEqual(fixtures.read(os.path.join(p, "PREFS.BAK")), old)
            self.assertFalse(os.path.exists(os.path.join(p, "cookies.txt")))
            self.assertFalse(os.path.exists(os.path.join(p, "PREFS.NEW")))
            self.assertEqual(sorted(fixtures.snapshot(os.path.join(p, "Cache"))),
                             ["sub", os.path.join("sub", "kept.dat")])
        self.assertEqual(fixtures.read(os.path.join(root, "readme.txt")), b"not a profile\n")

    def test_netscape_history_finds_the_profile_at_the_bottom_of_a_deep_chain(self):
        """20,000 nested folders: each of their paths is the window's caption in turn while the
        search looks into it, and the profile at the bottom is rewritten."""
        root = os.path.join(self.work, "Deep")
        old, new = fixtures.PREFS[0]
        bottom = fixtures.make_chain(root, "d", 20000, {"prefs.js": old})
        try:
            with self.start() as sw:
                sw.keys_to_main("space")
                sw.answer_prompt(NS_PROMPT, root, NS_SUGGESTION)
                self.desktop.wait_window("Successful!", timeout=300)
                self.expect_message(
                    sw, "Successful!",
                    "Successful!   1 profile(s) protected with Scrubwarden.  "
                    "The URL history was killed.  ")
                self.end(sw)
            self.assertEqual(fixtures.read_at(bottom, "prefs.js"), new)
            self.assertEqual(fixtures.read_at(bottom, "PREFS.BAK"), old)
        finally:
            os.close(bottom)
            fixtures.remove_chain(root, "d")

    def test_folders_chosen_through_links_are_cleaned(self):
        """The Windows directory chosen below the prefix's C: drive (a link to drive_c), and a
        Netscape root chosen through a link: both are cleaned as when chosen by their own paths."""
        windir = fixtures.windows_dir(os.path.join(self.prefix, "drive_c", "WINDOWS"))
        os.makedirs(os.path.join(self.prefix, "dosdevices"))
        os.symlink("../drive_c", os.path.join(self.prefix, "dosdevices", "c:"))
        root = fixtures.netscape_root(os.path.join(self.work, "Netscape"))
        os.symlink("Netscape", os.path.join(self.work, "linked"))
        with self.start() as sw:
            sw.tab_to("Kill IE History, Cookies, & Cache!")
            self.desktop.key("Return")
            self.expect_message(sw, "Successful!", KEY_DELETED)
            sw.answer_prompt(WIN_PROMPT, os.path.join(self.prefix, "dosdevices", "c:", "WINDOWS"),
                             WIN_SUGGESTION)
            self.expect_message(
                sw, "Successful!",
                "Successful!  Scrubwarden has removed your IE cache, cookies, and history!")
            sw.tab_to("Kill History, Cookies, & Cache!")
            self.desktop.key("Return")
            sw.answer_prompt(NS_PROMPT, os.path.join(self.work, "linked"), NS_SUGGESTION)
            self.expect_message(
                sw, "Successful!",
                "Successful!  Scrubwarden has removed your Netscape cache, cookies, and history!")
            self.end(sw)
        left = fixtures.snapshot(windir)
        self.assertEqual(sorted(p for p, data in left.items() if data is not None),
                         sorted(fixtures.IE_KEPT))
        for profile, (old, new) in zip(fixtures.PROFILES, fixtures.PREFS):
            p = os.path.join(root, profile)
            self.assertEqual(fixtures.read(os.path.join(p, "prefs.js")), new)
            self.assertFalse(os.path.exists(os.path.join(p, "cookies.txt")))

    def test_cancelled_prompt_changes_nothing_and_shows_nothing(self):
        root = fixtures.netscape_root(os.path.join(self.work, "Netscape"))
        before = fixtures.snapshot(self.work)
        with self.start() as sw:
            sw.tab_to("Kill History, Cookies, & Cache!")
            self.desktop.key("Return")
            window = self.desktop.wait_window(NS_PROMPT)
            # Half a path typed opens the completion list; the first Escape closes only that.
            self.desktop.focus(window)
            self.desktop.type(os.path.join(root, "Us"))
            shown = {sw.main, window}
            wait_for("the completion list", lambda: set(sw.visible_windows()) - shown)
            self.desktop.key("Escape")
            wait_for("the list to close", lambda: set(sw.visible_windows()) == shown)
            sw.cancel_prompt(NS_PROMPT)
            # A message box would be modal: About could not open while it waits.
            sw.keys_to_main("ctrl+a")
            self.desktop.wait_window(ABOUT_TITLE)
            self.assertEqual([w.role for w in sw.app.snapshot().children if w.showing],
                             ["frame", "dialog"])
            self.end(sw)
        self.assertEqual(fixtures.snapshot(self.work), before)
