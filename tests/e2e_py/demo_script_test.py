"""scripts/demo.sh started without a terminal (from cron, a pipeline, CI) says that it needs
one and ends at once, instead of a door waiting five minutes for keys."""

import os
import subprocess
import unittest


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


if __name__ == "__main__":
    unittest.main()
