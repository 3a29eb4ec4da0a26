"""The built door against a hostile telnet caller and hostile display files: a flood of
refused requests from a client that never reads, a subnegotiation that never ends, and a FIFO,
a directory, a link to /dev/zero or a 300 MB file where a display file should be. Memory stays
bounded (resident under 16 MB), nothing blocks, and a caller who hangs up ends the session."""

import os
import socket
import time
import unittest

from caller_terminal import DO, IAC, SB, Door, Node, Terminal

TERMINAL_TYPE = 24


class TelnetFloodTest(unittest.TestCase):
    def test_refused_request_flood_from_a_client_that_never_reads(self):
        node = Node()
        self.addCleanup(node.remove)
        door = Door(node, node.door32_args(), line_kind="telnet")
        self.addCleanup(door.kill)
        door.line.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        term = Terminal("cp437", answers=False)
        self.assertTrue(door.wait_for(term, "Ballotix Command"), term.text())
        limit = door.memory_limit_kb(door.rss_kb("VmRSS"))
        flood = bytes([IAC, DO, TERMINAL_TYPE]) * (1 << 16)
        sent = 0
        door.line.settimeout(30)
        while sent < 50 << 20:
            door.line.sendall(flood)
            sent += len(flood)
        peak = door.rss_kb("VmHWM")
        print("flood: %d MB sent, peak resident %d kB" % (sent >> 20, peak))
        self.assertLess(peak, limit, "%d kB resident after %d bytes" % (peak, sent))
        # Nothing of it was read from the client's side; its hang-up still ends the session.
        # (The time limit behind a line that takes nothing is tested in process on the fake
        # clock.)
        door.hang_up()
        self.assertEqual(door.wait_exit(), 0)
        log = node.read("BALLOTIX.LOG")
        self.assertIn(b"*Ballotix* 3.50: [JDOE on at ", log)
        self.assertIn(b"Ballotix: Carrier Lost at ", log)

    def test_unterminated_subnegotiation_lets_later_keys_through(self):
        node = Node()
        self.addCleanup(node.remove)
        term = Terminal("cp437", answers=False)
        door = Door(node, node.door32_args(), line_kind="telnet")
        self.addCleanup(door.kill)
        self.assertTrue(door.wait_for(term, "Ballotix Command"), term.text())
        # Its option and 511 more bytes use up the subnegotiation's room: "Q" is a key again.
        door.send(bytes([IAC, SB, TERMINAL_TYPE]) + b"x" * 511 + b"Q")
        self.assertTrue(door.wait_for(term, "Are you Sure?"), term.text())
        door.send("Y")
        self.assertTrue(door.wait_for(term, "One Moment..."), term.text())


def make_fifo(path):
    os.mkfifo(path)


def make_directory(path):
    os.mkdir(path)


def make_zero_link(path):
    os.symlink("/dev/zero", path)


class SpecialDisplayFileTest(unittest.TestCase):
    """The booth's explanation, shown before its question, as each kind of special file."""

    def check(self, make):
        node = Node()
        self.addCleanup(node.remove)
        make(os.path.join(node.dir, "SEASONS.DOC"))
        term = Terminal("cp437", answers=False)
        door = Door(node, node.im_args())
        self.addCleanup(door.kill)
        self.assertTrue(door.wait_for(term, "Ballotix Command"), term.text())
        limit = door.memory_limit_kb(door.rss_kb("VmRSS"))
        door.send("V")
        self.assertTrue(door.wait_for(term, "Which Booth?"), term.text())
        # A door that opened the file as it is would wait on it, or read it, for ever.
        door.send("1\r")
        self.assertTrue(door.wait_for(term, "Which Choice?"), term.text())
        self.assertLess(door.rss_kb("VmHWM"), limit)
        door.hang_up()
        self.assertEqual(door.wait_exit(), 0)

    def test_fifo(self):
        self.check(make_fifo)

    def test_directory(self):
        self.check(make_directory)

    def test_link_to_dev_zero(self):
        self.check(make_zero_link)


class HugeDisplayFileTest(unittest.TestCase):
    def test_300_mb_welcome_screen_is_streamed_and_the_hang_up_ends_it(self):
        node = Node()
        self.addCleanup(node.remove)
        with open(os.path.join(node.dir, "BALLOTIX.ANS"), "wb") as f:
            f.write(b"Welcome to the huge screen\r\n" * 4096)
            f.truncate(300 << 20)  # the rest reads as zero bytes, without using the disk
        # Without "/Q", so the welcome screen is shown.
        door = Door(node, ["/IM", "/CP437", "/P" + node.node_dir])
        self.addCleanup(door.kill)
        first = None
        got = 0
        limit = None
        while got < 8 << 20:
            data = door.read_some(10)
            self.assertTrue(data, "the door sent nothing more")
            if first is None and b"Welcome to the huge screen" in data:
                first = time.monotonic() - door.start_time
                limit = door.memory_limit_kb(door.rss_kb("VmRSS"))
            got += len(data)
        self.assertIsNotNone(first)
        peak = door.rss_kb("VmHWM")
        print("huge welcome screen: first bytes after %.2f s, %d MB read, peak resident %d kB"
              % (first, got >> 20, peak))
        self.assertLess(peak, limit)
        door.hang_up()
        self.assertEqual(door.wait_exit(), 0)
        self.assertIn(b"Ballotix: Carrier Lost at ", node.read("BALLOTIX.LOG"))


if __name__ == "__main__":
    unittest.main()
