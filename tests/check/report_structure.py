"""Checks the structure of a Prüfbericht with Python's HTML parser: a
well-nested, self-contained German page that carries Kombiva's mark (the
generator meta tag "Kombiva VERSION" in its head), with the verdict, the period, the
closings by day, the registers, one section per kind of finding that fired
(SECTION: "regel-" and the rule's id, as the JSON names it) and, after a
merge, what the merge corrected and the inputs, in this order; headings in
German words only, never a rule's id.

usage: report_structure.py REPORT PERIOD [--inputs] [--corrections] [--text TEXT]... SECTION...
--inputs: the page is a merge's, with its corrections and inputs;
--corrections: it tables corrections; --text: the page's text holds TEXT.
Prints what is wrong and exits 1, or prints nothing."""
import argparse
import re
import sys
from html.parser import HTMLParser

VOID = {"meta", "br", "hr", "img", "link", "input", "wbr"}


class Report(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.problems, self.sections, self.texts = [], [], [], {}
        self.doctype, self.lang, self.charset, self.generator = None, None, None, None
        self.current = None
        self.all_text = []

    def handle_decl(self, decl):
        self.doctype = decl.lower()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.lang = attrs.get("lang")
        if tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"].lower()
        if tag == "meta" and attrs.get("name") == "generator" and self.stack == ["html", "head"]:
            self.generator = attrs.get("content")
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
        self.all_text.append(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("report")
    parser.add_argument("period")
    parser.add_argument("sections", nargs="*")
    parser.add_argument("--inputs", action="store_true")
    parser.add_argument("--corrections", action="store_true")
    parser.add_argument("--text", action="append", default=[])
    args = parser.parse_args()
    report = Report()
    report.feed(open(args.report, encoding="utf-8").read())
    report.close()
    problems = report.problems
    if report.stack:
        problems.append(f"left open: {report.stack}")
    if report.doctype != "doctype html":
        problems.append(f"doctype {report.doctype}")
    if report.lang != "de" or report.charset != "utf-8":
        problems.append(f"lang {report.lang}, charset {report.charset}")
    if not re.fullmatch(r"Kombiva \d+\.\d+\.\d+", report.generator or ""):
        problems.append(f"generator {report.generator!r}")
    if "".join(report.texts.get("h1", [])) != "Prüfbericht":
        problems.append(f"h1 {report.texts.get('h1')}")
    expected = ["ergebnis", "zeitraum", "abschluesse", "kassen", "befunde"] + args.sections
    expected += ["korrekturen", "eingaben"] if args.inputs else []
    if report.sections != expected:
        problems.append(f"sections {report.sections}, expected {expected}")
    if args.period not in "".join(report.texts.get("p", [])):
        problems.append(f"period {args.period!r} not shown")
    for heading in report.texts.get("h2", []) + report.texts.get("h3", []):
        if re.search(r"[a-z]+-[a-z]+", heading):
            problems.append(f"a rule id in the heading {heading!r}")
    headers = report.texts.get("th", [])
    wanted = ["Datum", "Z-Nr.", "Belege", "Umsatz brutto", "Bemerkung", "Kasse", "Abschlüsse", "Erste Z-Nr.",
              "Letzte Z-Nr.", "Fehlende Z-Nr.", "Doppelt"]
    wanted += ["Art", "Befund", "Stellen", "Kennung", "Datei", "Zeile", "Spalte"] if args.sections else []
    wanted += ["Eingabedatei", "Größe", "SHA-256", "Kassenabschlüsse"] if args.inputs else []
    wanted += ["Korrektur", "Anzahl", "Beispiel", "Grund"] if args.corrections else []
    for header in wanted:
        if header not in headers:
            problems.append(f"no column {header}")
    text = re.sub(r"\s+", " ", " ".join(report.all_text))
    for expected_text in args.text:
        if expected_text not in text:
            problems.append(f"text not shown: {expected_text!r}")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
