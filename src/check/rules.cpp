#include "check/rules.h"

#include <array>

namespace kombiva::check {
namespace {

using enum RuleId;
using enum Severity;

constexpr std::array kRules{
    Rule{HeaderLine, "header-line", Error, "Kopfzeile weicht von den Spalten der index.xml ab"},
    Rule{FieldCount, "field-count", Error, "Datensatz mit falscher Anzahl Felder"},
    Rule{NumberFormat, "number-format", Error, "Wert einer Zahlenspalte ist keine Zahl im Format der index.xml"},
    Rule{EmptyKey, "empty-key", Error, "Leeres Schlüsselfeld"},
    Rule{ClosingGap, "closing-gap", Error, "Kassenabschlüsse fehlen (Lücke in den Z-Nr. einer Kasse)"},
    Rule{ClosingDoubled, "closing-doubled", Error, "Kassenabschluss mehrfach enthalten (der Datenimport zählt ihn doppelt)"},
    Rule{ClosingNumberReused, "closing-number-reused", Error,
         "Z-Nr. einer Kasse mehrfach vergeben, an Abschlüsse verschiedener Zeitpunkte"},
    Rule{InputTwice, "input-twice", Error, "Gleicher Inhalt mehrfach ausgewählt (seine Datensätze stehen doppelt in der Gesamtdatei)"},
    Rule{ReceiptIdDoubled, "receipt-id-doubled", Error, "BON_ID in einem Kassenabschluss mehrfach vergeben"},
    Rule{ClosingUnknown, "closing-unknown", Error, "Datensatz ohne Kassenabschluss in cashpointclosing.csv"},
    Rule{PaymentSum, "payment-sum", Error, "Summe der Zahlungen weicht vom Kassenabschluss ab"},
    // An extractor and the import keep the last entry of a name (in any
    // letter case, as Windows sees it): the earlier one's records are gone.
    Rule{EntryShadowed, "entry-shadowed", Error,
         "Exportdatei von einem späteren Eintrag gleichen Namens verdeckt, ihre Datensätze liest kein Datenimport"},
    // The import stops at a NUL byte or reads the field wrongly.
    Rule{NulByte, "nul-byte", Error, "NUL-Byte in einer CSV-Datei"},
    Rule{TableMissing, "table-missing", Warning, "Tabelle der index.xml fehlt"},
    Rule{TableUndeclared, "table-undeclared", Warning, "CSV-Datei ohne Tabelle in der index.xml"},
    Rule{Decimals, "decimals", Warning, "Mehr Nachkommastellen als in der index.xml zugelassen"},
    Rule{MaxLength, "max-length", Warning, "Text länger als in der index.xml zugelassen"},
    Rule{NotUtf8, "not-utf8", Warning, "Zeichen, die kein gültiges UTF-8 sind"},
    Rule{RecordEnd, "record-end", Warning, "Zeilenende ist nicht CR LF"},
    Rule{IndexDiffers, "index-differs", Warning, "index.xml der Gesamtdatei weicht von Kombivas index.xml ab"},
    Rule{ClosingOrder, "closing-order", Note, "Kassenabschlüsse nicht nach Z-Nr. geordnet"},
    Rule{InputEmpty, "input-empty", Note, "Eingabedatei ohne Dateien"},
    Rule{InputUnterminated, "input-unterminated", Note, "TAR-Daten einer Eingabedatei ohne Endemarke"},
    Rule{EntrySkipped, "entry-skipped", Note, "Eintrag übersprungen: Name unter Windows unzulässig oder mit „..“"},
    Rule{EntryConverted, "entry-converted", Note, "Verknüpfung oder Gerät als Datei übernommen"},
    Rule{CtrlZRest, "ctrl-z-rest", Note, "Rest einer CSV-Datei hinter Strg-Z nicht übernommen"},
    Rule{FileLeftOut, "file-left-out", Note, "Datei gehört nicht zum Export und wurde ausgelassen"},
    Rule{SeveralTarFiles, "several-tar-files", Note, "Eingabedatei mit mehreren TAR-Dateien"},
    Rule{EntryReplaced, "entry-replaced", Note, "Späterer Eintrag gleichen Namens ersetzt einen früheren"},
    Rule{DataAfterEnd, "data-after-end", Note, "Daten hinter der Endemarke der TAR-Daten"},
    Rule{ColumnRenamed, "column-renamed", Note, "Spaltenname berichtigt",
         "Die Kasse schreibt einige Spaltennamen falsch oder zwei in einem; Kombiva schreibt sie so, wie die "
         "index.xml sie nennt."},
    Rule{AmountsRewritten, "amounts-rewritten", Note,
         "Beträge in transactions_vat.csv mit zwei Nachkommastellen neu geschrieben",
         "Die Exportdatei enthält Beträge mit mehr als zwei Nachkommastellen; Kombiva rundet sie auf zwei und "
         "berechnet den Nettobetrag neu."},
    Rule{NetAmountDiffers, "net-amount-differs", Warning,
         "BON_NETTO passte nicht zu BON_BRUTTO und BON_UST und ist um mehr als einen halben Cent geändert"},
    Rule{TseRecordJoined, "tse-record-joined", Note, "TSE-Datensatz aus mehreren Zeilen zu einer zusammengefügt",
         "Das TSE-Zertifikat enthält Zeilenumbrüche, die einen Datensatz der Datei tse.csv auf mehrere Zeilen "
         "verteilen; Kombiva fügt sie zu einer Zeile zusammen, wie der Datenimport sie erwartet."},
    Rule{TseRecordUnended, "tse-record-unended", Warning, "TSE-Datensatz endet nicht vor dem Ende der Datei"},
    Rule{OpeningBoundaryRemoved, "certificate-boundary-removed", Note,
         "Anfangszeile „-----BEGIN CERTIFICATE-----“ aus dem TSE-Zertifikat entfernt",
         "Die Kasse schreibt das TSE-Zertifikat mit seiner Anfangszeile „-----BEGIN CERTIFICATE-----“; Kombiva "
         "entfernt sie aus den Datensätzen, die ihr eigenes Zertifikat behalten."},
    Rule{CertificateCarriedOver, "certificate-carried-over", Note, "TSE-Zertifikat aus dem letzten Export ergänzt",
         "Die Kasse schreibt das TSE-Zertifikat nicht in jeden Export ganz; Kombiva ergänzt es aus dem letzten "
         "Export derselben TSE."},
    Rule{PublicKeyPadded, "public-key-padded", Note, "Öffentlicher Schlüssel der TSE um „=“ ergänzt",
         "Die Kasse lässt die Füllzeichen „=“ am Ende des öffentlichen Schlüssels der TSE weg; Kombiva ergänzt sie, "
         "damit er gültiges Base64 ist."},
    Rule{HeaderFileAdded, "header-file-added", Note, "Datei nur mit Kopfzeile angelegt",
         "Keine Eingabedatei enthält diese Datei; Kombiva legt sie mit ihrer Kopfzeile an, damit die Gesamtdatei "
         "jede Tabelle der index.xml enthält."},
    Rule{LineTooLong, "line-too-long", Error, "Zeile länger als 16 MiB"},
    Rule{ValueList, "value-list", Error, "Wert nicht in der Werteliste der DSFinV-K"},
    Rule{ValueCase, "value-case", Warning, "Wert der Werteliste in anderer Schreibweise"},
    Rule{VatKey, "vat-key", Error, "USt-Schlüssel ungültig"},
    Rule{VatKeyUnknown, "vat-key-unknown", Warning, "USt-Schlüssel nicht in der Anlage"},
    Rule{VatRate, "vat-rate", Error, "USt-Satz passt nicht zum Schlüssel"},
    Rule{DateFormat, "date-format", Error, "Datum oder Zeit nicht im ISO-Format"},
    Rule{CodeFormat, "code-format", Error, "Länder- oder Währungscode nicht dreistellig"},
    Rule{CodeUnknown, "code-unknown", Warning, "Länder- oder Währungscode unbekannt"},
    Rule{ReceiptUnknown, "receipt-unknown", Error, "BON_ID ohne Beleg in transactions.csv desselben Abschlusses"},
    Rule{KeyUnknown, "key-unknown", Error, "Schlüssel ohne Stammdatensatz"},
    Rule{ReceiptTime, "receipt-time", Warning, "Beleg endet vor seinem Beginn"},
    Rule{ClosingRange, "closing-range", Warning, "Erster oder letzter Beleg des Abschlusses unbekannt"},
    Rule{ReceiptSum, "receipt-sum", Warning, "Belegsumme passt nicht zu den USt-Datensätzen"},
    Rule{CashSum, "cash-sum", Warning, "Bargeld je Währung passt nicht zu den Barzahlungen"},
    // Beyond 10^15 an import that reads amounts as binary floating point
    // loses the cents, and the check's sums stop at their limit.
    Rule{AmountRange, "amount-range", Error, "Betrag außerhalb von ±10^15"},
    Rule{TaxIdMissing, "tax-id-missing", Warning, "Steuernummer und USt-IdNr. fehlen"},
    Rule{DecimalsFewer, "decimals-fewer", Note, "Weniger Nachkommastellen als in der index.xml angegeben"},
    // TSE_ZERTIFIKAT_I over 1,000 and at most 2,000 characters with
    // TSE_ZERTIFIKAT_II empty: the register's habit, kept as exported.
    Rule{WholeCertificate, "max-length", Note, "Text länger als in der index.xml zugelassen",
         "Die Kasse schreibt das ganze TSE-Zertifikat in TSE_ZERTIFIKAT_I; Kombiva übernimmt es unverändert."},
    Rule{ExportFileLeftOut, "file-left-out", Warning, "Exportdatei in einem Ordner ausgelassen, ihre Datensätze fehlen"},
    Rule{ExportFileReplaced, "entry-replaced", Warning,
         "Späterer Eintrag gleichen Namens ersetzt eine Exportdatei, ihre früheren Datensätze fehlen"},
    Rule{ArchiveAfterEnd, "data-after-end", Warning, "TAR-Einträge hinter der Endemarke, kein Leser liest sie"},
    // Without closings, receipts or VAT rates the total file is wrong for
    // its period whatever else it holds.
    Rule{CoreTableMissing, "table-missing", Error, "Kassenabschlüsse, Belege oder Steuersätze fehlen"},
    Rule{OtherEntryShadowed, "entry-shadowed", Note, "Späterer Eintrag gleichen Namens verdeckt einen früheren"},
};

}  // namespace

std::span<const Rule> AllRules() { return kRules; }

const Rule& RuleFor(RuleId id) {
  for (const Rule& rule : kRules) {
    if (rule.id == id) return rule;
  }
  return kRules.front();  // every id has its row; see the test
}

std::string_view SeverityName(Severity severity) {
  switch (severity) {
    case Error: return "error";
    case Warning: return "warning";
    case Note: break;
  }
  return "note";
}

}  // namespace kombiva::check
