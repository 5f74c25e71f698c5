/*
 * Compares the DTD shipped under data/ with the published one from a reference folder and
 * validates index files against both with xmllint. Declarations are read by regex, comments and
 * processing instructions dropped and white space normalised. Element content models whose text
 * differs are compared by turning each into a regex over one letter per child name and trying
 * every child sequence up to a length. Tests that need the reference folder skip when it is
 * absent; the breakage test needs only our own files.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <vector>

#include "platform/file_system.h"
#include "support/test_support.h"
#include "xml_validation.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::ReferenceFolder;
using test::ScratchFolder;
using test::SourceFolder;
using test::ValidateWithXmllint;
using test::WriteFile;

const std::string kDtdName = "gdpdu-01-09-2004.dtd";

std::string OurDtdPath() { return SourceFolder() + "data/" + kDtdName; }
std::string OurIndexPath() { return SourceFolder() + "data/index.xml"; }

// The markup declarations of a DTD, comments left out and white space
// normalised so that layout doesn't count: element name -> content model,
// and every other kind of declaration as a whole.
struct Declarations {
  std::map<std::string, std::string> elements;
  std::vector<std::string> others;
};

Declarations ReadDeclarations(const std::string& dtd) {
  // Non-greedy matching ends each comment or processing instruction at its own closer, so
  // declarations between two comments survive.
  std::string markup = std::regex_replace(dtd, std::regex(R"(<!--[\s\S]*?-->|<\?[\s\S]*?\?>)"), "");
  const std::regex declaration(R"(<![^>]*>)");
  const std::regex element(R"(<!ELEMENT ([^ (]+) ?(.*)>)");
  Declarations result;
  for (std::sregex_iterator it(markup.begin(), markup.end(), declaration), end; it != end; ++it) {
    // White space runs become one space, then spaces beside ( ) , | ? * + go, so "( a , b )*" and
    // "(a,b)*" read alike.
    std::string text = std::regex_replace(it->str(), std::regex(R"(\s+)"), " ");
    text = std::regex_replace(text, std::regex(R"( ?([(),|?*+]) ?)"), "$1");
    std::smatch parts;
    // ATTLIST, ENTITY and other declarations are kept whole and in order; a second ELEMENT of one
    // name is kept as "twice: …" so it fails the comparison of others.
    if (!std::regex_match(text, parts, element)) result.others.push_back(text);
    else if (!result.elements.emplace(parts[1], parts[2]).second) result.others.push_back("twice: " + text);
  }
  return result;
}

// A content model as a regular expression over one letter per child name.
std::string AsRegex(const std::string& model, std::map<std::string, char>& letters) {
  std::string regex;
  const std::regex token(R"([A-Za-z0-9_#]+|[()|?*+])");
  for (std::sregex_iterator it(model.begin(), model.end(), token), end; it != end; ++it) {
    std::string part = it->str();
    if (part.size() == 1 && std::string("()|?*+").find(part) != std::string::npos) {
      regex += part;
    } else {
      // A name gets the next letter on first sight and keeps it; the map is shared by both models
      // so a name has one letter in both, e.g. "(Name,Version?)" gives "(ab?)".
      regex += letters.emplace(part, static_cast<char>('a' + letters.size())).first->second;
    }
  }
  return regex;
}

// Maps letters back to names for the failure message, e.g. "ab" becomes "Name,Version" with the
// letters above.
std::string SpelledOut(const std::string& sequence, const std::map<std::string, char>& letters) {
  std::string names;
  for (char letter : sequence) {
    for (const auto& [name, own] : letters) {
      if (own == letter) names += (names.empty() ? "" : ",") + name;
    }
  }
  return names;
}

// Two content models must accept the same sequences of children, tried on
// every sequence of up to `maxLength` children of the names they use.
void ExpectSameSequences(const std::string& ours, const std::string& published, int maxLength) {
  std::map<std::string, char> letters;
  const std::regex oursRegex(AsRegex(ours, letters));
  const std::regex publishedRegex(AsRegex(published, letters));
  // Five names already make 97,656 sequences of length 0 to 7, so past five only the texts are
  // compared.
  if (letters.size() > 5) {  // too many sequences to try: the texts must agree
    EXPECT_EQ(ours, published);
    return;
  }
  std::vector<std::string> sequences = {""};
  int accepted = 0;
  // Each round tests every sequence of the current length, then builds all sequences one letter
  // longer; the first disagreement ends the test.
  for (int length = 0; length <= maxLength; ++length) {
    std::vector<std::string> longer;
    for (const std::string& sequence : sequences) {
      bool byPublished = std::regex_match(sequence, publishedRegex);
      if (std::regex_match(sequence, oursRegex) != byPublished) {
        ADD_FAILURE() << "models disagree on the children (" << SpelledOut(sequence, letters)
                      << ")\n  ours: " << ours << "\n  published: " << published;
        return;
      }
      accepted += byPublished;
      for (const auto& [name, letter] : letters) longer.push_back(sequence + letter);
    }
    sequences = std::move(longer);
  }
  // An accepted sequence shows both regexes match something, not merely reject everything alike.
  EXPECT_GT(accepted, 0);
}

TEST(GdpduDtdTest, DeclaresTheSameDocumentStructureAsThePublishedOne) {
  auto reference = ReferenceFolder();
  if (!reference) GTEST_SKIP() << "the published DTD of the shared folder is missing";
  Declarations ours = ReadDeclarations(ReadFile(OurDtdPath()));
  Declarations published = ReadDeclarations(ReadFile(*reference + kDtdName));
  ASSERT_FALSE(published.elements.empty());
  EXPECT_EQ(ours.others, published.others);
  for (const auto& [name, model] : published.elements) {
    SCOPED_TRACE(name);
    auto own = ours.elements.find(name);
    ASSERT_NE(own, ours.elements.end()) << "not declared";
    // Models written differently must still accept the same children.
    if (own->second != model) ExpectSameSequences(own->second, model, 7);
  }
  // With the lookups above, equal sizes mean ours declares no element beyond the published ones.
  EXPECT_EQ(ours.elements.size(), published.elements.size());
}

TEST(GdpduDtdTest, AcceptsTheIndexesThatThePublishedOneAccepts) {
  auto reference = ReferenceFolder();
  if (!reference) GTEST_SKIP() << "the published DTD and index.xml of the shared folder are missing";
  ScratchFolder scratch;
  // Each DTD gets its own folder holding it, our index.xml and the published example index, so
  // both documents are validated against both DTDs.
  for (const auto& [name, dtd] : {std::pair{"ours/", OurDtdPath()}, {"published/", *reference + kDtdName}}) {
    std::string folder = scratch / name;
    platform::CreateFolders(folder);
    WriteFile(folder + kDtdName, ReadFile(dtd));
    WriteFile(folder + "index.xml", ReadFile(OurIndexPath()));
    WriteFile(folder + "published-index.xml", ReadFile(*reference + "dsfinvk-index.xml"));
    for (const char* document : {"index.xml", "published-index.xml"}) {
      test::Validation validation = ValidateWithXmllint(folder, document);
      EXPECT_TRUE(validation.valid) << name << document << ":\n" << validation.problems;
    }
  }
}

// Each breaks our index.xml in one place, which our DTD must refuse. The
// Media cases are those that xmllint lets pass with the published DTD.
struct Breakage {
  const char* what;
  const char* text;
  const char* replacement;
};
// Each text must occur in our index.xml; only its first occurrence is changed.
const Breakage kBreakages[] = {
    {"data set without version", "<Version>1.0</Version>", ""},
    {"media without name", "<Name>CD Nummer 1</Name>", ""},
    {"media closing before its tables", "<Name>CD Nummer 1</Name>",
     "<Name>CD Nummer 1</Name><AcceptNoTables>1</AcceptNoTables>"},
    {"table without URL", "<URL>cashpointclosing.csv</URL>", ""},
    {"decimal symbol without grouping symbol", "<DigitGroupingSymbol>.</DigitGroupingSymbol>", ""},
    {"undeclared element", "<UTF8/>", "<UTF-8/>"},
    {"column without data type", "<Numeric/></VariableColumn>", "</VariableColumn>"},
    {"maximum length of a numeric column", "<AlphaNumeric/><MaxLength>", "<Numeric/><MaxLength>"},
};

TEST(GdpduDtdTest, RefusesIndexesThatBreakTheStructure) {
  const std::string index = ReadFile(OurIndexPath());
  ScratchFolder folder;
  WriteFile(folder / kDtdName, ReadFile(OurDtdPath()));
  for (const Breakage& breakage : kBreakages) {
    SCOPED_TRACE(breakage.what);
    std::string broken = index;
    std::size_t at = broken.find(breakage.text);
    ASSERT_NE(at, std::string::npos);
    broken.replace(at, std::string(breakage.text).size(), breakage.replacement);
    WriteFile(folder / "broken.xml", broken);
    // Only our DTD is in this folder; each broken index must be reported invalid.
    EXPECT_FALSE(ValidateWithXmllint(folder.path(), "broken.xml").valid);
  }
}

}  // namespace
}  // namespace kombiva
