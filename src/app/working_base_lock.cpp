#include "app/working_base_lock.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr std::string_view kMark = "Kombiva's lock file: one Kombiva job at a time works here.\r\n";

// A note: "<volume> <index> <last write> <length of the path> <path>\n".
std::string Note(const std::string& path, const platform::PathFacts& file) {
  return std::to_string(file.volume) + ' ' + std::to_string(file.index) + ' ' + std::to_string(file.written) + ' ' +
         std::to_string(path.size()) + ' ' + path + '\n';
}

// Reads a number and the blank behind it from the front of `text`.
template <typename Number>
bool TakeNumber(std::string_view& text, Number& number) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data() + text.size() || *end != ' ') return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
  return true;
}

}  // namespace

WorkingBaseLock WorkingBaseLock::Take(const std::string& base) {
  std::string lockFile = base + kLockFileName;
  std::optional<platform::FileLock> lock;
  platform::FileLock::Outcome outcome;
  try {
    outcome = platform::FileLock::TryAcquire(lockFile, lock);
  } catch (const platform::OsError& error) {
    // Something of that name, or a folder Kombiva may not write in.
    bool named = platform::EntryKindOf(lockFile) != platform::EntryKind::Missing;
    throw WorkingFolderRefused("Unable to lock file \"" + lockFile + "\": " + error.text() +
                                   ". Without it another Kombiva job could empty the working folders meanwhile: " +
                                   (named ? "remove what has its name, or choose another working folder."
                                          : "choose a working folder that Kombiva may write in."),
                               {lockFile});
  }
  if (outcome == platform::FileLock::Outcome::HeldElsewhere) {
    throw WorkingFoldersBusy("Another Kombiva job is using the working folders in " + base +
                                 ". Wait until it has ended, then choose the files again.",
                             {base});
  }
  return WorkingBaseLock(std::move(*lock));
}

std::optional<WorkingBaseLock> WorkingBaseLock::TakeLeftOver(const std::string& base) {
  std::optional<platform::FileLock> lock;
  try {
    if (platform::FileLock::TryAcquire(base + kLockFileName, lock, true) != platform::FileLock::Outcome::Acquired) {
      return std::nullopt;
    }
  } catch (const platform::OsError&) {
    return std::nullopt;
  }
  return WorkingBaseLock(std::move(*lock));
}

// The notes are kept as well as the system lets: without them a kill at the
// wrong moment leaves a file that no run removes, nothing worse.
WorkingBaseLock::WorkingBaseLock(platform::FileLock lock) : lock_(std::move(lock)) {
  std::string content;
  try {
    if (!lock_.Created()) content = lock_.Content();
  } catch (const platform::OsError&) {
    content = "?";  // unreadable: someone else's
  }
  ours_ = lock_.Created() || content.starts_with(kMark);
  mayWrite_ = ours_ || content.empty();
  if (content.starts_with(kMark)) RemoveLeftFiles(std::string_view(content).substr(kMark.size()));
  if (ours_) {
    lock_.RemoveWhenReleased();
    WriteNotes();
  }
}

void WorkingBaseLock::RemoveLeftFiles(std::string_view notes) {
  while (!notes.empty()) {
    platform::PathFacts file;
    size_t length = 0;
    if (!TakeNumber(notes, file.volume) || !TakeNumber(notes, file.index) || !TakeNumber(notes, file.written) ||
        !TakeNumber(notes, length) ||
        notes.size() <= length || notes[length] != '\n') {
      return;
    }
    file.identified = true;
    platform::RemoveFileIfSame(notes.substr(0, length), file);
    notes.remove_prefix(length + 1);
  }
}

void WorkingBaseLock::Noted(const std::string& path, const platform::PathFacts& file) {
  passing_.push_back({path, file});
  WriteNotes();
}

void WorkingBaseLock::Gone(const std::string& path) {
  auto left =
      std::find_if(passing_.begin(), passing_.end(), [&](const Passing& passing) { return passing.path == path; });
  if (left == passing_.end()) return;
  passing_.erase(left);
  WriteNotes();
}

// Someone else's empty file is empty again once no name passes.
void WorkingBaseLock::WriteNotes() {
  if (!mayWrite_) return;
  std::string notes;
  if (ours_ || !passing_.empty()) notes = kMark;
  for (const Passing& passing : passing_) notes += Note(passing.path, passing.file);
  try {
    lock_.SetContent(notes);
  } catch (const platform::OsError&) {
    // As above: only the notes are missing.
  }
}

}  // namespace kombiva
