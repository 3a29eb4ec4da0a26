"""Failures that leave a trace, seen from outside the built door.

A BBS (or sshd) that gives the door a pseudo-terminal makes that terminal the caller's line:
standard error then leads to the caller, so the door writes nothing there. Why it ends early
goes to the door's log when that can be written and to the system log. The door reaches the
system log through syslog(3); the tests preload a shim (tests/shim/syslog_to_socket.cpp) that
sends the entry to a datagram socket of the test's own instead.

Cases run as the user nobody where the door must not be able to write (the tests run as
root, whom no directory mode stops).
"""

import os
import pty
import pwd
import re
import select
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

import pyte

DOOR = os.environ["BALLOTIX_BIN"]
PATIENCE_S = 30.0


def write_dos(path, lines, mode=0o644):
    with open(path, "wb") as f:
        f.write(b"".join(line.encode("cp437") + b"\r\n" for line in lines))
    os.chmod(path, mode)


def config_lines(log_file="", data_path=""):
    return ["2", "1", "100", data_path, log_file, "Trace Board", "TRACE SYSOP", "0", "0"]


LEVELS = ["V", "0", "L", "0", "R", "0", "E", "0", "C", "0", "D", "0"]
DORINFO = ["Trace Board", "TRACE", "SYSOP", "COM1", "38400 BAUD", "0", "LINE", "CALLER",
           "Town", "1", "10", "60"]


class SyslogListener:
    """A private datagram socket standing for /dev/log."""

    def __init__(self, directory):
        self.path = os.path.join(directory, "log.sock")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
        self.sock.bind(self.path)
        os.chmod(self.path, 0o777)  # the door may run as nobody
        self.sock.setblocking(False)

    def entries(self):
        found = []
        while True:
            try:
                found.append(self.sock.recv(65536).decode("latin-1"))
            except BlockingIOError:
                return found

    def close(self):
        self.sock.close()


def user_nobody():
    entry = pwd.getpwnam("nobody")
    return entry.pw_uid, entry.pw_gid


def door_command(args, as_nobody):
    if not as_nobody:
        return [DOOR] + args
    uid, gid = user_nobody()
    return [shutil.which("setpriv"), "--reuid=%d" % uid, "--regid=%d" % gid, "--clear-groups",
            "--", DOOR] + args


def run_on_caller_pty(args, cwd, env, as_nobody):
    """Runs the door with a new pty as its controlling terminal and standard streams: the
    caller's line. Returns (exit code, what the caller's terminal shows)."""
    command = door_command(args, as_nobody)
    pid, master = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.execve(command[0], command, env)
        finally:
            os._exit(127)
    screen = pyte.Screen(80, 25)
    stream = pyte.ByteStream(screen)
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            continue
        try:
            data = os.read(master, 4096)
        except OSError:  # EIO: the door has ended and closed the terminal
            break
        if not data:
            break
        stream.feed(data)
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return os.waitstatus_to_exitcode(status), "\n".join(screen.display)


class FailureTraceTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="ballotix-trace-")
        os.chmod(self.root, 0o755)
        self.syslog = SyslogListener(self.root)
        # A sanitizer build's run time is loaded after the shim; that is harmless here.
        self.env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "LANG": "C.UTF-8",
                    "LD_PRELOAD": os.environ["SYSLOG_SHIM"], "BX_SYSLOG_SOCKET": self.syslog.path,
                    "ASAN_OPTIONS": "verify_asan_link_order=0"}

    def tearDown(self):
        self.syslog.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def make_dir(self, name, mode=0o755):
        path = os.path.join(self.root, name)
        os.mkdir(path)
        os.chmod(path, mode)
        return path

    def need_nobody(self):
        if os.geteuid() != 0 or shutil.which("setpriv") is None:
            self.skipTest("needs root and setpriv to run the door as nobody")

    def assert_logged(self, needle):
        entries = self.syslog.entries()
        matching = [e for e in entries if needle in e]
        self.assertTrue(matching, "not in the system log: %r\nentries: %r" % (needle, entries))
        for entry in matching:
            self.assertRegex(entry, r"^<11>ballotix\[\d+\]: node ")
        return matching

    def assert_nothing_of_it_on(self, screen, *texts):
        for text in texts:
            self.assertNotIn(text, screen)

    def test_log_directory_not_writable_ends_with_its_number_and_says_why(self):
        self.need_nobody()
        data = self.make_dir("data")
        logs = self.make_dir("logs")  # root's: nobody may not write here
        node = self.make_dir("node1")  # nor here, where the door falls back to BALLOTIX.LOG
        cfg = os.path.join(data, "BALLOTIX.CFG")
        write_dos(cfg, config_lines(log_file=os.path.join(logs, "BALLOTIX.LOG"),
                                    data_path=data + "/"))
        write_dos(os.path.join(data, "BLOXLEV.INF"), LEVELS)
        write_dos(os.path.join(node, "DORINFO1.DEF"), DORINFO)
        code, screen = run_on_caller_pty(["/IM", "/P" + node + "/", cfg], node, self.env,
                                         as_nobody=True)
        self.assertEqual(code, 5, screen)
        reason = node + "/BALLOTIX.LOG: Permission denied"
        [entry] = self.assert_logged(reason)
        self.assertIn("Runtime error 5 at Ballotix.", entry)
        self.assertIn("node " + node + "/: ", entry)
        self.assert_nothing_of_it_on(screen, "Permission denied", "Runtime error", "Fatal")
        self.assertFalse(os.path.exists(os.path.join(node, "BALLOTIX.LOG")))

    def test_missing_configuration_is_in_the_system_log(self):
        self.need_nobody()
        node = self.make_dir("node1")
        code, screen = run_on_caller_pty(["/IM"], node, self.env, as_nobody=True)
        self.assertEqual(code, 1, screen)
        self.assert_logged("node " + node + ": Can't find BALLOTIX.CFG, aborting Ballotix. "
                           "Please inform SysOp.")
        self.assert_nothing_of_it_on(screen, "Can't find", "Returning to the BBS")

    def test_missing_drop_file_is_in_the_system_log_and_the_door_log(self):
        data = self.make_dir("data")
        node = self.make_dir("node1")
        cfg = os.path.join(data, "BALLOTIX.CFG")
        write_dos(cfg, config_lines(data_path=data + "/"))
        write_dos(os.path.join(data, "BLOXLEV.INF"), LEVELS)
        code, screen = run_on_caller_pty(["/IM", "/P" + node + "/", cfg], node, self.env,
                                         as_nobody=False)
        self.assertEqual(code, 1, screen)
        # Cut to an abort message's 80 characters, which a long scratch path (TMPDIR) reaches.
        message = ("Can't find " + node + "/DORINFO1.DEF, aborting Ballotix.")[:80]
        self.assert_logged("node " + node + "/: " + message)
        self.assert_nothing_of_it_on(screen, "Can't find")
        with open(os.path.join(node, "BALLOTIX.LOG"), "rb") as f:
            self.assertTrue(f.read().startswith(message.encode() + b"\r\n"))

    def test_node_directory_with_a_line_end_and_an_escape_makes_one_clean_entry(self):
        data = self.make_dir("data")
        node = self.make_dir("node1\n<11>ballotix[1]: forged\x1b[2J")
        cfg = os.path.join(data, "BALLOTIX.CFG")
        write_dos(cfg, config_lines(data_path=data + "/"))
        write_dos(os.path.join(data, "BLOXLEV.INF"), LEVELS)
        code, screen = run_on_caller_pty(["/IM", "/P" + node + "/", cfg], node, self.env,
                                         as_nobody=False)
        self.assertEqual(code, 1, screen)
        entries = self.syslog.entries()
        self.assertEqual(len(entries), 1, entries)
        shown = os.path.join(self.root, "node1<11>ballotix[1]: forged[2J/")
        self.assertRegex(entries[0], r"^<11>ballotix\[\d+\]: "
                         + re.escape("node " + shown + ": Can't find "))
        self.assertFalse(any(ord(c) < 32 or ord(c) == 127 for c in entries[0]), entries)

    def test_serial_line_the_user_may_not_open_names_device_reason_and_group(self):
        self.need_nobody()
        node = self.make_dir("node1", 0o777)
        write_dos(os.path.join(node, "BALLOTIX.CFG"), config_lines())
        write_dos(os.path.join(node, "BLOXLEV.INF"), LEVELS)
        write_dos(os.path.join(node, "DORINFO1.DEF"), DORINFO)
        # A terminal device of root's, mode 0620: the door's user may not open it.
        line_master, line_slave = os.openpty()
        device = os.ttyname(line_slave)
        try:
            write_dos(os.path.join(node, "BXPORTS.INF"), ["1 " + device])
            # No terminal of its own (a new session, no pty): standard error is the BBS's.
            door = subprocess.run(door_command(["/P" + node + "/"], True), cwd=node,
                                  env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  start_new_session=True, timeout=PATIENCE_S)
        finally:
            os.close(line_slave)
            os.close(line_master)
        why = device + ": Permission denied; the door's user needs the dialout group"
        self.assertEqual(door.returncode, 3, door.stderr)
        self.assertEqual(door.stderr.decode("cp437"),
                         "Sorry, could not open com port 1. Aborting Ballotix.\n" + why + "\n")
        self.assert_logged(why)
        with open(os.path.join(node, "BALLOTIX.LOG"), "rb") as f:
            self.assertEqual(f.read().decode("cp437"),
                             "Could not open com port 1, exiting Ballotix!!\r\n" + why[:80] +
                             "\r\n")

    def test_hang_up_leaves_standard_error_empty(self):
        node = self.make_dir("node1")
        data = self.make_dir("data", 0o777)  # open to all: a warning at every start
        cfg = os.path.join(node, "BALLOTIX.CFG")
        write_dos(cfg, config_lines(data_path=data + "/"))
        write_dos(os.path.join(data, "BLOXLEV.INF"), LEVELS)
        write_dos(os.path.join(node, "DORINFO1.DEF"), DORINFO)
        caller, door_end = socket.socketpair()
        door = subprocess.Popen(door_command(["/IM", "/Q", "/P" + node + "/", cfg], False),
                                cwd=node, env=self.env, stdin=door_end, stdout=door_end,
                                stderr=subprocess.PIPE, start_new_session=True)
        door_end.close()
        seen = b""
        deadline = time.monotonic() + PATIENCE_S
        caller.settimeout(1.0)
        while b"Ballotix Command" not in seen and time.monotonic() < deadline:
            try:
                chunk = caller.recv(4096)
            except socket.timeout:
                continue
            if not chunk:
                break
            seen += chunk
        self.assertIn(b"Ballotix Command", seen)
        caller.close()  # the caller hangs up
        _, errors = door.communicate(timeout=PATIENCE_S)
        self.assertEqual(door.returncode, 0)
        self.assertEqual(errors, b"")
        warning = "Warning: Data path " + data + "/ is writable by every user."
        with open(os.path.join(node, "BALLOTIX.LOG"), "rb") as f:
            log = f.read().decode("cp437")
        self.assertIn(warning[:80] + "\r\n", log)
        self.assertIn("Ballotix: Carrier Lost at", log)
        self.assert_logged(warning)


if __name__ == "__main__":
    unittest.main()
