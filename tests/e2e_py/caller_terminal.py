"""The caller's side of the built door for end-to-end tests: a node directory with the demo
booths and a drop file, the door started on a socket pair ("/IM"), a pseudo-terminal ("/IM")
or a telnet TCP connection ("/DOOR32"), and a terminal emulator (pyte) that shows what the
door sent and answers cursor position reports as a real terminal does."""

import fcntl
import os
import pty
import select
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import termios
import time

import pyte

BALLOTIX = os.environ["BALLOTIX_BIN"]
SOURCE_DIR = os.environ.get("SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))

IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
NAWS = 31

# Keeps a hung door from hanging a test; never a measure of speed.
PATIENCE = 30.0

# The door's memory goal: resident under 16 MB whatever a caller or a file holds.
MEMORY_GOAL_KB = 16 * 1024


def sanitized():
    """Whether the door is a sanitizer build, whose shadow memory is no measure of the door's."""
    with open(BALLOTIX, "rb") as f:
        return b"__asan_init" in f.read()


class Node:
    """A BBS node: the demo configuration and booths, and a drop file in node1/."""

    def __init__(self, minutes=45):
        self.dir = tempfile.mkdtemp(prefix="bx_e2e_")
        shutil.copytree(os.path.join(SOURCE_DIR, "demo"), self.dir, dirs_exist_ok=True)
        self.node_dir = os.path.join(self.dir, "node1") + "/"
        os.makedirs(self.node_dir, exist_ok=True)
        # RBBS-style, graphics 1 (ANSI), lower case and LF-only as Linux BBSes write it.
        self.write("node1/dorinfo1.def",
                   "The Sample Board\nSAMPLE\nSYSOP\nCOM1\n38400 BAUD,N,8,1\n0\nJOHN\n"
                   "PUBLIC\nSpringfield\n1\n50\n%d\n-1\n" % minutes)
        self.minutes = minutes

    def write(self, name, text):
        data = text.encode("latin-1") if isinstance(text, str) else text
        with open(os.path.join(self.dir, name), "wb") as f:
            f.write(data)

    def read(self, name):
        try:
            with open(os.path.join(self.dir, name), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def write_door32(self, handle):
        self.write("node1/door32.sys",
                   "2\n%d\n38400\nSynchronet 3.20\n17\nJane Doe\nJDOE\n50\n%d\n1\n1\n"
                   % (handle, self.minutes))

    def im_args(self, *extra):
        return ["/IM", "/Q", "/P" + self.node_dir] + list(extra)

    def door32_args(self, *extra):
        return ["/DOOR32", "/Q", "/P" + self.node_dir] + list(extra)

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class Terminal:
    """A terminal emulator on the caller's side. kind "utf8" decodes UTF-8, "cp437" shows bytes
    as a BBS terminal does; answers cursor position reports unless told not to (a report may
    also be held back, to be sent later by the test)."""

    def __init__(self, kind="utf8", columns=80, rows=25, answers=True):
        self.kind = kind
        self.answers = answers
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.Stream(self.screen)
        self.replies = []
        self.held_reports = []
        self.screen.write_process_input = self._reply
        self.pending = b""

    def _reply(self, text):
        if self.answers:
            self.replies.append(text.encode("ascii"))
        else:
            self.held_reports.append(text.encode("ascii"))

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        if self.kind == "utf8":
            # A character split across reads waits for its other bytes.
            cut = len(data)
            for back in range(1, min(4, len(data)) + 1):
                b = data[-back]
                if b & 0xC0 == 0xC0:
                    need = 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                    if back < need:
                        cut = len(data) - back
                    break
                if b & 0xC0 != 0x80:
                    break
            self.pending = data[cut:]
            text = data[:cut].decode("utf-8", errors="replace")
        else:
            text = data.decode("cp437")
        self.stream.feed(text)

    def take_replies(self):
        out = b"".join(self.replies)
        self.replies = []
        return out

    def rows(self):
        return [line.rstrip() for line in self.screen.display]

    def text(self):
        return "\n".join(self.rows())


class Door:
    """The built door with the caller's line on `line` (the test's end) and a telnet layer
    or a pty in between as the kind says."""

    def __init__(self, node, args, line_kind="socket", columns=None, env=None):
        self.node = node
        self.received = b""  # every byte from the door
        self.shown = b""  # the same without the telnet layer's commands: what the terminal shows
        self.start_time = time.monotonic()
        self.telnet = line_kind == "telnet"
        self.closed = False
        child_env = dict(os.environ)
        child_env.pop("COMSPEC", None)
        if env:
            child_env.update(env)
        if line_kind == "socket":
            mine, theirs = socket.socketpair()
            self.line = mine
            stdin = stdout = theirs.fileno()
            pass_fds = ()
        elif line_kind == "pty":
            master, slave = pty.openpty()
            if columns:
                fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
            self.master = master
            self.line = None
            stdin = stdout = slave
            pass_fds = ()
        elif line_kind == "telnet":
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind(("127.0.0.1", 0))
            listener.listen(1)
            client = socket.create_connection(listener.getsockname())
            theirs, _ = listener.accept()
            listener.close()
            self.line = client
            node.write_door32(theirs.fileno())
            stdin = subprocess.DEVNULL
            stdout = subprocess.DEVNULL
            pass_fds = (theirs.fileno(),)
        else:
            raise ValueError(line_kind)
        self.proc = subprocess.Popen(
            [BALLOTIX] + args, cwd=node.dir, stdin=stdin, stdout=stdout,
            stderr=subprocess.DEVNULL, pass_fds=pass_fds, start_new_session=True,
            env=child_env)
        if line_kind == "pty":
            os.close(slave)
        else:
            theirs.close()

    def fileno(self):
        return self.line.fileno() if self.line is not None else self.master

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("latin-1")
        if self.line is not None:
            self.line.sendall(data)
        else:
            os.write(self.master, data)

    def read_some(self, timeout):
        """Reads what arrives within timeout seconds; b"" when nothing did; None at the end."""
        ready, _, _ = select.select([self.fileno()], [], [], max(timeout, 0))
        if not ready:
            return b""
        try:
            if self.line is not None:
                data = self.line.recv(65536)
            else:
                data = os.read(self.master, 65536)
        except (ConnectionResetError, OSError):
            data = b""
        if not data:
            self.closed = True
            return None
        return data

    def pump(self, terminal, until, timeout=PATIENCE):
        """Feeds what the door sends to the terminal (answering its reports) until until()
        is true or timeout seconds passed; gives whether until() became true."""
        deadline = time.monotonic() + timeout
        while not until():
            left = deadline - time.monotonic()
            if left <= 0 or self.closed:
                return until()
            data = self.read_some(min(left, 0.2))
            if data:
                self.received += data
                shown = self.strip_telnet(data) if self.telnet else data
                self.shown += shown
                terminal.feed(shown)
                reply = terminal.take_replies()
                if reply:
                    self.send(reply)
        return True

    def wait_for(self, terminal, text, timeout=PATIENCE):
        return self.pump(terminal, lambda: text in terminal.text(), timeout)

    def strip_telnet(self, data):
        # The door's telnet commands (its own request and answers) and doubled 0xFF.
        out = bytearray()
        i = 0
        state = getattr(self, "_telnet_state", 0)
        while i < len(data):
            b = data[i]
            if state == 0:
                if b == IAC:
                    state = 1
                else:
                    out.append(b)
            elif state == 1:
                if b == IAC:
                    out.append(b)
                    state = 0
                elif b in (WILL, WONT, DO, DONT):
                    state = 2
                else:
                    state = 0
            else:
                state = 0
            i += 1
        self._telnet_state = state
        return bytes(out)

    def memory_limit_kb(self, baseline_kb):
        """The resident size the door must stay under: the goal, or in a sanitizer build the
        goal on top of what the door held at baseline."""
        return baseline_kb + MEMORY_GOAL_KB if sanitized() else MEMORY_GOAL_KB

    def rss_kb(self, field="VmHWM"):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def hang_up(self):
        if self.line is not None:
            self.line.close()
            self.line = None
            self.master = os.open("/dev/null", os.O_RDONLY)
        else:
            os.close(self.master)
            self.master = os.open("/dev/null", os.O_RDONLY)
        self.closed = True

    def wait_exit(self, timeout=PATIENCE):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def kill(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        if self.line is not None:
            self.line.close()
            self.line = None
