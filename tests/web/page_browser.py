"""What the page's tests and its benchmark share: a folder served from
127.0.0.1 on a free port by a server they stop, and headless Chromium with
software WebGL driven through chromedriver, its viewport set so that the
page shows the picture at its own size."""

import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

import pictures

# Where the tests leave the pictures they took, for a person to look at.
OUT_DIR = os.environ.get("SKAVO_WEB_OUT", os.path.join(tempfile.gettempdir(), "skavo-page-test"))

# The page's viewport: the 800 x 600 canvas is shown at its own size in it,
# with bars above and below, so a screenshot of it is the picture pixel for pixel.
VIEWPORT = (800, 700)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Server:
    """The folder served on 127.0.0.1 only, on a port the system picks."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        handler.extensions_map = dict(QuietHandler.extensions_map, **{".wasm": "application/wasm"})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()


def start_browser():
    profile = tempfile.mkdtemp(prefix="skavo-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
                 "--no-first-run", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--user-data-dir=" + profile,
                 "--window-size=%d,%d" % VIEWPORT):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": VIEWPORT[0], "height": VIEWPORT[1], "deviceScaleFactor": 1, "mobile": False})
    driver.skavo_profile = profile
    return driver


def stop_browser(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.skavo_profile, ignore_errors=True)


def wait_for(what, condition, timeout=90.0, every=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("waited %.0f s for %s" % (timeout, what))
        time.sleep(every)


def open_page(driver, url):
    """Opens the page and waits for its first picture."""
    driver.get(url)
    wait_for("the first picture", lambda: driver.execute_script("return document.body.dataset.firstPicture"))


def canvas(driver):
    return driver.find_element(By.ID, "canvas")


def canvas_png(driver):
    return canvas(driver).screenshot_as_png


def keep(name, png):
    """Leaves a picture in OUT_DIR for a person to look at; returns its path."""
    os.makedirs(OUT_DIR, exist_ok=True)
    path = os.path.join(OUT_DIR, name)
    with open(path, "wb") as f:
        f.write(png)
    return path


def picture(png):
    return pictures.read_png(png)


def text_of(driver, element_id):
    element = driver.find_element(By.ID, element_id)
    return element.text if element.is_displayed() else ""
