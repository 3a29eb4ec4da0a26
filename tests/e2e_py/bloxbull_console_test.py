"""bloxbull from cron and scripts: exit codes that show a failure, and a console without
colour escapes unless someone watches it on a terminal."""
import os
import pty
import select
import subprocess
import time
import unittest

from booth_fixture import BLOXBULL, ScratchCopy

ESC = b"\x1b"


def run_on_terminal(args, cwd, env_changes):
    """bloxbull with its standard output on a pseudo-terminal: (exit code, what it showed)."""
    env = dict(os.environ)
    env.pop("NO_COLOR", None)
    env.update(env_changes)
    master, slave = pty.openpty()
    try:
        proc = subprocess.Popen([BLOXBULL, *args], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                stdout=slave, stderr=subprocess.PIPE)
        os.close(slave)
        slave = -1
        shown = b""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], deadline - time.monotonic())
            if not ready:
                break
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal's other side closed: everything is read
                break
            if not chunk:
                break
            shown += chunk
        proc.stderr.close()
        return proc.wait(timeout=60), shown
    finally:
        os.close(master)
        if slave >= 0:
            os.close(slave)


class BloxbullConsoleTest(unittest.TestCase):

    def test_missing_input_exits_one_with_a_plain_console_on_a_pipe(self):
        cases = {
            "no arguments": ([], b"Error, Config file missing or invalid."),
            "no ascii bulletin": (["BALLOTIX.CFG"], b"Error, Specify an ascii bulletin file."),
            "no ansi bulletin": (["BALLOTIX.CFG", "B.TXT"],
                                 b"Error, Specify an ansi bulletin file."),
            "no such configuration": (["NOPE.CFG", "B.TXT", "B.ANS"],
                                      b"Error, Config file does not exist!"),
        }
        for name, (args, message) in cases.items():
            with self.subTest(case=name), ScratchCopy() as copy:
                entries = sorted(os.listdir(copy.path))
                run = copy.run(*args, env={"NO_COLOR": ""})
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stderr, b"")
                self.assertIn(message + b"\n\nSyntax: PROGRAM CONFIGFILE BULLETIN COLORBULLETIN\n",
                              run.stdout)
                self.assertNotIn(ESC, run.stdout)
                self.assertEqual(sorted(os.listdir(copy.path)), entries)  # nothing written

    def test_a_good_run_exits_zero_with_a_plain_console_on_a_pipe(self):
        with ScratchCopy() as copy:
            run = copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS")
            self.assertEqual(run.returncode, 0)
            self.assertEqual(run.stdout,
                             b"\nBloxbull Bulletin maker for Ballotix 3.50.\n"
                             b"Written for the Ballotix voting door.\n"
                             b"...\nError, Booth 2 vote file does not exist!\n...Done!")
            # The colour bulletin keeps its colours: only the console goes plain.
            self.assertIn(ESC, copy.read("B.ANS"))

    def test_colours_only_on_a_terminal_without_no_color(self):
        cases = {
            "terminal": ({}, True),
            "terminal, NO_COLOR set": ({"NO_COLOR": "1"}, False),
            "terminal, NO_COLOR empty": ({"NO_COLOR": ""}, True),
        }
        for name, (env, coloured) in cases.items():
            with self.subTest(case=name), ScratchCopy() as copy:
                code, shown = run_on_terminal(["BALLOTIX.CFG", "B.TXT", "B.ANS"], copy.path, env)
                self.assertEqual(code, 0)
                self.assertIn(b"Done!", shown)
                self.assertEqual(b"\x1b[0;34;40;1mBloxbull Bulletin maker" in shown, coloured)
                self.assertEqual(ESC in shown, coloured)
                code, shown = run_on_terminal(["NOPE.CFG", "B.TXT", "B.ANS"], copy.path, env)
                self.assertEqual(code, 1)
                self.assertEqual(b"\x1b[0;31;40;1mError, Config file does not exist!" in shown,
                                 coloured)


if __name__ == "__main__":
    unittest.main()
