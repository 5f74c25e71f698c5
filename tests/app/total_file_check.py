"""Checks a total file against its own index.xml, reading it with Python's
tarfile: every table of the index is there, its header line lists exactly
the index's columns in order, and every record has as many fields."""
import re
import sys
import tarfile
import xml.etree.ElementTree as ElementTree

problems = []
with tarfile.open(sys.argv[1]) as archive:
    members = {member.name: member for member in archive.getmembers()}
    index = ElementTree.fromstring(archive.extractfile(members["index.xml"]).read())
    for table in index.iter("Table"):
        name = table.findtext("URL")
        columns = [column.findtext("Name") for column in table.iter("VariableColumn")]
        if name not in members:
            problems.append(f"{name}: missing")
            continue
        lines = archive.extractfile(members[name]).read().decode("utf-8").split("\r\n")
        if lines[-1] != "":
            problems.append(f"{name}: last line has no CR LF")
        lines = lines[:-1]
        if lines[0].split(";") != columns:
            problems.append(f"{name}: header {lines[0]!r} is not {';'.join(columns)!r}")
        for number, line in enumerate(lines[1:], start=2):
            if line.startswith("Z_KASSE_ID"):
                problems.append(f"{name}:{number}: a second header line")
            elif len(line.split(";")) != len(columns):
                problems.append(f"{name}:{number}: {len(line.split(';'))} fields, not {len(columns)}")
            elif name == "transactions_vat.csv":
                for amount in line.split(";")[5:8]:
                    if not re.fullmatch(r"-?\d+,\d\d", amount):
                        problems.append(f"{name}:{number}: amount {amount!r}")
print("\n".join(problems) if problems else "consistent")
