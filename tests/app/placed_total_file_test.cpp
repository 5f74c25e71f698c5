/*
 * Checks that removing a report at a total file's report name deletes a file only when the
 * generator mark sits in its head, and leaves every other file of that name in place. Each case
 * writes its content into a fresh scratch folder, calls the removal and then tests whether the
 * file still exists. On POSIX, a symbolic link at the report's name must also survive as a link,
 * together with its target.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "app/placed_total_file.h"
#include "check/report/html_writer.h"
#include "check/report/pruefbericht.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::ReadFile;
using test::ScratchFolder;
using test::WriteFile;

// The generator meta tag that the cases place in the head, in the body, or leave out.
const std::string kMark = "<meta name=\"generator\" content=\"Kombiva 2.1.0\">";

// Only a Prüfbericht that carries Kombiva's mark in its head is Kombiva's to
// remove; whatever else has the report's name stays as it is.
TEST(RemoveKombivasReportTest, RemovesOnlyAReportThatCarriesKombivasMarkInItsHead) {
  struct Case {
    const char* what;
    std::string content;
    bool removed;
  };
  // The second case pads the style block with 100000 spaces, so the mark sits far from the start
  // of the head and must still be found there.
  const std::vector<Case> cases{
      {"one Kombiva writes", check::report::HtmlOf(check::Pruefbericht({}, {}, {"t.tar", "", nullptr})), true},
      {"Kombiva's", "<html><head><style>" + std::string(100000, ' ') + "</style>" + kMark + "</head>", true},
      {"the mark quoted in the body", "<html><head></head><body>" + kMark + "</body>", false},
      {"someone else's", "<html><head><meta name=\"generator\" content=\"Other\"></head>", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteFile(folder / "t.tar.pruefbericht.html", c.content);
    RemoveKombivasReport(folder / "t.tar.pruefbericht.html");
    EXPECT_EQ(platform::FileExists(folder / "t.tar.pruefbericht.html"), !c.removed);
  }
#ifndef _WIN32
  // The link's target carries the mark in its head, yet neither the link nor its target may be
  // removed.
  ScratchFolder folder;
  WriteFile(folder / "elsewhere.html", "<html><head>" + kMark + "</head>");
  ASSERT_EQ(::symlink((folder / "elsewhere.html").c_str(), (folder / "t.tar.pruefbericht.html").c_str()), 0);
  RemoveKombivasReport(folder / "t.tar.pruefbericht.html");
  EXPECT_EQ(platform::EntryKindOf(folder / "t.tar.pruefbericht.html"), platform::EntryKind::Link);
  EXPECT_TRUE(platform::FileExists(folder / "elsewhere.html"));
#endif
}

}  // namespace
}  // namespace kombiva
