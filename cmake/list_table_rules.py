"""Writes the list of the check's rules: every class that a file of
src/check/rules registers with KOMBIVA_TABLE_RULE, in the order of their
names. Usage: list_table_rules.py OUTPUT.cpp RULE.cpp...

The output is rewritten only when the list changes, so that editing a rule
compiles that rule alone."""
import re
import sys

REGISTERED = re.compile(r"^KOMBIVA_TABLE_RULE\((\w+)\)", re.MULTILINE)


def main():
    target, sources = sys.argv[1], sys.argv[2:]
    names = sorted(name for source in sources
                   for name in REGISTERED.findall(open(source, encoding="utf-8").read()))
    code = ("// Made by cmake/list_table_rules.py from src/check/rules; do not edit.\n"
            '#include <array>\n\n#include "check/rules/table_rules.h"\n\n'
            "namespace kombiva::check {\n\n"
            + "".join("std::unique_ptr<TableRule> MakeTableRule_%s(Findings& findings);\n" % name
                      for name in names)
            + "\nstd::span<const TableRuleMaker> RegisteredTableRules() {\n"
            "  static constexpr std::array<TableRuleMaker, %d> kMakers{%s};\n"
            "  return kMakers;\n}\n\n}  // namespace kombiva::check\n"
            % (len(names), ", ".join("MakeTableRule_" + name for name in names)))
    try:
        if open(target, encoding="utf-8").read() == code:
            return
    except FileNotFoundError:
        pass
    with open(target, "w", encoding="utf-8") as out:
        out.write(code)


if __name__ == "__main__":
    main()
