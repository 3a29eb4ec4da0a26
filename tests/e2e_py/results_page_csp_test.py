"""The results page served as a hardened site serves it, with a strict Content-Security-Policy
header, and opened in headless Chromium: the bars keep the lengths of their counts, and a
booth edited by hand shows shares within 0 and 100 % as the data gives them."""
import base64
import hashlib
import http.server
import re
import threading
import unittest

from booth_fixture import ScratchCopy
from browser import HeadlessChromium

# Every bar with its track, and the share shown beside it.
READ_BARS = """
return [...document.querySelectorAll('section')].map(s => ({
  id: s.id,
  rows: [...s.querySelectorAll('tbody tr')].filter(r => r.querySelector('.bar')).map(r => ({
    text: r.children[0].textContent,
    share: r.children[2].textContent,
    bar: r.querySelector('.bar').getBoundingClientRect().width,
    track: r.querySelector('.track').getBoundingClientRect().width,
    trackColour: getComputedStyle(r.querySelector('.track')).backgroundColor,
  })),
}));
"""

# Collects what the policy refused, from before the page's first byte.
RECORD_VIOLATIONS = """
window.__refused = [];
document.addEventListener('securitypolicyviolation',
    e => window.__refused.push(e.effectiveDirective + ' ' + (e.sample || '')));
"""

# A booth edited by hand: 7 and -4 votes of 3.
EDITED_BOOTH = b"\r\n".join([b"Edited", b"SYSOP", b"1-04-27", b"no", b"no", b"3", b"0",
                             b"Counts that do not add up", b"3", b"7", b"More than all",
                             b"-4", b"Less than none", b"1", b"A third", b""])


class PolicyServer:
    """Serves one page on 127.0.0.1 with the given Content-Security-Policy header."""

    def __init__(self, page):
        self.page = page
        self.policy = ""

    def __enter__(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path != "/results.html":
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Security-Policy", server.policy)
                self.send_header("Content-Length", str(len(server.page)))
                self.end_headers()
                self.wfile.write(server.page)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/results.html"
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()
        return False


def style_hash(page):
    """The CSP source that allows the page's one style element."""
    style = re.search(rb"<style>(.*?)</style>", page, re.S).group(1)
    return "'sha256-" + base64.b64encode(hashlib.sha256(style).digest()).decode() + "'"


class ResultsPageUnderPolicyTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with ScratchCopy() as copy:
            cfg = copy.read("BALLOTIX.CFG").split(b"\r\n")
            cfg[8] = str(int(cfg[8]) + 1).encode()
            entries_end = 9 + 2 * (int(cfg[8]) - 1)
            cfg[entries_end:entries_end] = [b"EDITED", b"Edited by hand"]
            with open(copy.file("BALLOTIX.CFG"), "wb") as f:
                f.write(b"\r\n".join(cfg))
            with open(copy.file("VOTES/EDITED.VTE"), "wb") as f:
                f.write(EDITED_BOOTH)
            run = copy.run("BALLOTIX.CFG", "B.TXT", "B.ANS", "--html", "results.html")
            if run.returncode != 0:
                raise AssertionError(f"bloxbull ended with {run.returncode}: {run.stderr!r}")
            cls.page = copy.read("results.html")
        cls.server = PolicyServer(cls.page).__enter__()
        cls.browser = HeadlessChromium().__enter__()
        cls.driver = cls.browser.driver
        cls.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": RECORD_VIOLATIONS})

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def open_under(self, policy):
        self.server.policy = policy
        self.driver.get(self.server.url)
        return self.driver.execute_script(READ_BARS), self.driver.execute_script(
            "return window.__refused")

    def assertBarsAsLongAsTheirShares(self, sections):
        shares = 0
        for section in sections:
            for row in section["rows"]:
                with self.subTest(booth=section["id"], choice=row["text"]):
                    share = float(row["share"].rstrip("\u00a0%")) / 100
                    self.assertGreater(row["track"], 100)
                    self.assertLessEqual(abs(row["bar"] - row["track"] * share), 1.0, row)
                    shares += 1
        self.assertGreater(shares, 10)

    def test_bars_keep_their_lengths_when_inline_styles_are_refused(self):
        # The page's style sheet allowed by its hash, nothing else: no inline style may apply.
        sections, refused = self.open_under(
            f"default-src 'none'; style-src {style_hash(self.page)}")
        self.assertEqual(refused, [])
        self.assertBarsAsLongAsTheirShares(sections)
        # The style sheet applied: the track has its colour.
        self.assertNotIn(sections[0]["rows"][0]["trackColour"],
                         ("rgba(0, 0, 0, 0)", "transparent"))
        # Seven votes of seven times one: the bars are not all full.
        seasons = sections[0]["rows"]
        self.assertAlmostEqual(seasons[4]["bar"], 7 * seasons[2]["bar"], delta=1.0)
        self.assertLess(seasons[2]["bar"], seasons[2]["track"] / 2)

    def test_bars_keep_their_lengths_without_any_style(self):
        sections, refused = self.open_under("default-src 'none'")
        # Only the style element is refused: there is no inline style attribute to refuse.
        self.assertEqual([r.split()[0] for r in refused], ["style-src-elem"])
        self.assertBarsAsLongAsTheirShares(sections)

    def test_a_booth_edited_by_hand_shows_shares_within_the_track(self):
        sections, _ = self.open_under(f"default-src 'none'; style-src {style_hash(self.page)}")
        edited = sections[-1]["rows"]
        self.assertEqual([(r["text"], r["share"]) for r in edited],
                         [("More than all", "100.00\u00a0%"), ("Less than none", "0.00\u00a0%"),
                          ("A third", "33.33\u00a0%")])
        self.assertAlmostEqual(edited[0]["bar"], edited[0]["track"], delta=1.0)
        self.assertEqual(edited[1]["bar"], 0)


if __name__ == "__main__":
    unittest.main()
