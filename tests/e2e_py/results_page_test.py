"""The results page from bloxbull --html, opened in headless Chromium as a reader's browser
shows it: every booth and choice, bars as long as their counts, hostile texts as text, a
phone's width, light and dark."""
import datetime
import os
import re
import unittest

from selenium.common.exceptions import NoAlertPresentException

from booth_fixture import ScratchCopy, expected_booths
from browser import HeadlessChromium

# Everything the page shows of its booths, as the browser laid it out.
READ_BOOTHS = """
return [...document.querySelectorAll('section')].map(s => ({
  id: s.id,
  heading: s.querySelector('h2').textContent,
  question: s.querySelector('.question').textContent,
  about: s.querySelector('.about').textContent,
  caption: s.querySelector('table > caption') ? s.querySelector('caption').textContent : null,
  rows: [...s.querySelectorAll('tbody tr')].map(r => {
    const bar = r.querySelector('.bar'), track = r.querySelector('.track');
    return {
      cells: [...r.children].map(c => c.textContent),
      bar: bar ? bar.getBoundingClientRect().width : null,
      track: track ? track.getBoundingClientRect().width : null,
    };
  }),
}));
"""

# Every attribute of every element.
READ_ATTRIBUTES = """
return [...document.querySelectorAll('*')].flatMap(
    e => [...e.attributes].map(a => [e.tagName.toLowerCase(), a.name, a.value]));
"""

READ_COLOURS = """
const page = getComputedStyle(document.documentElement);
const bar = document.querySelector('.bar'), track = document.querySelector('.track');
return {page: page.backgroundColor, text: getComputedStyle(document.body).color,
        bar: getComputedStyle(bar).fill,
        track: getComputedStyle(track).backgroundColor};
"""


def rgb(css):
    return tuple(int(v) for v in re.findall(r"\d+", css)[:3])


def luminance(colour):
    def channel(v):
        v /= 255
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


class ResultsPageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.copy = ScratchCopy().__enter__()
        cls.started = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        run = cls.copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS", "--html", "results.html")
        if run.returncode != 0:
            raise AssertionError(f"bloxbull ended with {run.returncode}: {run.stderr!r}")
        cls.html = cls.copy.read("results.html")
        cls.bbs, booths = expected_booths(cls.copy.path)
        cls.booths = [b for b in booths if b is not None]
        cls.browser = HeadlessChromium().__enter__()
        cls.driver = cls.browser.driver
        cls.driver.get("file://" + cls.copy.file("results.html"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.copy.__exit__(None, None, None)

    def setUp(self):
        self.browser.emulate(width=1024, scheme="light")

    def assertNoScriptRan(self):
        with self.assertRaises(NoAlertPresentException):
            self.driver.switch_to.alert.text
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('script, img, iframe, object, embed').length"), 0)

    def test_every_booth_and_choice_is_there(self):
        shown = self.driver.execute_script(READ_BOOTHS)
        self.assertEqual([s["id"] for s in shown], ["booth-1", "booth-3", "booth-4", "booth-5"])
        for section, booth in zip(shown, self.booths):
            with self.subTest(booth=booth["number"]):
                self.assertEqual(section["heading"], f"Booth {booth['number']}: {booth['name']}")
                self.assertEqual(section["question"], booth["question"])
                self.assertIn(f"Created by {booth['creator']} on {booth['created']}.",
                              section["about"])
                self.assertIn(f"{booth['totalVotes']} vote", section["about"])
                self.assertIsNotNone(section["caption"])
                self.assertIn(f"Booth {booth['number']}", section["caption"])
                if not booth["choices"]:
                    self.assertEqual(len(section["rows"]), 1)
                    self.assertIn("no choices", section["rows"][0]["cells"][0])
                    continue
                self.assertEqual(len(section["rows"]), len(booth["choices"]))
                total = booth["totalVotes"]
                for row, choice in zip(section["rows"], booth["choices"]):
                    share = choice["votes"] / total if total else 0
                    text, votes, percent = row["cells"]
                    self.assertEqual(text, choice["text"])
                    self.assertEqual(votes, str(choice["votes"]))
                    self.assertEqual(percent, f"{share * 100:.2f}\u00a0%")

    def test_bars_are_as_long_as_their_counts(self):
        for width in (1024, 360):
            self.browser.emulate(width=width)
            shown = self.driver.execute_script(READ_BOOTHS)
            for section, booth in zip(shown, self.booths):
                total = booth["totalVotes"]
                for row, choice in zip(section["rows"], booth["choices"]):
                    with self.subTest(width=width, booth=booth["number"], choice=choice["text"]):
                        self.assertGreater(row["track"], 100)
                        want = row["track"] * (choice["votes"] / total if total else 0)
                        self.assertLessEqual(abs(row["bar"] - want), 1.0, (row, want))
            # Of one booth, the bar of 7 votes is 7 times that of 1.
            seasons = shown[0]["rows"]
            self.assertAlmostEqual(seasons[4]["bar"], 7 * seasons[2]["bar"], delta=1.0)

    def test_hostile_texts_are_text_and_no_script_runs(self):
        self.assertNoScriptRan()
        hostile = self.driver.execute_script(READ_BOOTHS)[2]
        self.assertEqual([r["cells"][0] for r in hostile["rows"]][:3],
                         ["<script>alert(1)</script>", '"><img src=x onerror=alert(2)>',
                          "' onmouseover='alert(3)"])
        self.assertEqual(hostile["heading"], "Booth 4: <b>bold</b> & co")
        self.assertEqual(self.driver.title, "Voting results \u2013 " + self.bbs)
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang"),
                         "en")

    def test_page_is_self_contained(self):
        text = self.html.decode("utf-8")  # valid UTF-8 throughout
        for banned in ("<script", "url(", "@import", "data:", "<img", "<link"):
            self.assertNotIn(banned, text.lower())
        ids = set(self.driver.execute_script(
            "return [...document.querySelectorAll('[id]')].map(e => e.id)"))
        for tag, name, value in self.driver.execute_script(READ_ATTRIBUTES):
            with self.subTest(tag=tag, attribute=name):
                self.assertFalse(name.startswith("on"))
                self.assertNotIn(name, ("src", "srcset", "action", "formaction", "poster"))
                if name == "href":
                    self.assertTrue(value.startswith("#"), value)
                    self.assertIn(value[1:], ids)

    def test_says_when_it_was_made(self):
        made = self.driver.execute_script(
            "return document.querySelector('time').getAttribute('datetime')")
        when = datetime.datetime.fromisoformat(made)
        self.assertIsNotNone(when.utcoffset())
        self.assertLessEqual(abs(when - self.started), datetime.timedelta(minutes=5))
        self.assertTrue(self.driver.execute_script(
            "return document.querySelector('.made').textContent").startswith("Made "))

    def test_no_sideways_scrolling_on_a_phone(self):
        self.browser.emulate(width=360)
        self.assertEqual(self.driver.execute_script("return window.innerWidth"), 360)
        self.assertLessEqual(self.driver.execute_script(
            "return document.documentElement.scrollWidth"), 360)
        self.driver.execute_script("window.scrollTo(500, 0)")
        self.assertEqual(self.driver.execute_script("return window.scrollX"), 0)
        # Every element, the unbroken 70-character choice included, inside the screen.
        self.assertLessEqual(self.driver.execute_script(
            "return Math.max(...[...document.body.querySelectorAll('*')].map("
            "e => e.getBoundingClientRect().right))"), 360)

    def test_light_and_dark(self):
        seen = {}
        for scheme in ("light", "dark"):
            with self.subTest(scheme=scheme):
                self.browser.emulate(scheme=scheme)
                colours = {k: rgb(v) for k, v in
                           self.driver.execute_script(READ_COLOURS).items()}
                seen[scheme] = colours
                self.assertGreaterEqual(contrast(colours["page"], colours["text"]), 7)
                self.assertGreaterEqual(contrast(colours["bar"], colours["track"]), 3)
                self.assertGreaterEqual(contrast(colours["bar"], colours["page"]), 3)
                # As rendered: the corner of the viewport is the page's background.
                pixel = self.browser.screenshot_pixel(2, 2)
                for got, want in zip(pixel, colours["page"]):
                    self.assertLessEqual(abs(got - want), 2, (pixel, colours["page"]))
                self.assertNoScriptRan()
        self.assertGreater(luminance(seen["light"]["page"]), 0.8)
        self.assertLess(luminance(seen["dark"]["page"]), 0.05)


if __name__ == "__main__":
    unittest.main()
