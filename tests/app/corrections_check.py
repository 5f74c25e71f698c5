"""Compares the „Korrekturen“ of a merge's Prüfbericht with what the export
generator's manifest says it built in: a row per kind of correction (its
rule id from the row's link, its count), and the physical lines of the TSE
records joined.

usage: corrections_check.py REPORT MANIFEST
Prints what differs and exits 1, or prints nothing."""
import json
import re
import sys
from html.parser import HTMLParser

# The optional files a run adds with their header line where no input has them.
OPTIONAL_FILES = {"allocation_groups", "itemamounts", "subitems", "references"}


class Corrections(HTMLParser):
    """The rows of the section „Korrekturen“: [rule id, cell texts]."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.depth, self.rows, self.cell = 0, [], None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "section":
            self.depth += 1 if self.depth or attrs.get("id") == "korrekturen" else 0
        if not self.depth:
            return
        if tag == "tr":
            self.rows.append(["", []])
        elif tag == "td":
            self.cell = []
        elif tag == "a" and self.rows and attrs.get("href", "").startswith("#regel-"):
            self.rows[-1][0] = attrs["href"][len("#regel-"):]

    def handle_endtag(self, tag):
        if not self.depth:
            return
        if tag == "section":
            self.depth -= 1
        elif tag == "td" and self.cell is not None:
            self.rows[-1][1].append("".join(self.cell))
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)


def expected_counts(manifest):
    exports, faults = manifest["exports"], set(manifest["faults"])
    joined = [e for e in exports if e["tse_record_lines"] > 1]
    renamed = {"ust-zuordnung": 1, "zahlart-name": 2, "tse-vorgangsart": 1, "tse-header": 1}
    counts = {
        # Header lines go into the total file once: the first input's.
        "column-renamed": sum(n for fault, n in renamed.items() if fault in faults),
        "amounts-rewritten": sum(len(e["transactions_vat_faulty"]) for e in exports),
        "tse-record-joined": len(joined),
        # A whole certificate, or a beginning of it on lines of its own, keeps
        # what it has but the opening boundary; an empty one or the boundary
        # alone receives the last export's.
        "certificate-boundary-removed": len(joined) if "cert-multiline" in faults else 0,
        "certificate-carried-over": sum(
            1 for e in exports
            if e["certificate"] == "empty" or (e["certificate"] == "partial" and e["tse_record_lines"] == 1)),
        "public-key-padded": len(exports) if "pubkey-padding" in faults else 0,
        "header-file-added": len(OPTIONAL_FILES - set(manifest["optional_files"])),
    }
    return {rule: count for rule, count in counts.items() if count}, sum(e["tse_record_lines"] for e in joined)


def main():
    report_path, manifest_path = sys.argv[1:3]
    parser = Corrections()
    parser.feed(open(report_path, encoding="utf-8").read())
    parser.close()
    expected, joined_lines = expected_counts(json.load(open(manifest_path, encoding="utf-8")))
    shown = {rule: int(cells[1].replace(".", "")) for rule, cells in parser.rows if rule and len(cells) == 4}
    problems = [f"counts {shown}, expected {expected}"] if shown != expected else []
    for rule, cells in parser.rows:
        if rule == "tse-record-joined" and f"({joined_lines:,} Zeilen insgesamt)".replace(",", ".") not in cells[0]:
            problems.append(f"joined lines: {cells[0]!r}, expected {joined_lines}")
        if rule and not all(cells):
            problems.append(f"an empty cell in {rule}: {cells}")
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


main()
