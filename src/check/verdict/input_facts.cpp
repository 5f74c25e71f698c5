#include "check/verdict/input_facts.h"

#include "platform/file_system.h"

namespace kombiva::check {

Finding FindingOf(const InputFact& fact) {
  using Kind = InputFact::Kind;
  auto at = [&](RuleId rule, std::string text) { return Finding{rule, fact.input, 0, 0, std::move(text)}; };
  switch (fact.kind) {
    case Kind::ChosenTwice:
      return at(RuleId::InputTwice,
                "Gleicher Inhalt wie " + platform::BareName(fact.other) +
                    "; seine Datensätze stehen doppelt in der Gesamtdatei");
    case Kind::Empty: return at(RuleId::InputEmpty, "Die Eingabedatei enthält keine Dateien");
    case Kind::FolderLeftOut: return at(RuleId::FileLeftOut, "Ordner " + fact.name + " mit seinem Inhalt ausgelassen");
    case Kind::FileLeftOut: return at(RuleId::FileLeftOut, fact.name + " ausgelassen");
    case Kind::ExportFileInFolder:
      return at(RuleId::ExportFileLeftOut,
                fact.name + " ausgelassen: liegt in einem Ordner; seine Datensätze fehlen in der Gesamtdatei");
    case Kind::SeveralTarFiles:
      return at(RuleId::SeveralTarFiles, "Mehrere TAR-Dateien: " + fact.other + " übernommen, " + fact.name + " nicht");
    case Kind::ParentNameSkipped: return at(RuleId::EntrySkipped, fact.name + " übersprungen");
    case Kind::WindowsNameSkipped:
      return at(RuleId::EntrySkipped, fact.name + " übersprungen: unter Windows unzulässiger Name");
    case Kind::EntryConverted: return at(RuleId::EntryConverted, fact.name + " als leere Datei übernommen");
    case Kind::EntryReplaced:
    case Kind::ExportFileReplaced:
      return at(fact.kind == Kind::EntryReplaced ? RuleId::EntryReplaced : RuleId::ExportFileReplaced,
                fact.name + " ersetzt den früheren Eintrag " + fact.other + " gleichen Namens");
    case Kind::Unterminated:
      return at(RuleId::InputUnterminated, "Die TAR-Daten enden ohne Endemarke; die Datei ist vielleicht unvollständig");
    case Kind::DataAfterEnd:
    case Kind::ArchiveAfterEnd: return AfterEndFinding(fact.input, fact.kind == Kind::ArchiveAfterEnd);
    case Kind::CtrlZRest:
      return at(RuleId::CtrlZRest, fact.name + ": " + std::to_string(fact.bytes) + " Bytes ab dem Strg-Z nicht übernommen");
  }
  return at(RuleId::FileLeftOut, fact.name);
}

// No reader goes beyond the end marker: neither the merge nor an auditor's.
Finding AfterEndFinding(const std::string& file, bool entries) {
  if (entries) {
    return {RuleId::ArchiveAfterEnd, file, 0, 0, "Hinter der Endemarke stehen weitere TAR-Einträge; kein Leser liest sie"};
  }
  return {RuleId::DataAfterEnd, file, 0, 0, "Hinter der Endemarke stehen weitere Daten; kein Leser liest sie"};
}

}  // namespace kombiva::check
