"""bloxbull --json and --html as a SysOp runs them: the data read back against the booth
files, the option forms, the bulletins unchanged, and the failures."""
import datetime
import json
import os
import re
import unittest

from booth_fixture import ScratchCopy, expected_booths

# A zone of the POSIX form, so no zone database is needed: 5:30 east of UTC.
ZONE = {"TZ": "XYZ-05:30"}


class ResultsJsonTest(unittest.TestCase):

    def test_data_matches_the_booth_files(self):
        with ScratchCopy() as copy:
            before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
            run = copy.run("--json=results.json", "BALLOTIX.CFG", "B.TXT", "B.ANS", env=ZONE)
            after = datetime.datetime.now(datetime.timezone.utc)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stderr, b"")
            raw = copy.read("results.json")
            bbs, booths = expected_booths(copy.path)
        data = json.loads(raw.decode("utf-8"))

        self.assertEqual(set(data), {"version", "bbs", "generated", "booths"})
        self.assertEqual(data["version"], 2)
        self.assertEqual(data["bbs"], bbs)
        self.assertEqual(data["bbs"], 'The <Dark> Café BBS & "Friends"')
        made = datetime.datetime.fromisoformat(data["generated"])
        self.assertEqual(made.utcoffset(), datetime.timedelta(hours=5, minutes=30))
        self.assertRegex(data["generated"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\+05:30$")
        self.assertTrue(before <= made <= after, (before, made, after))

        present = [b for b in booths if b is not None]
        self.assertEqual([b["number"] for b in data["booths"]], [1, 3, 4, 5])  # 2 is missing
        for got, want in zip(data["booths"], present):
            with self.subTest(booth=want["number"]):
                self.assertEqual(set(got), {"number", "file", "name", "description",
                                            "question", "creator", "created", "mandatory",
                                            "minAccess", "addChoices", "changeVotes",
                                            "totalVotes", "choices"})
                for key in ("number", "file", "name", "description", "question", "creator",
                            "created", "mandatory", "minAccess", "addChoices", "changeVotes",
                            "totalVotes"):
                    self.assertEqual(got[key], want[key], key)
                self.assertEqual([(c["text"], c["votes"]) for c in got["choices"]],
                                 [(c["text"], c["votes"]) for c in want["choices"]])
                for c in got["choices"]:
                    self.assertEqual(set(c), {"text", "votes", "share"})
                    total = want["totalVotes"]
                    self.assertAlmostEqual(c["share"], c["votes"] / total if total else 0,
                                           places=12)
                    self.assertTrue(0 <= c["share"] <= 1)

        seasons = data["booths"][0]
        self.assertEqual(seasons["question"], "┌── Welche Jahreszeit? ──┐ │█▒░ ßµ°")
        self.assertEqual(seasons["creator"], "JÜRGEN MÖLLER")
        self.assertEqual(seasons["choices"][4]["text"], "Crème brûlée")
        self.assertEqual(data["booths"][1]["choices"], [])
        # The escape byte of a stored choice is left out, as the bulletins leave it out.
        self.assertEqual(data["booths"][2]["choices"][3]["text"], "Red[31m &amp; &lt;")
        # Texts as Unicode characters, not as \u escapes.
        self.assertIn("Café".encode("utf-8"), raw)
        # The options as the booth files and the booth list give them.
        self.assertEqual([(b["mandatory"], b["addChoices"], b["changeVotes"], b["minAccess"])
                          for b in data["booths"]],
                         [(False, False, True, 0), (True, True, False, 0),
                          (False, False, False, 50), (False, False, False, 10)])
        self.assertEqual(data["booths"][1]["description"], "A booth without choices")
        # Every share is written as a number with a fraction, 0 and 1 included, so a reader
        # in any language gets the same kind of number.
        shares = re.findall(rb'"share": ([^,}]*)', raw)
        self.assertGreater(len(shares), 10)
        for share in shares:
            self.assertRegex(share, rb"^[01]\.\d+$")
        self.assertIn(b'"share": 0.0}', raw)

    def test_generated_carries_the_zone_offset(self):
        zones = {"XYZ+03:30": "-03:30", "UTC0": "+00:00", "XYZ-14": "+14:00"}
        for zone, offset in zones.items():
            with self.subTest(zone=zone), ScratchCopy() as copy:
                run = copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS", "--json", "d.json",
                               "--html", "p.html", env={"TZ": zone})
                self.assertEqual(run.returncode, 0, run.stderr)
                generated = json.loads(copy.read("d.json"))["generated"]
                self.assertTrue(generated.endswith(offset), generated)
                # The page gives the same moment.
                self.assertIn(f'<time datetime="{generated}">'.encode(), copy.read("p.html"))

    def test_option_forms_keep_the_bulletins_as_they_are(self):
        with ScratchCopy() as plain:
            run = plain.run("BALLOTIX.CFG", "B.TXT", "B.ANS")
            self.assertEqual(run.returncode, 0, run.stderr)
            ascii_bulletin, ansi_bulletin = plain.read("B.TXT"), plain.read("B.ANS")
            console = run.stdout
        arrangements = {
            "after": ["BALLOTIX.CFG", "B.TXT", "B.ANS", "--html", "p.html", "--json", "d.json"],
            "before": ["--html=p.html", "--json=d.json", "BALLOTIX.CFG", "B.TXT", "B.ANS"],
            "between": ["BALLOTIX.CFG", "--json", "d.json", "B.TXT", "--html=p.html", "B.ANS"],
        }
        for name, args in arrangements.items():
            with self.subTest(arrangement=name), ScratchCopy() as copy:
                run = copy.run(*args)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(run.stdout, console)
                self.assertEqual(copy.read("B.TXT"), ascii_bulletin)
                self.assertEqual(copy.read("B.ANS"), ansi_bulletin)
                self.assertEqual(len(json.loads(copy.read("d.json"))["booths"]), 4)
                self.assertTrue(copy.read("p.html").startswith(b"<!DOCTYPE html>"))
                self.assertEqual(sorted(e for e in os.listdir(copy.path) if e.startswith(".")),
                                 [])  # no temporary file left behind

    def test_max_level_keeps_restricted_booths_off_the_web_only(self):
        with ScratchCopy() as plain:
            self.assertEqual(plain.run("BALLOTIX.CFG", "B.TXT", "B.ANS").returncode, 0)
            ascii_bulletin, ansi_bulletin = plain.read("B.TXT"), plain.read("B.ANS")
        levels = {"10": [1, 3, 5], "9": [1, 3], "50": [1, 3, 4, 5], "-1": []}
        for level, published in levels.items():
            for form in (["--max-level", level], [f"--max-level={level}"]):
                with self.subTest(form=form), ScratchCopy() as copy:
                    run = copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS", "--json", "d.json",
                                   "--html", "p.html", *form)
                    self.assertEqual(run.returncode, 0, run.stderr)
                    data = json.loads(copy.read("d.json"))
                    self.assertEqual([b["number"] for b in data["booths"]], published)
                    page = copy.read("p.html").decode("utf-8")
                    self.assertEqual([int(n) for n in re.findall(r'<section id="booth-(\d+)"',
                                                                   page)], published)
                    # The bulletins keep every booth, as the board's callers see them.
                    self.assertEqual(copy.read("B.TXT"), ascii_bulletin)
                    self.assertEqual(copy.read("B.ANS"), ansi_bulletin)
        for bad in (["--max-level"], ["--max-level", "ten"], ["--max-level=5x"],
                    ["--max-level", "--json", "d.json"], ["--max-level=99999999999"]):
            with self.subTest(bad=bad), ScratchCopy() as copy:
                entries = sorted(os.listdir(copy.path))
                run = copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS", *bad)
                self.assertEqual(run.returncode, 1)
                self.assertEqual(run.stderr, b"bloxbull: option '--max-level' needs a number\n"
                                             b"Try 'bloxbull --help'.\n")
                self.assertEqual(sorted(os.listdir(copy.path)), entries)

    def test_only_what_was_asked_for_is_written(self):
        with ScratchCopy() as copy:
            run = copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS", "--html", "p.html")
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertTrue(os.path.exists(copy.file("p.html")))
            self.assertEqual(sorted(os.listdir(copy.path)),
                             ["B.ANS", "B.TXT", "BALLOTIX.CFG", "VOTES", "p.html"])

    def test_failures_replace_nothing(self):
        cases = {
            # A page that cannot be written: the run-time error, the old files whole.
            "page in a missing directory": (
                ["BALLOTIX.CFG", "B.TXT", "B.ANS", "--html", "NODIR/p.html"], 3, b"NODIR/p.html"),
            "data over a directory": (
                ["BALLOTIX.CFG", "B.TXT", "B.ANS", "--json", "VOTES"], 5, b"VOTES"),
            # An option without its file name is a missing argument.
            "option at the end": (["BALLOTIX.CFG", "B.TXT", "B.ANS", "--html"], 1, b"--html"),
            "empty option": (["--json=", "BALLOTIX.CFG", "B.TXT", "B.ANS"], 1, b"--json"),
        }
        for name, (args, code, named) in cases.items():
            with self.subTest(case=name), ScratchCopy() as copy:
                for old in ("B.TXT", "B.ANS", "p.html"):
                    with open(copy.file(old), "wb") as f:
                        f.write(b"old " + old.encode() + b"\r\n")
                entries = sorted(os.listdir(copy.path))
                run = copy.run(*args)
                self.assertEqual(run.returncode, code, run.stderr)
                self.assertIn(named, run.stderr)
                for old in ("B.TXT", "B.ANS", "p.html"):
                    self.assertEqual(copy.read(old), b"old " + old.encode() + b"\r\n")
                self.assertEqual(sorted(os.listdir(copy.path)), entries)


if __name__ == "__main__":
    unittest.main()
