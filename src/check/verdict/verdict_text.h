#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check/verdict/verdict.h"

namespace kombiva::check {

// The verdict's sentences. Every front end says the verdict with these:
// the Prüfbericht, the window's box and status line, the command line.

// The kinds and places per severity: "1 Fehler (1 Stelle) · 0 Warnungen ·
// 1 Hinweis (28 Stellen)".
std::string CountsText(const Verdict& verdict);

// The closing a problem concerns: "Kasse KASSE01, Z-Nr. 14 bis 16 (zwischen
// den Abschlüssen vom 13.01.2026 und vom 17.01.2026)", "Kasse KASSE01, Z-Nr.
// 9 vom 10.01.2026 (in „A.tgz“ und „A - Kopie.tgz“)", "Kasse KASSE01, Z-Nr.
// 9 (Abschlüsse vom 10.01.2026 und vom 12.01.2026)".
std::string ClosingProblemSubject(const ClosingProblem& problem);

// "Die Gesamtdatei enthält keine Belege (transactions.csv fehlt)." for each
// table without which a total file can't be right (cashpointclosing.csv,
// transactions.csv, vat.csv); empty for any other.
std::string MissingTableSentence(std::string_view url);

// What is wrong and what to do, a paragraph per kind: the missing tables,
// the missing closings, the doubled ones, the inputs chosen twice, the Z-Nr.
// given twice (at most five each, then how many more), then the other
// errors. None unless the verdict finds problems.
std::vector<std::string> ProblemParagraphs(const Verdict& verdict);

// The Prüfbericht's verdict below its counts: whether the closings are
// whole, the problems, and whether the import will do.
std::vector<std::string> VerdictParagraphs(const Verdict& verdict);

// The verdict in a few words, for a status line behind what became of the
// total file: "Prüfung ohne Befund.", "Prüfung: 2 Warnungen (siehe
// Prüfbericht).", and with errors "die Prüfung hat Probleme gefunden: 2
// Kassenabschlüsse fehlen, 1 ist doppelt (siehe Prüfbericht)."
std::string VerdictStatus(const Verdict& verdict);

}  // namespace kombiva::check
