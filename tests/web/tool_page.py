# Running a tool built for the browser once on tool_page.html in headless
# Chromium (the tests' own browser and server, page_browser.py).
import page_browser as browser


def run_tool(site, page, args, folder=None, timeout=600):
    """Opens tool_page.html?PAGE in Chromium on site served from 127.0.0.1,
    runs its tool once with args and hands back what skavoRun hands back."""
    server = browser.Server(site)
    driver = browser.start_browser()
    try:
        driver.set_script_timeout(timeout)
        driver.get(server.url + "tool_page.html?" + page)
        browser.wait_for("the tool's page", lambda: driver.execute_script(
            "return window.skavoReady || window.skavoFailed"), timeout=120)
        return driver.execute_script("return skavoRun(arguments[0], arguments[1]);", args, folder)
    finally:
        browser.stop_browser(driver)
        server.stop()
