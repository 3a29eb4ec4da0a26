"""A program in a pane of a tmux server of its own, read back as tmux shows it.

tmux is an independent terminal emulator: what capture-pane gives is what a SysOp's terminal
would show, columns and character sets included. Every wait is bounded.
"""

import os
import shutil
import subprocess
import tempfile
import time

_counter = 0
# Written by the shell around the program once it ended, with the exit status and "]".
_EXIT_MARK = "[program exit status "


class TmuxPane:
    def __init__(self, command, cwd, locale="C.UTF-8", columns=80, rows=25, env=None):
        """Starts command (a list) in cwd with LANG=locale (LC_ALL and LC_CTYPE removed)."""
        global _counter
        _counter += 1
        self.socket = "ballotix-%d-%d" % (os.getpid(), _counter)
        self.tmpdir = tempfile.mkdtemp(prefix="tmux-pane-")
        config = os.path.join(self.tmpdir, "tmux.conf")
        with open(config, "w") as f:
            # No status line (it would take a row); the pane stays after the program ends, so
            # the exit status written after it can be read.
            f.write("set -g status off\nset -g remain-on-exit on\n")
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("TMUX", "LC_ALL", "LC_CTYPE")}
        self.env["TMUX_TMPDIR"] = self.tmpdir
        self.env["LANG"] = locale
        if env:
            self.env.update(env)
        self._tmux("-f", config, "new-session", "-d", "-s", "t", "-x", str(columns),
                   "-y", str(rows), "-c", cwd, "--",
                   "env", "-u", "LC_ALL", "-u", "LC_CTYPE", "LANG=" + locale,
                   "/bin/sh", "-c", '"$@"; echo "%s$?]"' % _EXIT_MARK, "sh", *command)

    def _tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], env=self.env, check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=30).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        shutil.rmtree(self.tmpdir, ignore_errors=True)

    def lines(self, escapes=False):
        """The pane's rows as tmux holds them: with escapes, colours and character-set
        switches (SO for the line-drawing set, SI back) are kept."""
        args = ["capture-pane", "-p", "-t", "t"]
        if escapes:
            args.append("-e")
        return self._tmux(*args).decode("utf-8", "surrogateescape").split("\n")[:-1]

    def text(self):
        return "\n".join(self.lines())

    def wait_until(self, predicate, timeout=20.0, what="the screen"):
        deadline = time.monotonic() + timeout
        while True:
            if predicate():
                return
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; the screen:\n%s"
                                     % (what, self.text()))
            time.sleep(0.05)

    def wait_for_text(self, text, timeout=20.0):
        self.wait_until(lambda: text in self.text(), timeout, repr(text))

    def wait_for_lines(self, expected, timeout=20.0):
        self.wait_until(lambda: self.lines() == expected, timeout, "the screen as before")

    def settled_lines(self, quiet=0.3, timeout=20.0):
        """The rows once they stopped changing for quiet seconds."""
        deadline = time.monotonic() + timeout
        last, since = self.lines(), time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.lines()
            if now != last:
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return now
        raise AssertionError("the screen never settled:\n" + "\n".join(last))

    def keys(self, *keys):
        """tmux key names ("Enter", "Escape", "Down", "C-l")."""
        self._tmux("send-keys", "-t", "t", *keys)

    def type(self, text):
        self._tmux("send-keys", "-t", "t", "-l", text)

    def resize(self, columns, rows):
        self._tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))

    def tty(self):
        return self._tmux("display", "-p", "-t", "t", "#{pane_tty}").decode().strip()

    def _with_history(self):
        return self._tmux("capture-pane", "-p", "-S", "-1000", "-t", "t").decode(
            "utf-8", "surrogateescape")

    def exit_status(self, timeout=20.0):
        """The program's exit status once it ended (tmux may have scrolled the line written
        after it into the history)."""
        def ended():
            text = self._with_history()
            at = text.rfind(_EXIT_MARK)
            return at >= 0 and "]" in text[at + len(_EXIT_MARK):]
        self.wait_until(ended, timeout, "the program's end")
        text = self._with_history()
        rest = text[text.rfind(_EXIT_MARK) + len(_EXIT_MARK):]
        return int(rest[:rest.index("]")])
