// Holding an input's files in memory must never change what the unpacking
// gives: the same files, the same names, the same failures as unpacking
// into the folder, whatever the budget.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/extract_gzip.h"
#include "archive/held_unpack_target.h"
#include "archive_test_util.h"
#include "platform/file_system.h"
#include "support/test_support.h"

namespace kombiva {
namespace {

using test::DataBlocks;
using test::EndMarker;
using test::ErrorOf;
using test::HeaderBlock;
using test::ScratchFolder;
using test::TreeListing;
using test::WriteFile;

// Builds one regular-file entry: a header of type '0' giving the data's length, then the data's
// blocks.
std::string File(const std::string& name, const std::string& data) {
  return HeaderBlock(name, '0', static_cast<int64_t>(data.size())) + DataBlocks(data);
}

// The error with the target folder shown as OUT/.
std::string Shown(std::string error, const std::string& folder) {
  // Only the first occurrence is replaced, so an error naming its target once reads the same
  // whether the target was disk/ or held4096/. For example, with folder S/disk/, an error naming
  // S/disk/a.csv becomes one naming OUT/a.csv.
  if (auto at = error.find(folder); at != std::string::npos) error.replace(at, folder.size(), "OUT/");
  return error;
}

// Holds what an unpacking left behind: its failure text and the folder's tree. The defaulted
// comparison lets EXPECT_EQ match a held run against the folder run field by field.
struct Outcome {
  std::string error;
  std::string listing;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << outcome.error << "\n" << outcome.listing;
}

// The folder holds "Marker" beforehand and says so, as the run's temp does.
Outcome IntoFolder(const std::string& input, const std::string& folder) {
  platform::CreateFolders(folder);
  WriteFile(folder + "Marker", "old");
  FolderUnpackTarget target(folder, std::vector<std::string>{"Marker"});
  // The listing is taken after a failure too, so files written before an unpacking stopped are
  // compared as well.
  std::string error = ErrorOf([&] { ExtractGZip(input, target); });
  return {Shown(error, folder), TreeListing(folder)};
}

// Held files are written out afterwards, as if they had been there.
Outcome Held(const std::string& input, const std::string& folder, size_t budget) {
  platform::CreateFolders(folder);
  WriteFile(folder + "Marker", "old");
  std::string memory;
  // memory is the buffer the target keeps file contents in, and budget caps its size, which is
  // checked once the unpacking ends.
  HeldUnpackTarget target(folder, memory, budget, std::vector<std::string>{"Marker"});
  std::string error = ErrorOf([&] { ExtractGZip(input, target); });
  EXPECT_LE(memory.size(), budget);
  // No held file may also have been written to the folder. Each held file is then written there by
  // hand, so the listing shows both sets together and can be compared with the folder run.
  for (const auto& file : target.Held()) {
    std::string name(file.name);
    EXPECT_FALSE(platform::FileExists(folder + name)) << name;
    WriteFile(folder + name, std::string(file.content));
  }
  return {Shown(error, folder), TreeListing(folder)};
}

TEST(HeldUnpackTargetTest, GivesWhatTheFolderWouldHoldAtAnyBudget) {
  const struct {
    const char* what;
    std::string archive;
  } cases[] = {
      {"the same name in any letter case", File("tse.CSV", "first") + File("TSE.csv", "second") + File("kept.csv", "1") +
                                               File("KEPT.csv", "22") + EndMarker()},
      {"a name the folder holds already", File("MARKER", "new") + File("a.csv", "a") + EndMarker()},
      {"files in folders", HeaderBlock("./", '5', 0) + File("SUB/a.csv", "a") + File("sub/A.CSV", "AA") + File("top.csv", "top") + EndMarker()},
      {"a file, then a file below it", File("f", "content") + File("f/x", "2") + EndMarker()},
      {"a file, then a folder of its name", File("f", "1") + HeaderBlock("f/", '5', 0) + File("f/x", "2") + EndMarker()},
      {"a folder, then a file of its name", HeaderBlock("d/", '5', 0) + File("d", "1") + EndMarker()},
      {"a file below, then a file of the folder's name", File("d/x", "1") + File("D", "2") + EndMarker()},
      {"a symbolic link, then an entry through it", HeaderBlock("link", '2', 0) + File("link/x", "1") + EndMarker()},
      {"names that leave the folder", File("../x", "1") + File("a/../../x", "2") + File("ok", "okay") + EndMarker()},
      {"a file that grows past the budget, then again", File("big", std::string(5000, 'b')) +
                                                            File("BIG", "small") + File("Big", std::string(3000, 'c')) +
                                                            EndMarker()},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    WriteFile(folder / "input.tar", c.archive);
    // The plain folder run gives the expected outcome, computed once for each archive.
    Outcome expected = IntoFolder(folder / "input.tar", folder / "disk/");
    // 0 and 4 leave little or nothing in memory, 4096 lies between the small files and the
    // 5000-byte one, and 1 MiB exceeds every case. Each budget unpacks into its own folder, so
    // runs never see each other's files.
    for (size_t budget : {size_t{0}, size_t{4}, size_t{4096}, size_t{1} << 20}) {
      SCOPED_TRACE(std::string(c.what) + ", budget " + std::to_string(budget));
      EXPECT_EQ(Held(folder / "input.tar", folder / ("held" + std::to_string(budget) + "/"), budget), expected);
    }
  }
}

TEST(HeldUnpackTargetTest, FilesWithinTheBudgetNeverTouchTheFolder) {
  ScratchFolder folder;
  // With a budget of 64, the small files fit in memory and big.csv's 100 bytes do not. Lines.CSV
  // names the same file as lines.csv when letter case is ignored.
  WriteFile(folder / "input.tar", File("lines.csv", "L1\r\n") + File("TSE.tar", "T") + File("Lines.CSV", "L2\r\n") +
                                       File("big.csv", std::string(100, 'x')) + EndMarker());
  // The buffer starts with other text, yet the held list below shows only this archive's files.
  std::string memory = "left by the input before";
  HeldUnpackTarget target(folder / "out/", memory, 64);
  ExtractGZip(folder / "input.tar", target);
  // Only the file over the budget reaches the folder.
  EXPECT_EQ(TreeListing(folder / "out"), "big.csv=" + std::string(100, 'x') + "\n");
  EXPECT_TRUE(target.UsedFolder());
  std::vector<std::string> held;
  for (const auto& file : target.Held()) held.push_back(std::string(file.name) + "=" + std::string(file.content));
  // The later file of the same name keeps the first spelling, lines.csv, but takes the later
  // content L2.
  EXPECT_EQ(held, (std::vector<std::string>{"lines.csv=L2\r\n", "TSE.tar=T"}));
  // Find ignores letter case and reports the held spelling, and files sent to the folder are not
  // found.
  ASSERT_TRUE(target.Find("LINES.csv"));
  EXPECT_EQ(target.Find("LINES.csv")->name, "lines.csv");
  EXPECT_FALSE(target.Find("big.csv"));
}

}  // namespace
}  // namespace kombiva
