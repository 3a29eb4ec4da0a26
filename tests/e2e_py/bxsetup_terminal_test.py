"""bxsetup in tmux as a SysOp's terminal: a terminal whose locale is not UTF-8, resizing,
Ctrl-L."""

import os
import shutil
import tempfile
import unittest

from tmux_pane import TmuxPane

BXSETUP = os.environ["BXSETUP_BIN"]

CONFIG = "\r\n".join(["2", "1", "500", "", "BOARD.LOG", "My Board", "Old Name", "42", "0", ""])

# What each glyph of the UTF-8 screen looks like on a terminal with the DEC line-drawing set,
# written from that set's table: the letters it draws lines with.
LINE_DRAWING = {}
for glyphs, letter in [("─═", "q"), ("│║", "x"), ("┌╔╒╓", "l"), ("┐╗╕╖", "k"),
                       ("└╚╘╙", "m"), ("┘╝╛╜", "j"), ("├╞╟╠", "t"), ("┤╡╢╣", "u"),
                       ("┴╧╨╩", "v"), ("┬╤╥╦", "w"), ("┼╪╫╬", "n"), ("░▒▓", "a")]:
    for glyph in glyphs:
        LINE_DRAWING[glyph] = letter
ASCII_STAND_INS = {"↑": "^", "↓": "v"}
SO, SI = "\x0e", "\x0f"


def line_drawing_columns(coded, on):
    """The columns (from 0) of a row captured with escapes that tmux draws in the line-drawing
    set, and whether that set is still on at its end (tmux switches only where the set changes,
    across rows too): SO switches to it, SI back; escape sequences take no column."""
    columns, column, i = set(), 0, 0
    while i < len(coded):
        ch = coded[i]
        if ch == "\x1b":
            i += 1
            while i < len(coded) and not coded[i].isalpha():
                i += 1
        elif ch == SO:
            on = True
        elif ch == SI:
            on = False
        else:
            if on:
                columns.add(column)
            column += 1
        i += 1
    return columns, on


def plain_view(line):
    """A UTF-8 screen row as a terminal without UTF-8 must show it, column for column."""
    out = []
    for ch in line:
        if ch in LINE_DRAWING:
            out.append(LINE_DRAWING[ch])
        elif ch in ASCII_STAND_INS:
            out.append(ASCII_STAND_INS[ch])
        elif ord(ch) < 128:
            out.append(ch)
        else:
            raise AssertionError("no stand-in known for %r in %r" % (ch, line))
    return "".join(out)


class SetupTerminal(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="bxsetup-term-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)
        with open(os.path.join(self.work, "BALLOTIX.CFG"), "w", newline="") as f:
            f.write(CONFIG)

    def start(self, locale):
        pane = TmuxPane([BXSETUP], self.work, locale=locale)
        self.addCleanup(pane.close)
        pane.wait_for_text("Exit to DOS")
        return pane

    def escape(self, pane):
        """Esc, then a wait until the screen has taken it, so that two of them never arrive
        together (the key reader would take them as one Alt key)."""
        before = pane.lines()
        pane.keys("Escape")
        pane.wait_until(lambda: pane.lines() != before, what="the screen after Esc")

    def leave(self, pane):
        pane.keys("Escape")
        self.assertEqual(pane.exit_status(), 0)

    def test_without_utf8_frames_are_drawn_with_stand_ins_and_columns_line_up(self):
        utf8 = self.start("C.UTF-8")
        plain = self.start("C")
        for screen in ("menu", "form"):
            if screen == "form":
                for pane in (utf8, plain):
                    pane.keys("Enter")
                    pane.wait_for_text("Name of System Operator")
            expected = [plain_view(line) for line in utf8.settled_lines()]
            shown = plain.settled_lines()
            for row, line in enumerate(shown, 1):
                self.assertTrue(all(ord(ch) < 128 for ch in line), "row %d: %r" % (row, line))
                self.assertLessEqual(len(line), 80, "row %d: %r" % (row, line))
            self.assertEqual(shown, expected, screen)
            # The lines are the terminal's own, drawn in its line-drawing set: exactly the
            # cells that hold lines, corners and shades on the UTF-8 screen.
            on = False
            for row, (line, coded) in enumerate(zip(utf8.lines(), plain.lines(escapes=True)), 1):
                wanted = {column for column, ch in enumerate(line) if ch in LINE_DRAWING}
                columns, on = line_drawing_columns(coded, on)
                self.assertEqual(columns, wanted, "%s row %d" % (screen, row))
            if screen == "form":
                self.assertIn("^,v or a mouse to move", plain.text())
        self.escape(plain)
        self.leave(plain)
        self.escape(utf8)
        self.leave(utf8)

    def test_resized_smaller_and_back_the_screen_is_whole_again(self):
        pane = self.start("C.UTF-8")
        for screen in ("menu", "form"):
            if screen == "form":
                pane.keys("Enter")
                pane.wait_for_text("Press F1 for a list of supported BBS programs")
            before = pane.settled_lines()
            pane.resize(60, 20)
            pane.wait_until(lambda: "bxsetup needs at least 80 by 25." in
                            " ".join(pane.lines()), what="the notice of the small terminal")
            self.assertIn("The terminal is 60 columns by 20 rows;", pane.text())
            self.assertTrue(all(len(line) <= 60 for line in pane.lines()))
            # Keys typed meanwhile act on nothing unseen.
            pane.keys("Down")
            pane.resize(80, 25)
            pane.wait_for_lines(before)
            self.assertEqual(pane.settled_lines(), before, screen)
        self.escape(pane)
        self.leave(pane)

    def test_ctrl_l_draws_the_screen_whole_again(self):
        pane = self.start("C.UTF-8")
        pane.keys("Enter")
        pane.wait_for_text("Press F1 for a list of supported BBS programs")
        before = pane.settled_lines()
        # Something else writes on the terminal, as a wall message or a stray program would.
        with open(pane.tty(), "w") as tty:
            tty.write("\x1b[H\x1b[2J\x1b[10;10HSOMETHING ELSE WROTE HERE")
        pane.wait_for_text("SOMETHING ELSE WROTE HERE")
        pane.keys("C-l")
        pane.wait_for_lines(before)
        self.escape(pane)
        self.leave(pane)


if __name__ == "__main__":
    unittest.main()
