"""The page played as a person would, in headless Chromium: opened and
clicked, its start view against skavo-render's frames at rest, Space held
lifting the craft, a hidden tab passing no time, and Escape ending the
flight.

    tests/web/page_test.py NATIVE_BUILD WEB_FOLDER [unittest arguments]

NATIVE_BUILD has skavo-render and the textures (data/), WEB_FOLDER is what
tools/web.sh built (build-web)."""

import os
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_browser as browser  # noqa: E402
import pictures  # noqa: E402

if len(sys.argv) < 3:
    sys.exit(__doc__.strip().split("\n\n")[1])
NATIVE = os.path.abspath(sys.argv[1])
WEB = os.path.abspath(sys.argv[2])
del sys.argv[1:3]
RENDER = os.path.join(NATIVE, "tools", "render", "skavo-render")
DATA = os.path.join(NATIVE, "data")

# The golden test's rule: a pixel differs when some channel differs by more
# than STEP, and a picture matches when at most MAX_SHARE of its pixels do.
STEP = 32
MAX_SHARE = 0.001
# A change a person sees: some channel moves by more than this. The valley
# is soft and dim, so a turn of the view moves many pixels by less than the
# golden rule's step.
SEEN_STEP = 16
# The HUD's line, whose frame-rate figure (and so the place of every figure
# after it) depends on how fast the machine draws.
HUD_TOP = 550


def paints(driver):
    return driver.execute_script("return Module.skavoPaints || 0")


def frames_drawn(driver, count, seconds=0.0):
    """Waits until the page has drawn count more frames, and seconds have
    passed: a software renderer on a busy machine may draw less than one a
    second."""
    start = paints(driver)
    time.sleep(seconds)
    browser.wait_for("%d frames" % count, lambda: paints(driver) >= start + count, timeout=120)


def held(driver, key, seconds):
    ActionChains(driver).key_down(key).perform()
    frames_drawn(driver, 2, seconds)
    ActionChains(driver).key_up(key).perform()


def beyond_envelope(page, frames, rows):
    """Pixels of the page's picture, in its first `rows` rows, that lie more
    than STEP outside the range the frames take at that pixel in some
    channel. The frames at rest differ only in the idle glow's flicker,
    which the range takes in."""
    count = 0
    for i in range(0, rows * page.width * 3):
        low = min(frame.rgb[i] for frame in frames)
        high = max(frame.rgb[i] for frame in frames)
        value = page.rgb[i]
        if value < low - STEP or value > high + STEP:
            count += 1
    return count


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(os.path.join(WEB, "index.html")):
            raise RuntimeError("no page in %s: run bash tools/web.sh" % WEB)
        cls.server = browser.Server(WEB)
        cls.driver = browser.start_browser()

    @classmethod
    def tearDownClass(cls):
        browser.stop_browser(cls.driver)
        cls.server.stop()

    def setUp(self):
        browser.open_page(self.driver, self.server.url)

    def picture(self, name):
        png = browser.canvas_png(self.driver)
        browser.keep(self._testMethodName + "-" + name + ".png", png)
        return browser.picture(png)

    def changed_share(self, a, b):
        """The share of the pixels above the HUD's line that differ."""
        return pictures.share_differing(pictures.top_rows(a, HUD_TOP), pictures.top_rows(b, HUD_TOP), SEEN_STEP)

    def test_opened_and_clicked(self):
        d = self.driver
        self.assertIn("Click the picture", browser.text_of(d, "hint"))
        self.assertEqual(browser.text_of(d, "box"), "", "the program showed a box")
        ActionChains(d).move_to_element(browser.canvas(d)).click().perform()
        browser.wait_for("the pointer held", lambda: "Escape gives the pointer back" in browser.text_of(d, "hint"),
                         timeout=10)
        # Held, the mouse turns the camera.
        before = self.picture("held")
        ActionChains(d).move_by_offset(300, 0).perform()
        frames_drawn(d, 2)
        after = self.picture("turned")
        self.assertGreater(self.changed_share(before, after), 0.1, "moving the held mouse did not turn the view")
        self.assertEqual(browser.text_of(d, "ended"), "")

    def test_start_view_matches_render_at_rest(self):
        time.sleep(2.0)
        page = self.picture("start")
        with tempfile.TemporaryDirectory() as folder:
            timeline = os.path.join(folder, "rest.timeline")
            with open(timeline, "w") as f:
                f.write("period 40\nend 3000\n")
            times = list(range(2000, 3000, 40))
            subprocess.run([RENDER, "--at", ",".join(map(str, times)), "--data", DATA, timeline, folder],
                           check=True, env=dict(os.environ, DISPLAY=""))
            frames = [pictures.read_png_file(os.path.join(folder, "frame-%06d.png" % t)) for t in times]
        self.assertEqual((page.width, page.height), (frames[0].width, frames[0].height))
        off = beyond_envelope(page, frames, HUD_TOP)
        share = off / float(HUD_TOP * page.width)
        print("start view: %d pixels (%.3f %%) off skavo-render's frames at rest" % (off, share * 100))
        self.assertLessEqual(share, MAX_SHARE)

    def test_space_held_lifts_the_craft(self):
        time.sleep(0.5)
        rest = self.picture("rest")
        frames_drawn(self.driver, 2, 3.0)
        still = self.picture("still")
        # At rest only the idle glow flickers.
        self.assertLess(self.changed_share(rest, still), 0.03)
        held(self.driver, Keys.SPACE, 3.0)
        frames_drawn(self.driver, 1)
        lifted = self.picture("lifted")
        self.assertGreater(self.changed_share(rest, lifted), 0.1, "holding Space did not lift the craft")

    def test_hidden_tab_passes_no_time(self):
        d = self.driver
        # Lifted, then let go: the craft sinks back to the ground in the
        # seconds after, unless the clock stands.
        held(d, Keys.SPACE, 4.0)
        # A new tab in front hides the page's.
        other = d.execute_cdp_cmd("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.assertEqual(d.execute_script("return document.visibilityState"), "hidden")
        time.sleep(10.0)
        d.execute_cdp_cmd("Target.closeTarget", {"targetId": other})
        d.execute_cdp_cmd("Page.bringToFront", {})
        browser.wait_for("the page shown", lambda: d.execute_script("return document.visibilityState") == "visible")
        # Frames drawn since the return, not the last one from before.
        frames_drawn(d, 2)
        back = self.picture("back")
        frames_drawn(d, 2, 10.0)
        landed = self.picture("landed")
        self.assertGreater(self.changed_share(back, landed), 0.1,
                           "the craft came back already on the ground: time passed while the tab was hidden")

    def test_escape_ends_the_flight(self):
        d = self.driver
        self.assertEqual(browser.text_of(d, "ended"), "")
        ActionChains(d).send_keys(Keys.ESCAPE).perform()
        browser.wait_for("the end of the flight", lambda: "The flight has ended." in browser.text_of(d, "ended"),
                         timeout=10)
        self.assertEqual(browser.text_of(d, "hint"), "The flight has ended.")
        self.assertIn("Fly again", browser.text_of(d, "ended"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
