#pragma once

#include <string>
#include <vector>

namespace kombiva::test {

// The longest texts the status line shows, each with the part that must
// stay whole (the outcome; only the path or name before it may be
// shortened). `output` is the total file as chosen, `input` an input's
// bare name, both long. The front ends' tests show each and measure it
// with their own fonts.
struct StatusText {
  std::string text;
  std::string whole;
};

inline std::vector<StatusText> LongestStatusTexts(const std::string& output, const std::string& outputName,
                                                  const std::string& input) {
  const std::string problems =
      " erstellt; die Prüfung hat Probleme gefunden: 12 Kassenabschlüsse fehlen, 3 sind doppelt, 2 Z-Nr. sind "
      "mehrfach vergeben, 1.234 Fehler (siehe Prüfbericht).";
  const std::string warnings = " erfolgreich erstellt. Prüfung: 1.234 Warnungen (siehe Prüfbericht).";
  const std::string failed = "Keine Gesamtdatei erstellt: 12 Eingabedateien sind beschädigt und 3 können nicht "
                             "gelesen werden.";
  const std::string amount = " ist keine Zahl.";
  return {
      {"Datei " + output + warnings, warnings},
      {"Datei " + output + " erfolgreich erstellt. Prüfung ohne Befund.", " erfolgreich erstellt. Prüfung ohne Befund."},
      {"Datei " + output + " erfolgreich erstellt. Prüfbericht nicht geschrieben.",
       " erfolgreich erstellt. Prüfbericht nicht geschrieben."},
      {"Gesamtdatei „" + outputName + "“" + problems, problems},
      {failed, failed},
      {"Keine Gesamtdatei erstellt: Ein Betrag in „transactions_vat.csv“ (Zeile 123.456) aus „" + input + "“" + amount,
       amount},
      {"Abgebrochen nach 12345 Sekunden! Die vorhandene Datei „" + outputName + "“ bleibt unverändert.",
       "“ bleibt unverändert."},
  };
}

}  // namespace kombiva::test
