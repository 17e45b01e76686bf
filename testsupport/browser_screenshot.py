#!/usr/bin/python3
"""Opens a local HTML page in headless Chromium and saves a screenshot of it.

usage: browser_screenshot.py PAGE.html SHOT.png [WIDTHxHEIGHT]

The page must stand alone: every src and href a data: URI (nothing fetched,
no script), and every PNG in it must decode. Chromium runs without network
and with a fresh profile; any message the page leaves on the console (an SVG
attribute it could not read, for one) fails the check. Exits 0 with the
screenshot written, 1 with the problems on stderr, 77 when Chromium is not
installed.
"""
import base64
import os
import io
import re
import shutil
import subprocess
import sys
import tempfile

BROWSERS = ("chromium", "chromium-browser")
REFERENCE = re.compile(r"""\b(?:src|href)\s*=\s*["']([^"']*)["']""", re.IGNORECASE)
CONSOLE = re.compile(r":CONSOLE[^\]]*\]\s*(.*)")


def static_problems(page: str) -> list[str]:
    problems = []
    if re.search(r"<script\b", page, re.IGNORECASE):
        problems.append("the page has a script")
    for reference in REFERENCE.findall(page):
        if not reference.startswith("data:"):
            problems.append("the page loads %r" % reference[:80])
        elif reference.startswith("data:image/png;base64,"):
            problems.extend(png_problems(reference))
    return problems


def png_problems(uri: str) -> list[str]:
    try:
        from PIL import Image
    except ImportError:
        return []  # the browser's console still catches what it cannot show
    try:
        with Image.open(io.BytesIO(base64.b64decode(uri.split(",", 1)[1], validate=True))) as image:
            image.load()
    except Exception as error:
        return ["a PNG of the page does not decode: %s" % error]
    return []


def screenshot(browser: str, page: str, shot: str, size: str) -> list[str]:
    profile = tempfile.mkdtemp(prefix="scanvet-browser-")
    try:
        command = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   "--force-device-scale-factor=1", "--window-size=" + size.replace("x", ","),
                   "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                   "--disable-extensions", "--disable-background-networking", "--disable-sync",
                   "--host-resolver-rules=MAP * ~NOTFOUND", "--enable-logging=stderr", "--v=0",
                   "--screenshot=" + shot, "file://" + page]
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return ["%s did not finish within 120 s" % browser]
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    problems = ["console: " + m.group(1) for m in map(CONSOLE.search, done.stderr.splitlines()) if m]
    if done.returncode != 0:
        problems.append("%s ended with %d:\n%s" % (browser, done.returncode, done.stderr[-2000:]))
    elif not os.path.isfile(shot):
        problems.append("%s wrote no screenshot:\n%s" % (browser, done.stderr[-2000:]))
    return problems


def main(arguments: list[str]) -> int:
    if len(arguments) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    # Chromium resolves neither a relative page nor a relative screenshot path.
    page, shot = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    size = arguments[2] if len(arguments) == 3 else "1280x2000"
    browser = next((b for b in map(shutil.which, BROWSERS) if b), None)
    if browser is None:
        print("Chromium is not installed (Debian package chromium)", file=sys.stderr)
        return 77
    with open(page, encoding="utf-8") as file:
        problems = static_problems(file.read())
    problems += screenshot(browser, page, shot, size)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
