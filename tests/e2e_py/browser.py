"""Headless Chromium under chromedriver (Debian's packages), for checking the web page."""
import os
import shutil
import struct
import tempfile
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def _find(name, fallback):
    found = shutil.which(name)
    if found:
        return found
    if os.path.exists(fallback):
        return fallback
    raise RuntimeError(f"{name} not found on PATH nor at {fallback}")


class HeadlessChromium:
    """A browser with a fresh, empty profile that talks to nothing on the network.

    Use as a context manager; `driver` is the Selenium WebDriver.
    """

    def __enter__(self):
        self._profile = tempfile.mkdtemp(prefix="bx-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = _find("chromium", "/usr/bin/chromium")
        for arg in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                    "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--disable-dev-shm-usage",
                    f"--user-data-dir={self._profile}", "--window-size=1024,768"):
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        service = Service(executable_path=_find("chromedriver", "/usr/bin/chromedriver"))
        try:
            self.driver = webdriver.Chrome(service=service, options=options)
        except Exception:
            shutil.rmtree(self._profile, ignore_errors=True)
            raise
        self.driver.set_page_load_timeout(60)
        self.driver.set_script_timeout(60)
        return self

    def __exit__(self, *exc):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self._profile, ignore_errors=True)
        return False

    def emulate(self, width=None, scheme=None):
        """Emulates a viewport `width` CSS pixels wide (a phone) and/or a colour scheme."""
        if width is not None:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": 740, "deviceScaleFactor": 1, "mobile": True})
        if scheme is not None:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "media": "", "features": [{"name": "prefers-color-scheme", "value": scheme}]})

    def screenshot_pixel(self, x, y):
        """The (r, g, b) of one pixel of the viewport as rendered."""
        return png_pixel(self.driver.get_screenshot_as_png(), x, y)


def png_pixel(png, x, y):
    """The (r, g, b) at x, y of an 8-bit, non-interlaced RGB or RGBA PNG."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat = 8, b""
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or color not in (2, 6) or interlace != 0:
        raise ValueError(f"unsupported PNG: depth {depth}, colour type {color}")
    channels = 3 if color == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    prev = bytearray(stride)
    for row in range(y + 1):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        prev = line
    return tuple(prev[x * channels:x * channels + 3])
