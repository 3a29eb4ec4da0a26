"""scripts/demo.sh started without a terminal (from cron, a pipeline, CI) says that it needs
one and ends at once, instead of a door waiting five minutes for keys; started on one, it
leaves no scratch copy of the sample data behind, however the session ends."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

from tmux_pane import TmuxPane

BALLOTIX = os.environ.get("BALLOTIX_BIN", "ballotix")
SOURCE_DIR = os.environ["SOURCE_DIR"]
STUB = "#!/bin/sh\nexit 0\n"


class DemoScriptTest(unittest.TestCase):
    def test_without_a_terminal_it_says_so_and_ends(self):
        script = os.path.join(os.environ["SOURCE_DIR"], "scripts", "demo.sh")
        # A session of its own has no controlling terminal.
        run = subprocess.run(["bash", script], stdin=subprocess.DEVNULL,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True, timeout=60)
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stdout, b"")
        self.assertEqual(run.stderr, b"scripts/demo.sh needs a terminal: it runs a local session "
                                     b"on it. Start it from one.\n")



class DemoScratchTest(unittest.TestCase):
    """The script run on a terminal (tmux) in a copy of the tree whose build and package steps
    are stubs and whose door is the built one, with TMPDIR a directory of the test's own."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="bx-demo-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        self.repo = os.path.join(self.root, "repo")
        os.makedirs(os.path.join(self.repo, "scripts"))
        os.makedirs(os.path.join(self.repo, "build", "door"))
        shutil.copy(os.path.join(SOURCE_DIR, "scripts", "demo.sh"), self.repo + "/scripts/")
        shutil.copytree(os.path.join(SOURCE_DIR, "demo"), os.path.join(self.repo, "demo"))
        os.symlink(os.path.abspath(BALLOTIX), os.path.join(self.repo, "build", "door", "ballotix"))
        stubs = os.path.join(self.root, "stubs")
        os.makedirs(stubs)
        for stub in (os.path.join(self.repo, "scripts", "install-deps.sh"),
                     os.path.join(stubs, "cmake")):
            with open(stub, "w") as f:
                f.write(STUB)
            os.chmod(stub, 0o755)
        self.tmp = os.path.join(self.root, "tmp")
        os.makedirs(self.tmp)
        # In a sanitizer build the door's leak check at exit stops the process with a tracer
        # child; the hang-up's SIGCONT can leave that tracer waiting for ever. The leak check
        # is the other tests' business: this one is about the script.
        asan = os.environ.get("ASAN_OPTIONS", "")
        self.pane = TmuxPane(["bash", "scripts/demo.sh"], self.repo,
                             env={"PATH": stubs + ":/usr/bin:/bin", "TMPDIR": self.tmp,
                                  "ASAN_OPTIONS": asan + (":" if asan else "") + "detect_leaks=0"})
        self.addCleanup(self.pane.close)
        self.pane.wait_for_text("Enter user name to use [Enter=quit]:")
        self.assertEqual([e[:14] for e in os.listdir(self.tmp)], ["ballotix-demo."])

    def wait_until_removed(self):
        deadline = time.monotonic() + 20
        while os.listdir(self.tmp) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_quitting_removes_the_copy(self):
        self.pane.keys("Enter")
        self.pane.wait_for_text("[program exit status 0]")
        self.assertEqual(os.listdir(self.tmp), [])

    def test_closing_the_terminal_removes_the_copy(self):
        self.pane.close()  # the terminal goes: the script and the door get SIGHUP
        self.wait_until_removed()


if __name__ == "__main__":
    unittest.main()
