"""Measures the time from opening the page to its first picture in headless
Chromium with software WebGL, served from 127.0.0.1: the first load with a
fresh profile (nothing cached), then the median of further loads in the
same browser. Prints the figures; asserts nothing (a benchmark, not a test).

    tests/web/first_picture.py WEB_FOLDER"""

import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_browser as browser  # noqa: E402

LOADS = int(os.environ.get("SKAVO_LOADS", "5"))


def first_picture_ms(driver, url):
    browser.open_page(driver, url)
    return float(driver.execute_script("return document.body.dataset.firstPicture"))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tests/web/first_picture.py WEB_FOLDER")
    server = browser.Server(sys.argv[1])
    driver = browser.start_browser()
    try:
        cold = first_picture_ms(driver, server.url)
        warm = [first_picture_ms(driver, server.url) for _ in range(LOADS)]
    finally:
        browser.stop_browser(driver)
        server.stop()
    print("first picture: %.0f ms after opening the page with nothing cached; "
          "%.0f ms (median of %d loads, %.0f-%.0f) with the browser's cache"
          % (cold, statistics.median(warm), len(warm), min(warm), max(warm)))


if __name__ == "__main__":
    main()
