#!/usr/bin/env python3
"""Writes src/check/rules/iso_codes_data.cpp, the ISO 3166-1 alpha-3 country codes
and the ISO 4217 currency codes that the check knows, from the JSON files
of Debian's iso-codes package. The result is committed, so that no build
needs the package; run this again to take a newer list.

usage: scripts/iso_codes_to_cpp.py [ISO_CODES_JSON_FOLDER] [OUTPUT_CPP]
       (defaults: /usr/share/iso-codes/json and src/check/rules/iso_codes_data.cpp)
"""
import json
import os
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def codes(folder, name, key):
    with open(os.path.join(folder, "iso_%s.json" % name), encoding="utf-8") as data:
        return sorted(entry["alpha_3"] for entry in json.load(data)[key])


def array(name, values):
    rows = []
    for start in range(0, len(values), 12):
        rows.append("    " + " ".join('"%s",' % value for value in values[start:start + 12]))
    return "constexpr std::string_view %s[] = {\n%s\n};\n" % (name, "\n".join(rows))


def package_version():
    try:
        return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "iso-codes"], capture_output=True,
                              text=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/iso-codes/json"
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(SOURCE, "src", "check", "rules", "iso_codes_data.cpp")
    countries = codes(folder, "3166-1", "3166-1")
    currencies = codes(folder, "4217", "4217")
    code = ("// Made by scripts/iso_codes_to_cpp.py from Debian's iso-codes %s\n"
            "// (iso_3166-1.json and iso_4217.json); do not edit.\n"
            '#include "check/rules/iso_codes.h"\n\n'
            "namespace kombiva::check {\nnamespace {\n\n"
            "// ISO 3166-1 alpha-3, sorted.\n%s\n"
            "// ISO 4217, sorted.\n%s\n"
            "}  // namespace\n\n"
            "const std::span<const std::string_view> kCountryCodes{kCountries};\n"
            "const std::span<const std::string_view> kCurrencyCodes{kCurrencies};\n\n"
            "}  // namespace kombiva::check\n") % (package_version(), array("kCountries", countries),
                                                    array("kCurrencies", currencies))
    with open(target, "w", encoding="ascii", newline="\n") as out:
        out.write(code)


if __name__ == "__main__":
    main()
