"""The wrapper script of the README, run as a BBS runs it: on the caller's terminal (a tmux
pane), with the built door and bloxbull. A caller who hangs up ends the door, and the script
still writes the bulletins after it."""
import os
import re
import shutil
import tempfile
import time
import unittest

from caller_terminal import Node
from tmux_pane import TmuxPane

SOURCE_DIR = os.environ["SOURCE_DIR"]
BALLOTIX = os.environ.get("BALLOTIX_BIN", "ballotix")
BLOXBULL = os.environ.get("BLOXBULL_BIN", "bloxbull")


def readme_wrapper():
    """The wrapper script as the README gives it."""
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    found = re.search(r"^    #!/bin/sh\n(?:    .*\n|\n)*?    exit \$code\n", readme, re.M)
    if found is None:
        raise AssertionError("the README has no wrapper script")
    return "\n".join(line[4:] for line in found.group(0).split("\n"))


class ReadmeWrapperTest(unittest.TestCase):

    def setUp(self):
        self.node = Node()
        self.addCleanup(self.node.remove)
        bin_dir = tempfile.mkdtemp(prefix="bx-bin-")
        self.addCleanup(shutil.rmtree, bin_dir, ignore_errors=True)
        os.symlink(os.path.abspath(BALLOTIX), os.path.join(bin_dir, "ballotix"))
        os.symlink(os.path.abspath(BLOXBULL), os.path.join(bin_dir, "bloxbull"))
        # The door's directory of the README is the node's scratch copy of the demo data.
        script = readme_wrapper().replace("/srv/bbs/ballotix", self.node.dir)
        self.node.write("door.sh", script)
        self.pane = TmuxPane(["/bin/sh", os.path.join(self.node.dir, "door.sh"),
                              self.node.node_dir], self.node.dir,
                             env={"PATH": bin_dir + ":/usr/bin:/bin", "TERM": "xterm"})
        self.addCleanup(self.pane.close)
        self.pane.wait_for_text("Ballotix")

    def test_bulletins_are_written_after_a_hang_up(self):
        self.assertFalse(os.path.exists(os.path.join(self.node.dir, "BLOXBULL.TXT")))
        self.pane.close()  # the caller hangs up: SIGHUP to the script and the door
        bulletin = os.path.join(self.node.dir, "BLOXBULL.TXT")
        deadline = time.monotonic() + 20
        while not os.path.exists(bulletin) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(os.path.exists(bulletin), os.listdir(self.node.dir))
        self.assertIn(b"Ballotix 3.50 Statistics by Booth", self.node.read("BLOXBULL.TXT"))
        self.assertTrue(os.path.exists(os.path.join(self.node.dir, "BLOXBULL.ANS")))


if __name__ == "__main__":
    unittest.main()
