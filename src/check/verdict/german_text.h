#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check/rules.h"

namespace kombiva::check {

// How the check says things in German, the same on every machine whatever
// its regional settings: what it counts, with its plural, and numbers,
// amounts and dates.

// A word or phrase that goes with a count, in its singular and its
// plural; the count stands where a form has "#".
struct Words {
  std::string_view one;
  std::string_view many;
};

// Everything the check counts: add a line here for a new one.
namespace words {
inline constexpr Words kError{"# Fehler", "# Fehler"};
inline constexpr Words kWarning{"# Warnung", "# Warnungen"};
inline constexpr Words kNote{"# Hinweis", "# Hinweise"};
inline constexpr Words kPlace{"# Stelle", "# Stellen"};
inline constexpr Words kMorePlace{"# weitere Stelle", "# weitere Stellen"};
inline constexpr Words kByte{"# Byte", "# Bytes"};
inline constexpr Words kLine{"# Zeile", "# Zeilen"};
// The verdict's paragraphs: what is wrong, and what to do
inline constexpr Words kClosingsMissing{"Es fehlt ein Kassenabschluss", "Es fehlen # Kassenabschlüsse"};
inline constexpr Words kClosingsDoubled{"Ein Kassenabschluss ist doppelt enthalten",
                                        "# Kassenabschlüsse sind doppelt enthalten"};
inline constexpr Words kInputsChosenTwice{"Eine Datei ist mehrfach ausgewählt", "# Dateien sind mehrfach ausgewählt"};
inline constexpr Words kNumbersReused{"Eine Z-Nr. ist mehrfach vergeben", "# Z-Nr. sind mehrfach vergeben"};
inline constexpr Words kAddExports{
    "Wählen Sie den Export dieses Tages zusätzlich aus und erstellen Sie die Gesamtdatei neu.",
    "Wählen Sie die Exporte dieser Tage zusätzlich aus und erstellen Sie die Gesamtdatei neu."};
inline constexpr Words kRemoveInputs{
    "Entfernen Sie die doppelt ausgewählte Datei aus der Auswahl und erstellen Sie die Gesamtdatei neu.",
    "Entfernen Sie die doppelt ausgewählten Dateien aus der Auswahl und erstellen Sie die Gesamtdatei neu."};
// The status line; behind the missing closings, the doubled ones go
// without their noun: "2 Kassenabschlüsse fehlen, 1 ist doppelt"
inline constexpr Words kTablesMissingShort{"# Tabelle fehlt", "# Tabellen fehlen"};
inline constexpr Words kClosingsMissingShort{"# Kassenabschluss fehlt", "# Kassenabschlüsse fehlen"};
inline constexpr Words kClosingsDoubledShort{"# Kassenabschluss ist doppelt", "# Kassenabschlüsse sind doppelt"};
inline constexpr Words kClosingsDoubledBehindMissing{"# ist doppelt", "# sind doppelt"};
inline constexpr Words kInputsChosenTwiceShort{"# Datei ist mehrfach ausgewählt", "# Dateien sind mehrfach ausgewählt"};
inline constexpr Words kNumbersReusedShort{"# Z-Nr. ist mehrfach vergeben", "# Z-Nr. sind mehrfach vergeben"};
// A run that wrote no total file because inputs are damaged or unreadable
inline constexpr Words kInputsDamaged{"# Eingabedatei ist beschädigt", "# Eingabedateien sind beschädigt"};
inline constexpr Words kInputsUnreadable{"# Eingabedatei kann nicht gelesen werden",
                                         "# Eingabedateien können nicht gelesen werden"};
inline constexpr Words kUnreadableBehindDamaged{"# kann nicht gelesen werden", "# können nicht gelesen werden"};
inline constexpr Words kExportAgain{
    "Erstellen Sie den Export dieses Kassenabschlusses an der Kasse neu, oder lassen Sie die Datei weg, und "
    "erstellen Sie die Gesamtdatei dann neu.",
    "Erstellen Sie den Export dieser Kassenabschlüsse an der Kasse neu, oder lassen Sie die Dateien weg, und "
    "erstellen Sie die Gesamtdatei dann neu."};
// A row of missing closings in the Prüfbericht
inline constexpr Words kMissingRemark{"fehlt", "fehlen"};
}  // namespace words

// The form for `count`, the number written in where the form has one:
// "1 Warnung", "1.500 Stellen", "Es fehlen 3 Kassenabschlüsse".
std::string Counted(int64_t count, const Words& words);
// The singular without its number: "Warnung".
std::string_view Singular(const Words& words);

const Words& SeverityWords(Severity severity);
// "Fehler", "Warnung", "Hinweis"
std::string_view SeverityGermanName(Severity severity);

// "„name“"
std::string Quoted(std::string_view text);

// "a", "a und b", "a, b und c"; or with other separators, "a; b; c"
std::string Listed(const std::vector<std::string>& items, const char* separator = ", ", const char* last = " und ");

// 1234567 as "1.234.567"
std::string GroupedNumber(int64_t number);

// An amount in hundred-thousandths as "3.853.096,48 €", rounded to cents
// (a half cent away from zero).
std::string GermanAmount(int64_t amount);

// "2026-01-15", or a date and time that begins with it, as "15.01.2026";
// anything else as it stands.
std::string GermanDate(std::string_view iso);

}  // namespace kombiva::check
