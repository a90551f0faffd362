"""The program ended by a signal, as a logout or `kill` ends it: the same exit as File > Exit, and
nothing of its own left in the temporary directory, whether it idles or waits in a message box."""

import os
import signal
import tempfile
import unittest

import context
import fixtures
from program import Scrubwarden

KEY_DELETED = "Successful!  Please restart Internet Explorer.  The history will be killed."


class Signals(unittest.TestCase):
    def setUp(self):
        self.desktop = context.DESKTOP
        self.work = tempfile.mkdtemp(prefix="signals-", dir=self.desktop.root)

    def end_by(self, sig, in_message_box, runtime_dir=None):
        case = tempfile.mkdtemp(dir=self.work)
        prefix = fixtures.wine_prefix(os.path.join(case, "prefix"))
        tmp = os.path.join(case, "tmp")
        os.mkdir(tmp)
        env = {"TMPDIR": tmp}
        if runtime_dir is not None:
            env["XDG_RUNTIME_DIR"] = runtime_dir
        with Scrubwarden(self.desktop, context.EXE, prefix, env) as sw:
            # Qt's file dialog settings live there while the program runs.
            self.assertNotEqual(os.listdir(tmp), [])
            if in_message_box:
                sw.tab_to("Kill Internet Explorer v3.x+ History")
                self.desktop.key("space")
                self.assertEqual(sw.read_message("Successful!")[0], KEY_DELETED)
            sw.proc.send_signal(sig)
            self.assertEqual(sw.wait_exit(), 0, sw.output())
        self.assertEqual(os.listdir(tmp), [])
        expected = fixtures.USER_REG_WITHOUT_KEY if in_message_box else fixtures.USER_REG_WITH_KEY
        self.assertEqual(fixtures.read(os.path.join(prefix, "user.reg")), expected)

    def test_term_int_and_hup_end_it_as_file_exit_does_and_leave_no_folder(self):
        for sig, in_message_box in [(signal.SIGTERM, False), (signal.SIGTERM, True),
                                    (signal.SIGINT, False), (signal.SIGINT, True),
                                    (signal.SIGHUP, False)]:
            with self.subTest(signal=sig.name, in_message_box=in_message_box):
                self.end_by(sig, in_message_box)

    def test_no_usable_runtime_directory_leaves_no_folder_either(self):
        """Without a usable XDG_RUNTIME_DIR (empty, missing, open to others) the toolkit's runtime
        folder is the program's own and goes with it."""
        open_to_all = tempfile.mkdtemp(dir=self.work)
        os.chmod(open_to_all, 0o755)
        for runtime_dir in ["", os.path.join(self.work, "missing"), open_to_all]:
            with self.subTest(runtime_dir=runtime_dir):
                self.end_by(signal.SIGTERM, False, runtime_dir)
