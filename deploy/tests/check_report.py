"""Checks a run's report page: every element closed in order, nothing fetched
from elsewhere, no script, and the verdict heading reads as expected.

Usage: check_report.py REPORT.html VERDICT
"""
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "img", "hr", "link", "input", "col", "area", "base", "source", "wbr"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open = []
        self.faults = []
        self.verdict = None
        self.in_verdict = False

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "script":
            self.faults.append("a script")
        for name in ("src", "href"):
            value = attrs.get(name) or ""
            if value and not value.startswith("data:") and not value.startswith("#"):
                self.faults.append(f"{tag} {name}={value} reaches outside the page")
        if attrs.get("id") == "verdict":
            self.in_verdict = True
            self.verdict = ""
        if tag not in VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.faults.append(f"</{tag}> closes {self.open[-1] if self.open else 'nothing'}")
            return
        self.open.pop()
        self.in_verdict = False

    def handle_data(self, data):
        if self.in_verdict:
            self.verdict += data


def main():
    path, expected = sys.argv[1], sys.argv[2]
    checker = Checker()
    with open(path, encoding="utf-8") as page:
        checker.feed(page.read())
    checker.close()
    if checker.open:
        checker.faults.append("left open: " + " ".join(checker.open))
    if checker.verdict != expected:
        checker.faults.append(f"verdict {checker.verdict!r}, expected {expected!r}")
    for fault in checker.faults:
        print(fault)
    return 1 if checker.faults else 0


if __name__ == "__main__":
    sys.exit(main())
