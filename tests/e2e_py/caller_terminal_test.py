"""The built door seen from today's terminals: a UTF-8 terminal and an 8-bit (BBS) terminal
that answer cursor position reports, one that never answers, windows of 132 columns told by
telnet NAWS or by the pseudo-terminal's size, and typed UTF-8 keys. The caller's line is a
socket pair or a pty under "/IM", or a telnet TCP connection under "/DOOR32"."""

import os
import unittest

from caller_terminal import (DO, IAC, NAWS, PATIENCE, SB, SE, WILL, Door, Node, Terminal)

ECHO, SGA = 1, 3

PROBE = b"\r\xc3\xa9\x1b[6n\x1b[999C\x1b[6n\r\x1b[K"
CLEAR = b"\x0c\x1b[2J\x1b[H"
RESULTS = [("Ballotix Command", "R"), ("Which Booth?", "1\r"), ("G)raph Results", "G"),
           ("Press any key", " ")]


class Session:
    def __init__(self, test, kind="utf8", columns=80, answers=True, line_kind="socket",
                 args=(), naws=None, minutes=45):
        self.node = Node(minutes)
        test.addCleanup(self.node.remove)
        self.term = Terminal(kind, columns=columns, answers=answers)
        build = self.node.door32_args if line_kind == "telnet" else self.node.im_args
        self.door = Door(self.node, build(*args), line_kind=line_kind,
                         columns=columns if line_kind == "pty" else None)
        test.addCleanup(self.door.kill)
        if naws:
            self.door.send(bytes([IAC, WILL, NAWS, IAC, SB, NAWS, 0, naws, 0, 50, IAC, SE]))
        self.test = test

    def step(self, wait_for, keys):
        self.test.assertTrue(self.door.wait_for(self.term, wait_for),
                             "%r not shown:\n%s" % (wait_for, self.term.text()))
        self.door.send(keys)

    def run(self, steps):
        for wait_for, keys in steps:
            self.step(wait_for, keys)

    def quit(self):
        # The goodbye is the end of what the caller sees; the door's one-second pause after
        # it, its last log line and exit code are tested in process on the fake clock.
        self.run([("Ballotix Command", "Q"), ("Are you Sure?", "Y")])
        self.test.assertTrue(self.door.wait_for(self.term, "One Moment..."), self.term.text())


def graph_screen(session):
    """Shows the graph of booth 1; the screen as the graph stands."""
    session.run(RESULTS[:3])
    session.test.assertTrue(session.door.wait_for(session.term, "100%"), session.term.text())
    return session.term.rows()


def leave_graph(session):
    session.door.send(" ")
    session.run([("The most popular choice(s):", " "), ("Which Booth?", "\r")])
    session.quit()


def without_probe(received):
    return received[len(PROBE):] if received.startswith(PROBE) else received


class Utf8TerminalTest(unittest.TestCase):
    """On a socket pair under "/IM" and on a telnet connection under "/DOOR32"."""

    def test_graph_comes_as_utf8_on_a_cleared_screen(self):
        for line_kind in ("socket", "telnet"):
            with self.subTest(line=line_kind):
                s = Session(self, line_kind=line_kind)
                rows = graph_screen(s)
                shown = s.door.shown
                self.assertTrue(shown.startswith(PROBE))
                # Blocks, bars and the rule as their Unicode characters, no raw CP437 byte.
                self.assertIn("\u2588", "".join(rows))
                self.assertIn("\u2502", "".join(rows))
                self.assertIn("\u2500" * 80, rows)
                self.assertIn("\xe2\x96\x88".encode("latin-1"), shown)
                self.assertNotIn(b"\xdb", shown)
                # The screen was cleared for the graph: it begins at the top, nothing older
                # is left.
                self.assertTrue(rows[0].startswith("#1: Favourite season"), s.term.text())
                self.assertNotIn("Which Booth?", s.term.text())
                self.assertIn(CLEAR, shown)
                leave_graph(s)

    def test_e_acute_typed_is_stored_as_cp437(self):
        for line_kind, voter in (("socket", b"JOHN PUBLIC"), ("telnet", b"JDOE")):
            with self.subTest(line=line_kind):
                s = Session(self, line_kind=line_kind)
                booth = s.node.read("SEASONS.VTE").split(b"\r\n")
                booth[3] = b"yes"  # callers may add choices
                s.node.write("SEASONS.VTE", b"\r\n".join(booth))
                s.run([("Ballotix Command", "V"), ("Which Booth?", "1\r"),
                       ("Which Choice?", "5\r"), ("Enter new choice:", "Caf\xc3\xa9\r"),
                       ("Is this okay?", "Y")])
                self.assertTrue(s.door.wait_for(s.term, "Caf\u00e9"), s.term.text())
                s.run([("G)raph Results", "Q"), ("Which Booth?", "\r")])
                s.quit()
                self.assertTrue(s.node.read("SEASONS.VTE").endswith(b"\r\n1\r\nCaf\x82\r\n"))
                self.assertTrue(s.node.read("SEASONS.DAT").endswith(voter + b"\r\n5\r\n"))


class EightBitTerminalTest(unittest.TestCase):
    def test_gets_todays_bytes_apart_from_the_probe(self):
        for line_kind in ("socket", "telnet"):
            with self.subTest(line=line_kind):
                probed = Session(self, kind="cp437", line_kind=line_kind)
                rows = graph_screen(probed)
                self.assertIn("\u2588", "".join(rows))  # CP437 219 as a BBS terminal shows it
                self.assertTrue(probed.door.shown.startswith(PROBE))
                self.assertIn(b"\xdb", probed.door.shown)
                self.assertNotIn(b"\xe2", without_probe(probed.door.shown))

                told = Session(self, kind="cp437", line_kind=line_kind, args=["/CP437"])
                graph_screen(told)
                self.assertFalse(told.door.shown.startswith(PROBE))
                self.assertEqual(without_probe(probed.door.shown), told.door.shown)
                # Apart from the clears, which BBS terminals take as one.
                self.assertEqual(told.door.shown.count(b"\x0c"), told.door.shown.count(CLEAR))


class SilentTerminalTest(unittest.TestCase):
    def test_first_screen_is_the_one_a_cp437_terminal_gets(self):
        # How long the probe waits for answers is tested in process on the fake clock.
        for line_kind in ("socket", "telnet"):
            with self.subTest(line=line_kind):
                s = Session(self, kind="cp437", answers=False, line_kind=line_kind)
                self.assertTrue(s.door.wait_for(s.term, "Ballotix Command"))
                graph_screen(s)
                told = Session(self, kind="cp437", line_kind=line_kind, args=["/CP437"])
                graph_screen(told)
                self.assertEqual(without_probe(s.door.shown), told.door.shown)

    def test_reports_split_and_late_never_become_keys(self):
        s = Session(self, kind="utf8", answers=False)
        # The menu comes once the probe has given up waiting: what follows is late.
        self.assertTrue(s.door.wait_for(s.term, "Ballotix Command"))
        # Both reports after the time-out, cut into pieces that arrive apart.
        late = b"".join(s.term.held_reports)
        self.assertEqual(late.count(b"R"), 2, late)
        for piece in (late[:1], late[1:4], late[4:len(late) - 3], late[len(late) - 3:]):
            s.door.send(piece)
            s.door.pump(s.term, lambda: False, 0.05)
        # Keys are taken in order: an "R" taken as a key would have started the results
        # command before the quit's question.
        s.run([("Ballotix Command", "Q")])
        self.assertTrue(s.door.wait_for(s.term, "Are you Sure?"), s.term.text())
        self.assertNotIn("Which Booth?", s.term.text())
        self.assertNotIn("Incorrect", s.term.text())
        # The line stayed CP437: no answer came in time.
        self.assertNotIn(b"\xe2", without_probe(s.door.shown))
        s.door.send("Y")
        self.assertTrue(s.door.wait_for(s.term, "One Moment..."), s.term.text())


class WideWindowTest(unittest.TestCase):
    def check_rows_of_their_own(self, s):
        rows = graph_screen(s)
        # Every graph row on a row of its own, none running on past column 80.
        self.assertTrue(all(len(row) <= 80 for row in rows), s.term.text())
        scale = [row for row in rows if row.strip().startswith("0%  10%")]
        self.assertEqual(len(scale), 1, s.term.text())
        marks = [row for row in rows if row.startswith(" " * 35 + "\u2502   \u2502")]
        self.assertEqual(len(marks), 1, s.term.text())

    def test_naws_window_under_door32(self):
        s = Session(self, kind="cp437", columns=132, answers=False, line_kind="telnet",
                    naws=132)
        self.check_rows_of_their_own(s)
        # The door offered character mode and asked for the window size itself, and took the
        # offer without a loop.
        self.assertTrue(s.door.received.startswith(
            bytes([IAC, WILL, ECHO, IAC, WILL, SGA, IAC, DO, NAWS])), s.door.received[:12])
        leave_graph(s)

    def test_pty_size_under_im(self):
        s = Session(self, kind="cp437", columns=132, answers=False, line_kind="pty")
        self.check_rows_of_their_own(s)
        leave_graph(s)

    def test_unknown_width_runs_on_as_before(self):
        # The fault seen from a wide terminal when the door cannot know its width.
        s = Session(self, kind="cp437", columns=132, args=["/CP437"])
        rows = graph_screen(s)
        self.assertTrue(any(len(row) > 80 for row in rows), s.term.text())


class CrNulUnderImTest(unittest.TestCase):
    def test_cr_nul_and_cr_lf_are_one_enter(self):
        s = Session(self)
        s.run([("Ballotix Command", "V"), ("Which Booth?", "1\r\x00"),
               ("Which Choice?", "2\r\n"), ("G)raph Results", "Q"), ("Which Booth?", "\r\x00")])
        s.quit()
        self.assertTrue(s.node.read("SEASONS.DAT").endswith(b"JOHN PUBLIC\r\n2\r\n"))


if __name__ == "__main__":
    unittest.main()
