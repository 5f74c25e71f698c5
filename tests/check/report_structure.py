"""Checks the structure of a Prüfbericht with Python's HTML parser: a
well-nested, self-contained German page with the period, the registers and
one section per rule that fired, in this order.

usage: report_structure.py REPORT PERIOD RULE...
Prints what is wrong and exits 1, or prints nothing."""
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "hr", "img", "link", "input", "wbr"}


class Report(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems, self.sections, self.texts = [], [], [], {}
        self.doctype, self.lang, self.charset = None, None, None
        self.current = None

    def handle_decl(self, decl):
        self.doctype = decl.lower()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.lang = attrs.get("lang")
        if tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"].lower()
        if tag == "script" or "src" in attrs or (tag == "link" and "href" in attrs):
            self.problems.append(f"not self-contained: <{tag} {attrs}>")
        if tag == "section":
            self.sections.append(attrs.get("id", ""))
        if tag not in VOID:
            self.stack.append(tag)
        self.current = attrs.get("id") or tag

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.problems.append(f"</{tag}> closes {self.stack[-1:] or 'nothing'}")
            return
        self.stack.pop()

    def handle_data(self, data):
        if self.stack:
            key = self.stack[-1]
            self.texts.setdefault(key, []).append(data)


def main():
    path, period, rules = sys.argv[1], sys.argv[2], sys.argv[3:]
    report = Report()
    report.feed(open(path, encoding="utf-8").read())
    report.close()
    problems = report.problems
    if report.stack:
        problems.append(f"left open: {report.stack}")
    if report.doctype != "doctype html":
        problems.append(f"doctype {report.doctype}")
    if report.lang != "de" or report.charset != "utf-8":
        problems.append(f"lang {report.lang}, charset {report.charset}")
    if "".join(report.texts.get("h1", [])) != "Prüfbericht":
        problems.append(f"h1 {report.texts.get('h1')}")
    expected = ["zeitraum", "kassen", "befunde"] + ["regel-" + rule for rule in rules]
    if report.sections != expected:
        problems.append(f"sections {report.sections}, expected {expected}")
    if period not in "".join(report.texts.get("p", [])):
        problems.append(f"period {period!r} not shown")
    headers = report.texts.get("th", [])
    for header in ("Kasse", "Abschlüsse", "Erste Z_NR", "Letzte Z_NR", "Lücken", "Doppelt", "Belege",
                   "Umsatz brutto", "Datei", "Zeile", "Spalte", "Befund"):
        if header not in headers:
            problems.append(f"no column {header}")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
