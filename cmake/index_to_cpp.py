#!/usr/bin/env python3
"""Turns data/index.xml into C++ data for the total-file check, so that the
program itself needs no XML parser.

usage: index_to_cpp.py INDEX_XML OUTPUT_CPP
"""
import sys
import xml.etree.ElementTree as ET


def cpp_string(data: bytes) -> str:
    """A C++ string literal of the bytes, in pieces of one source line each.
    Octal escapes always have three digits, so no digit that follows joins
    them."""
    pieces = []
    for start in range(0, len(data), 64):
        text = ""
        for byte in data[start:start + 64]:
            char = chr(byte)
            if 32 <= byte < 127 and char not in '"\\?':
                text += char
            else:
                text += "\\%03o" % byte
        pieces.append('    "%s"' % text)
    return "\n".join(pieces) if pieces else '""'


def text(element, tag, default=""):
    found = element.find(tag)
    return found.text or "" if found is not None else default


def column_code(column) -> str:
    name = text(column, "Name")
    numeric = column.find("Numeric")
    if numeric is not None:
        accuracy = int(text(numeric, "Accuracy", "0") or 0)
        return '{"%s", ColumnType::Numeric, %d, 0}' % (name, accuracy)
    max_length = int(text(column, "MaxLength", "0") or 0)
    return '{"%s", ColumnType::AlphaNumeric, 0, %d}' % (name, max_length)


def table_code(number: int, table) -> tuple[str, str]:
    layout = table.find("VariableLength")
    # Key columns and the others, in the order of the CSV file's fields.
    columns = [child for child in layout if child.tag in ("VariablePrimaryKey", "VariableColumn")]
    array = "constexpr IndexColumn kColumns%d[] = {\n%s,\n};\n" % (
        number, ",\n".join("    " + column_code(c) for c in columns))
    settings = [text(table, "URL"), text(table, "Name"), text(table, "DecimalSymbol", ","),
                text(table, "DigitGroupingSymbol"), text(layout, "ColumnDelimiter", ";"),
                text(layout, "RecordDelimiter", "\r\n"), text(layout, "TextEncapsulator")]
    quoted = ", ".join(cpp_string(s.encode()).strip() for s in settings)
    first = int(text(table.find("Range"), "From", "1")) if table.find("Range") is not None else 1
    utf8 = "true" if table.find("UTF8") is not None else "false"
    entry = "    {%s, %s, %d, kColumns%d}" % (quoted, utf8, first, number)
    return array, entry


def main() -> None:
    source, target = sys.argv[1], sys.argv[2]
    raw = open(source, "rb").read()
    root = ET.fromstring(raw)
    arrays, entries = [], []
    for number, table in enumerate(root.iter("Table")):
        array, entry = table_code(number, table)
        arrays.append(array)
        entries.append(entry)
    code = ("// Made by cmake/index_to_cpp.py from data/index.xml; do not edit.\n"
            '#include "check/tables/builtin_index.h"\n\n'
            "namespace kombiva::check {\nnamespace {\n\n"
            + "\n".join(arrays)
            + "\nconstexpr IndexTable kTables[] = {\n" + ",\n".join(entries) + ",\n};\n\n"
            "}  // namespace\n\n"
            "const std::span<const IndexTable> kIndexTables{kTables};\n\n"
            "const std::string_view kIndexXml{\n" + cpp_string(raw) + ",\n    %d};\n\n" % len(raw)
            + "}  // namespace kombiva::check\n")
    with open(target, "w", encoding="ascii", newline="\n") as out:
        out.write(code)


if __name__ == "__main__":
    main()
