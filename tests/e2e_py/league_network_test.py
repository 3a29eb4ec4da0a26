"""Three boards of one league on this machine, as three SysOps would run them: each with its
own configuration, data directory, BALLOTIX.INI and binkd (Debian's, on 127.0.0.1), linked
A-B and A-C with session passwords, so that C reaches B only through A. Callers vote on every
board through the built door under a pty (a vote changed on B, a choice added on C); bxnet and
binkd polls run in rounds until nothing is left to send; then every board's results screens,
`bxnet status`, bloxbull's bulletin, page and JSON show the same totals, the sum of the
boards' own votes."""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest

from caller_terminal import PATIENCE, Door, Terminal

SOURCE_DIR = os.environ.get("SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BXNET = os.environ.get("BXNET_BIN", "bxnet")
BLOXBULL = os.environ.get("BLOXBULL_BIN", "bloxbull")
BINKD = "/usr/sbin/binkd"

LEAGUE = "testNet"
HUB = "21:1/100"
CREATED = "1-04-27"
BOOTH_ID = HUB + "/SEASONS/" + CREATED
QUESTION = "Which season do you like best?"
CHOICES = ["Spring", "Summer", "Autumn", "Winter"]
ADDED = "Monsoon"

# Short waits for a file or a port, bounded by their number: never a measure of speed.
WAIT_STEP = 0.02
WAIT_STEPS = int(PATIENCE / WAIT_STEP)
MAX_ROUNDS = 12


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def listening(port):
    """Whether something listens on 127.0.0.1:port, from the kernel's table (no connection)."""
    wanted = "0100007F:%04X" % port
    with open("/proc/net/tcp") as f:
        return any(fields[1] == wanted and fields[3] == "0A"
                   for fields in (line.split() for line in f.readlines()[1:]))


def choice_key(text):
    return text.strip().lower()


def dos_lines(data):
    lines = data.split(b"\r\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return lines


class Board:
    """One BBS: its directory, the door's files, the league settings and its binkd."""

    def __init__(self, scratch, name, address, links, passwords):
        self.name = name
        self.address = address
        self.root = os.path.join(scratch, name)
        self.dir = self.root  # where the door runs
        self.data = os.path.join(self.root, "data") + "/"
        self.mail = os.path.join(self.root, "mail")
        self.node_dir = os.path.join(self.root, "node1") + "/"
        self.port = free_port()
        self.links = links  # address -> board
        for d in (self.data, self.node_dir, self.mail):
            os.makedirs(d, exist_ok=True)
        for sub in ("outb", "inb", "tmp"):
            os.makedirs(os.path.join(self.mail, sub))
        for link in links:
            os.makedirs(self.filebox(link))
            os.makedirs(self.ibox(link))
        shutil.copy(os.path.join(SOURCE_DIR, "demo", "BLOXLEV.INF"), self.data)
        self.passwords = passwords

    def part(self, address):
        return address.replace(":", "-").replace("/", "-")

    def filebox(self, link):
        return os.path.join(self.mail, "out-" + self.part(link))

    def ibox(self, link):
        return os.path.join(self.mail, "in-" + self.part(link))

    def path(self, name):
        return os.path.join(self.root, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def read_data(self, name):
        with open(os.path.join(self.data, name), "rb") as f:
            return f.read()

    def write_config(self, booths):
        """BALLOTIX.CFG with the booths (file, description) in the data directory."""
        lines = ["2", "1", "100", self.data, "", "Board " + self.name, "SYSOP " + self.name,
                 "0", str(len(booths))]
        for file_name, description in booths:
            lines += [file_name, description]
        self.write("BALLOTIX.CFG", crlf(lines))

    def write_settings(self, autojoin):
        text = "[league]\nname = %s\naddress = %s\nbbsname = Board %s\nautojoin = %s\n" % (
            LEAGUE, self.address, self.name, "yes" if autojoin else "no")
        text += "[inbound]\n" + "".join("dir = %s\n" % self.ibox(l) for l in self.links)
        for link in self.links:
            text += "[link %s]\nfilebox = %s\n" % (link, self.filebox(link))
        self.write("BALLOTIX.INI", text.encode("ascii"))

    def write_binkd(self, boards):
        """binkd.cfg: this board's address and port, and a node line per link with the
        link's session password, filebox (obox) and ibox."""
        m = self.mail
        lines = [
            "domain testnet %s/outb 21" % m,
            "address %s@testnet" % self.address,
            'sysname "Board %s"' % self.name,
            'sysop "Sysop %s"' % self.name,
            'location "Test"',
            "nodeinfo 115200,TCP,BINKP",
            "listen 127.0.0.1:%d" % self.port,
            "pid-file %s/binkd.pid" % m,
            "log %s/binkd.log" % m,
            "loglevel 4",
            "conlog 0",
            "call-delay 60",
            "rescan-delay 60",
            "inbound %s/inb" % m,
            "inbound-nonsecure %s/inb" % m,
            "temp-inbound %s/tmp" % m,
        ]
        for link in self.links:
            lines.append("node %s@testnet 127.0.0.1:%d %s - %s %s" % (
                link, boards[link].port, self.passwords[link], self.filebox(link),
                self.ibox(link)))
        self.write("mail/binkd.cfg", ("\n".join(lines) + "\n").encode("ascii"))

    def config_booths(self):
        lines = dos_lines(self.read("BALLOTIX.CFG"))
        count = int(lines[8])
        return [lines[9 + 2 * k].decode("cp437") for k in range(count)]

    def league_booth(self):
        """(number, file name) of the league booth in this board's configuration."""
        for number, name in enumerate(self.config_booths(), 1):
            if os.path.exists(os.path.join(self.data, name + ".VTE")):
                lines = dos_lines(self.read_data(name + ".VTE"))
                if lines[7].decode("cp437") == QUESTION:
                    return number, name
        return None

    def own_counts(self):
        """This board's own votes, read from its booth file: (total, {choice key: votes})."""
        _, name = self.league_booth()
        lines = dos_lines(self.read_data(name + ".VTE"))
        pairs = lines[9:]
        counts = {}
        for i in range(0, len(pairs), 2):
            key = choice_key(pairs[i + 1].decode("cp437"))
            counts[key] = counts.get(key, 0) + int(pairs[i])
        return int(lines[5]), counts

    def packets_waiting(self):
        return sum(len([n for n in os.listdir(self.filebox(l)) if not n.startswith(".")])
                   for l in self.links)

    def inbound_waiting(self):
        return sum(len(os.listdir(self.ibox(l))) for l in self.links)


class LeagueNetworkTest(unittest.TestCase):

    def setUp(self):
        self.assertTrue(os.access(BINKD, os.X_OK), "binkd (Debian: binkd) is needed")
        self.scratch = tempfile.mkdtemp(prefix="bx-league-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        # The session password of each link, the same on both of its ends.
        self.a = Board(self.scratch, "A", HUB, ["21:1/101", "21:1/102"],
                       {"21:1/101": "secretAB", "21:1/102": "secretAC"})
        self.b = Board(self.scratch, "B", "21:1/101", [HUB], {HUB: "secretAB"})
        self.c = Board(self.scratch, "C", "21:1/102", [HUB], {HUB: "secretAC"})
        self.boards = [self.a, self.b, self.c]
        by_address = {b.address: b for b in self.boards}
        for board in self.boards:
            board.write_binkd(by_address)
        # A makes the booth; B and C each have a booth of their own that stays local.
        self.a.write_config([("SEASONS", "Favourite season")])
        booth = ["Favourite season", "SYSOP A", CREATED, "yes", "yes", "0", "0", QUESTION,
                 str(len(CHOICES))]
        for text in CHOICES:
            booth += ["0", text]
        with open(os.path.join(self.a.data, "SEASONS.VTE"), "wb") as f:
            f.write(crlf(booth))
        open(os.path.join(self.a.data, "SEASONS.DAT"), "wb").close()
        for board in (self.b, self.c):
            board.write_config([("EDITORS", "Text editors")])
            for ext in ("VTE", "DAT"):
                shutil.copy(os.path.join(SOURCE_DIR, "demo", "EDITORS." + ext), board.data)
        self.a.write_settings(autojoin=False)
        self.b.write_settings(autojoin=False)
        self.c.write_settings(autojoin=True)
        self.hub = None

    def tearDown(self):
        self.stop_hub()

    # --- the SysOps' side: bxnet and binkd ---

    def bxnet(self, board, *args):
        run = subprocess.run([BXNET, "BALLOTIX.CFG", *args], cwd=board.root,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE)
        self.assertEqual(run.returncode, 0, "%s: bxnet %s\n%s%s" % (
            board.name, " ".join(args), run.stdout.decode(), run.stderr.decode()))
        return run.stdout.decode("utf-8")

    def start_hub(self):
        """A's binkd as the hub's server, in the foreground of its own process."""
        self.hub = subprocess.Popen([BINKD, "-s", "-q", "mail/binkd.cfg"], cwd=self.a.root,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        for _ in range(WAIT_STEPS):
            if listening(self.a.port):
                return
            self.assertIsNone(self.hub.poll(), "A's binkd ended: " + self.binkd_log(self.a))
            time.sleep(WAIT_STEP)
        self.fail("A's binkd does not listen on port %d" % self.a.port)

    def stop_hub(self):
        if self.hub is not None and self.hub.poll() is None:
            self.hub.terminate()
            self.hub.wait(PATIENCE)
        self.hub = None

    def binkd_log(self, board):
        try:
            return board.read("mail/binkd.log").decode("latin-1")
        except FileNotFoundError:
            return ""

    def poll_hub(self, board):
        """One binkd session of a leaf with the hub: it sends its filebox and takes A's."""
        before = self.binkd_log(board).count("done (to %s@testnet, OK" % HUB)
        run = subprocess.run([BINKD, "-p", "-q", "-P", HUB + "@testnet", "mail/binkd.cfg"],
                             cwd=board.root, stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=PATIENCE)
        self.assertEqual(run.returncode, 0, self.binkd_log(board))
        done = "done (to %s@testnet, OK" % HUB
        self.assertEqual(self.binkd_log(board).count(done), before + 1, self.binkd_log(board))

    def rounds(self):
        """bxnet on every board, then the leaves poll the hub, until nothing is left to send.
        Gives the maintenance output of the last round."""
        self.start_hub()
        try:
            for _ in range(MAX_ROUNDS):
                outputs = {board.name: self.bxnet(board) for board in self.boards}
                if all(b.packets_waiting() == 0 and b.inbound_waiting() == 0
                       for b in self.boards):
                    return outputs
                for leaf in (self.b, self.c):
                    self.poll_hub(leaf)
            self.fail("still sending after %d rounds" % MAX_ROUNDS)
        finally:
            self.stop_hub()

    # --- the callers' side: the door under a pty ---

    def session(self, board, caller, steps):
        """One caller on the board: the drop file names the caller; steps are (text the door
        sends, keys) in turn; the caller leaves at the main menu."""
        first, last = caller.split()
        board.write("node1/dorinfo1.def",
                    ("Board %s\nSYSOP\n%s\nCOM1\n38400 BAUD,N,8,1\n0\n%s\n%s\nSpringfield\n1\n"
                     "50\n45\n-1\n" % (board.name, board.name, first, last)).encode("ascii"))
        term = Terminal("cp437")
        door = Door(board, ["/IM", "/Q", "/P" + board.node_dir], line_kind="pty")
        self.addCleanup(door.kill)
        screens = []
        mark = 0  # each wait looks only at what came after the keys before it
        for text, keys in steps + [("Ballotix Command", "Q"), ("Are you Sure?", "Y")]:
            self.assertTrue(door.pump(term, lambda: text.encode() in door.shown[mark:]),
                            "%s, %s: %r not shown:\n%s" % (board.name, caller, text,
                                                            term.text()))
            screens.append(term.rows())
            mark = len(door.shown)
            door.send(keys)
        self.assertEqual(door.wait_exit(), 0)
        return screens

    def vote(self, board, caller, choice, change=False, added=None):
        number, _ = board.league_booth()
        steps = [("Ballotix Command", "V"), ("Which Booth?", "%d\r" % number)]
        if change:
            steps.append(("Change your vote?", "Y"))
        if added:
            steps += [("Which Choice?", "%d\r" % choice), ("Enter new choice:", added + "\r"),
                      ("Is this okay?", "Y")]
        else:
            steps.append(("Which Choice?", "%d\r" % choice))
        steps += [("G)raph Results", "Q"), ("Which Booth?", "\r")]
        self.session(board, caller, steps)

    def results(self, board):
        """The chart and the graph of the league booth as the caller's screen shows them."""
        number, _ = board.league_booth()
        screens = self.session(board, "RITA READER", [
            ("Ballotix Command", "R"), ("Which Booth?", "%d\r" % number),
            ("G)raph Results", "B"), ("Press any key", " "), ("Press any key", " "),
            ("Press any key", " "), ("Which Booth?", "\r")])
        return screens[3], screens[4]

    # --- reading what the boards show ---

    def chart_figures(self, rows):
        """(total, league line, {choice key: votes}) from the chart's rows."""
        total = None
        league_line = None
        figures = {}
        in_table = False
        for row in rows:
            if row.startswith("This Question has been answered "):
                total = int(row.split()[5])
            elif row.startswith(LEAGUE + " league: "):
                league_line = row
            elif row.startswith("======"):
                in_table = True
            elif in_table and row.endswith("%"):
                text, votes = row[:42], row[42:51]
                figures[choice_key(text)] = int(votes)
            elif in_table and row.startswith("Press any key"):
                break
        return total, league_line, figures

    def status_figures(self, text):
        """(boards counted, votes, {choice key: votes}) of the booth in `bxnet status`."""
        lines = text.splitlines()
        at = next(i for i, l in enumerate(lines) if l.startswith("  " + BOOTH_ID + " "))
        counted = lines[at + 2].split()
        figures = {}
        for line in lines[at + 3:]:
            if not line.startswith("    ") or not line.strip():
                break
            votes, choice = line.strip().split(None, 1)
            figures[choice_key(choice)] = int(votes)
        return int(counted[0]), int(counted[3]), figures

    def bulletin_figures(self, board):
        """bloxbull run as the SysOp runs it: (the league booth's JSON, the local booth's JSON,
        the ASCII bulletin's part of the league booth, the page)."""
        run = subprocess.run([BLOXBULL, "BALLOTIX.CFG", "B.TXT", "B.ANS", "--json", "r.json",
                              "--html", "r.html"], cwd=board.root, stdin=subprocess.DEVNULL,
                             capture_output=True, timeout=PATIENCE)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        data = json.loads(board.read("r.json").decode("utf-8"))
        number, _ = board.league_booth()
        league = next(b for b in data["booths"] if b["number"] == number)
        local = [b for b in data["booths"] if b["number"] != number]
        bulletin = board.read("B.TXT").decode("cp437").split("\r\n")
        at = next(i for i, l in enumerate(bulletin)
                  if l.startswith("Number of Votes: ") and " Booth %d " % number in l)
        part = bulletin[at:bulletin.index("", at + 4)]
        return league, local, part, board.read("r.html").decode("utf-8")

    def bulletin_choices(self, part):
        """{choice key: votes} of the bulletin's choice lines: text in 32 columns, votes in 5."""
        return {choice_key(line[:32]): int(line[32:37]) for line in part[5:]}

    def test_three_boards_show_the_same_totals(self):
        shared = self.bxnet(self.a, "share", "1")
        self.assertIn(BOOTH_ID, shared)
        self.rounds()
        # B joins by hand, C by its autojoin setting in the round.
        self.assertIn("SEASONS", self.c.config_booths())
        self.assertIn("Joined " + BOOTH_ID, self.bxnet(self.b, "join", BOOTH_ID))
        self.assertEqual(self.b.league_booth()[0], 2)

        self.vote(self.a, "ANN ABLE", 1)
        self.vote(self.a, "AL AMES", 2)
        self.vote(self.b, "BEN BAKER", 1)
        self.vote(self.b, "BEA BOND", 3)
        self.vote(self.b, "BEA BOND", 2, change=True)
        self.vote(self.c, "CY COLE", 4)
        self.vote(self.c, "CAT CRUZ", len(CHOICES) + 1, added=ADDED)
        self.vote(self.c, "CODY CROW", 2)

        self.assertIn("User changed vote on booth #2", self.b.read("BALLOTIX.LOG").decode("cp437"))
        last = self.rounds()
        for name, output in last.items():
            self.assertNotIn("refused (", output, name)

        # What each board counted itself, and their sum.
        own = {b.name: b.own_counts() for b in self.boards}
        self.assertEqual({n: t for n, (t, _) in own.items()}, {"A": 2, "B": 2, "C": 3})
        total = sum(t for t, _ in own.values())
        expected = {}
        for _, counts in own.values():
            for key, votes in counts.items():
                expected[key] = expected.get(key, 0) + votes
        self.assertEqual(expected, {"spring": 2, "summer": 3, "autumn": 0, "winter": 1,
                                    "monsoon": 1})
        for board in self.boards:
            # The choice added on C reached every board's booth file.
            self.assertIn("monsoon", own[board.name][1], board.name)

        for board in self.boards:
            with self.subTest(board=board.name):
                chart, graph = self.results(board)
                shown_total, league_line, figures = self.chart_figures(chart)
                self.assertEqual(shown_total, total, "\n".join(chart))
                self.assertEqual(league_line, LEAGUE + " league: 3 boards")
                self.assertEqual(figures, expected, "\n".join(chart))
                self.assertTrue(graph[0].endswith(" Votes: %d" % total), graph[0])
                self.assertIn(" %s league: 3 boards " % LEAGUE, graph[2])
                status_text = self.bxnet(board, "status")
                counted, votes, status = self.status_figures(status_text)
                self.assertEqual((counted, votes, status), (3, total, expected))
                if board is self.b:
                    # C is a member B knows, though no packet of C's came to B directly.
                    self.assertRegex(status_text, r"\n  21:1/102 +Board C +last packet none "
                                                  r"directly\n")

                league, local, part, page = self.bulletin_figures(board)
                self.assertEqual(league["totalVotes"], total)
                self.assertEqual({choice_key(c["text"]): c["votes"] for c in league["choices"]},
                                 expected)
                self.assertEqual(league["league"], {"name": LEAGUE, "boothId": BOOTH_ID})
                self.assertEqual(league["boards"][0]["address"], board.address)
                self.assertEqual(
                    {b["address"]: (b["bbsName"], b["totalVotes"]) for b in league["boards"]},
                    {b.address: ("Board " + b.name, own[b.name][0]) for b in self.boards})
                for other in local:
                    self.assertNotIn("league", other)
                    self.assertNotIn("boards", other)
                self.assertTrue(part[0].startswith("Number of Votes: %d " % total), part)
                self.assertEqual(part[1], "   %s league: 3 boards" % LEAGUE)
                self.assertEqual(self.bulletin_choices(part), expected)
                self.assertIn("%s league: 3 boards" % LEAGUE, page)


if __name__ == "__main__":
    unittest.main()
