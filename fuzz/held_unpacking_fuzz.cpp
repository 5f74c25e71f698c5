// Holding an input's files in memory changes nothing that the unpacking
// gives: the archive unpacked into a folder, and unpacked with a budget
// that the first byte chooses and its held files then written out, leave
// the same files with the same content and fail with the same message.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "archive/extract_gzip.h"
#include "archive/held_unpack_target.h"
#include "archive/stream.h"
#include "base/error.h"
#include "fuzz_check.h"
#include "platform/file.h"
#include "platform/file_system.h"

namespace {

using kombiva::platform::File;

const std::string& Scratch() {
  static const std::string path = kombiva::platform::CreatePrivateTempFolder("kombiva-fuzz");
  return path;
}

std::string Content(const std::string& path) {
  File file(path, File::Mode::Read);
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  bytes.resize(file.Read(bytes.data(), bytes.size()));
  return bytes;
}

// Every file and folder below `folder` with its content, in a fixed order.
void List(const std::string& folder, const std::string& shown, std::vector<std::string>& listing) {
  for (const auto& entry : kombiva::platform::ListFolder(folder)) {
    if (entry.isFolder) {
      listing.push_back(shown + entry.name + "/");
      List(folder + entry.name + "/", shown + entry.name + "/", listing);
    } else {
      listing.push_back(shown + entry.name + "=" + Content(folder + entry.name));
    }
  }
}

struct Outcome {
  std::string error;
  std::vector<std::string> listing;
};

Outcome Unpack(const std::string& archive, kombiva::UnpackTarget& target, const std::string& folder) {
  kombiva::MemoryStream raw(archive);
  kombiva::UnpackOptions options;
  options.limits = {int64_t{1} << 20, 100};
  Outcome outcome;
  try {
    kombiva::UnpackInput(raw, target, "input", options);
  } catch (const kombiva::Error& error) {
    // The target folders differ in the message that names a file to be
    // created; an entry's name may hold any text, even a folder's path.
    outcome.error = error.what();
    const std::string creating = "Unable to create file \"" + folder;
    if (outcome.error.starts_with(creating)) outcome.error.replace(0, creating.size(), "Unable to create file \"OUT/");
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  constexpr size_t kBudgets[] = {0, 1, 100, 512, 4096, size_t{1} << 20};
  size_t budget = kBudgets[data[0] % std::size(kBudgets)];
  std::string archive(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string inFolder = Scratch() + "folder/";
  std::string held = Scratch() + "held/";
  for (const auto* folder : {&inFolder, &held}) {
    kombiva::platform::CreateFolders(*folder);
    kombiva::platform::EmptyFolder(*folder);
  }

  kombiva::FolderUnpackTarget folderTarget(inFolder);
  Outcome expected = Unpack(archive, folderTarget, inFolder);
  List(inFolder, "", expected.listing);

  std::string memory;
  kombiva::HeldUnpackTarget heldTarget(held, memory, budget);
  Outcome outcome = Unpack(archive, heldTarget, held);
  FUZZ_CHECK(memory.size() <= budget);
  for (const auto& file : heldTarget.Held()) {
    std::string path = held + std::string(file.name);
    FUZZ_CHECK(!kombiva::platform::FileExists(path));
    File out(path, File::Mode::Create);
    out.Write(file.content.data(), file.content.size());
    out.Close();
  }
  List(held, "", outcome.listing);

  std::sort(expected.listing.begin(), expected.listing.end());
  std::sort(outcome.listing.begin(), outcome.listing.end());
  FUZZ_CHECK(outcome.error == expected.error);
  FUZZ_CHECK(outcome.listing == expected.listing);
  return 0;
}
