/*
 * Keeps the job's three working folders (temp, temp2, result) Kombiva's own. A marker file says
 * that Kombiva may empty a folder. Checking refuses links, files and unmarked folders that hold
 * anything. Preparation empties, creates and marks each folder, then copies two data files into
 * result. Removal empties a folder except its marker, then removes the marker and the folder, and
 * gives up quietly on failure. Copy and write failures become InputUnreadable when the system
 * names the source, else write failures. The working base lies beside the program when a lock file
 * can be created there, else in the user's folder.
 */
#include "app/working_folders.h"

#include "app/working_base_lock.h"
#include "base/error.h"
#include "platform/file.h"
#include "platform/file_system.h"
#include "platform/os_error.h"

namespace kombiva {
namespace {

constexpr char kMarkerText[] =
    "Kombiva's working folder: Kombiva empties and removes it. Keep no files of your own here.\r\n";

std::string WithoutSeparator(const std::string& folder) {
  // Folder paths end in a separator, and messages show them without it, so "/base/temp/" becomes
  // "/base/temp"; an empty path is returned as it is.
  return folder.empty() ? folder : folder.substr(0, folder.size() - 1);
}

void CheckWorkingFolder(const std::string& folder) {
  // A missing folder passes, because MakeWorkingFolder creates it later.
  switch (platform::EntryKindOf(folder)) {
    case platform::EntryKind::Missing: return;
    case platform::EntryKind::Link:
      throw WorkingFolderRefused("Kombiva's working folder " + WithoutSeparator(folder) +
                                     " is a link to another place. Kombiva works only in folders of its own: "
                                     "remove the link, or choose another working folder.",
                                 {folder});
    case platform::EntryKind::File:
      throw WorkingFolderRefused("Kombiva needs a working folder at " + WithoutSeparator(folder) +
                                     ", but a file has that name. Move the file elsewhere, or choose another "
                                     "working folder.",
                                 {folder});
    case platform::EntryKind::Folder: break;
  }
  // A marked folder may be emptied whatever it holds. An unmarked one passes only when it is
  // empty, because preparation marks it before using it.
  if (platform::FileExists(folder + kWorkingFolderMarker)) return;
  if (!platform::ListFolder(folder).empty()) {
    throw WorkingFolderRefused("The folder " + WithoutSeparator(folder) +
                                   " holds files that Kombiva did not put there, and Kombiva empties its working "
                                   "folders. Move the files elsewhere, or choose another working folder.",
                               {folder});
  }
}

// A file that stays in a working folder is in use, or someone else's.
WorkingFolderRefused UnableToDelete(const platform::OsError& error) {
  return WorkingFolderRefused("Unable to delete \"" + error.path() + "\": " + error.text(), {error.path()});
}

void MakeWorkingFolder(const std::string& folder) {
  // Emptying first clears what an earlier job left. The marker is spared, so in an existing folder
  // PutWorkingFolderMarker finds it and returns at once.
  EmptyWorkingFolder(folder);
  if (!platform::CreateFolders(folder)) throw NotWritable("Unable to create folder \"" + folder + "\"", {folder});
  PutWorkingFolderMarker(folder);
}

// The system names the file it failed on: a source that can't be read, or
// the copy that can't be written.
Error UnableToCopy(const std::string& from, const std::string& to, const platform::OsError& error) {
  std::string message = "Unable to copy file \"" + from + "\" to \"" + to + "\": " + error.text();
  // Compared as native paths under the system's naming rules, so a differently spelled source
  // still counts as the source. An error that names no path counts as a write failure on the
  // target.
  if (!error.path().empty() && platform::SameName(platform::NativePath(error.path()), platform::NativePath(from))) {
    return InputUnreadable(message, {from});
  }
  return platform::WriteFailure(message, error, to);
}

}  // namespace

void PutWorkingFolderMarker(const std::string& folder) {
  std::string marker = folder + kWorkingFolderMarker;
  // An existing marker is left as it stands, so marking a folder again changes nothing.
  if (platform::FileExists(marker)) return;
  try {
    platform::File file(marker, platform::File::Mode::Create);
    // sizeof counts the terminating zero; subtracting one writes only the text.
    file.Write(kMarkerText, sizeof kMarkerText - 1);
    file.Close();
  } catch (const platform::OsError& error) {
    throw platform::WriteFailure("Unable to create file \"" + marker + "\": " + error.text(), error, marker);
  }
}

void CheckWorkingFolders(const WorkingPaths& paths) {
  // Stops at the first refused folder, in the order temp, temp2, result. Checking itself changes
  // nothing on disk.
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) CheckWorkingFolder(*folder);
}

void PrepareWorkingFolders(const WorkingPaths& paths, const std::string& dataFolder) {
  // temp2 too: a certificate file left by a run that never ended must not
  // feed this job's certificate.
  for (const auto* folder : {&paths.temp, &paths.temp2, &paths.result}) MakeWorkingFolder(*folder);
  // These are copied only after result has been emptied and marked, so each job gets fresh copies
  // from the data folder.
  for (const char* name : {"gdpdu-01-09-2004.dtd", "index.xml"}) {
    CopyIntoWorkingFolder(dataFolder + name, paths.result + name);
  }
}

void EmptyWorkingFolder(const std::string& folder) {
  try {
    platform::EmptyFolder(folder, kWorkingFolderMarker);
  } catch (const platform::OsError& error) {
    throw UnableToDelete(error);
  }
}

// Removes the entries it is given instead of listing the folder again. The marker is skipped by
// name, and the first failure ends the loop and is reported as UnableToDelete.
void EmptyWorkingFolder(const std::string& folder, const std::vector<platform::FolderEntry>& entries) {
  try {
    for (const auto& entry : entries) {
      if (entry.name != kWorkingFolderMarker) platform::RemoveEntry(folder + entry.name);
    }
  } catch (const platform::OsError& error) {
    throw UnableToDelete(error);
  }
}

void DeleteFolder(const std::string& FolderName) {
  try {
    platform::EmptyFolder(FolderName, kWorkingFolderMarker);
  } catch (const platform::OsError&) {
    return;  // the next job's preparation tries again, and says what stays
  }
  // The marker goes only after everything else has been removed, and the folder itself only when
  // nothing is left in it.
  platform::RemoveFile(FolderName + kWorkingFolderMarker);
  platform::RemoveEmptyFolder(FolderName);
}

void RemoveWorkingFolders(const WorkingPaths& paths) {
  DeleteFolder(paths.temp);
  DeleteFolder(paths.temp2);
  DeleteFolder(paths.result);
}

// Any OsError is turned into a Kombiva error by UnableToCopy, naming either the source or the
// target.
void CopyIntoWorkingFolder(const std::string& from, const std::string& to, platform::File::Lookup targetLookup) {
  try {
    platform::CopyFileReplacing(from, to, targetLookup);
  } catch (const platform::OsError& error) {
    throw UnableToCopy(from, to, error);
  }
}

// `from` appears only in the message and in UnableToCopy's test, which decides whether the failure
// belongs to the source.
void WriteIntoWorkingFolder(std::string_view content, const std::string& from, const std::string& to,
                            platform::File::Lookup targetLookup) {
  try {
    platform::WriteFileReplacing(to, content, targetLookup);
  } catch (const platform::OsError& error) {
    throw UnableToCopy(from, to, error);
  }
}

WorkingBaseProbe SystemWorkingBaseProbe() {
  // The real probe pairs a file-creation test with the platform's user working folder;
  // ChooseWorkingBase also accepts any other probe.
  return {[](const std::string& path) { return platform::CanCreateFile(path); }, platform::UserWorkingFolder};
}

// A program unpacked anywhere keeps its folders beside it; an installed one
// (Program Files, /usr) can't write there and uses the user's own folder.
std::string ChooseWorkingBase(const std::string& exeFolder, const WorkingBaseProbe& probe) {
  // The probe tries the lock file's own name, which Take creates in the base. For example, an
  // unwritable "/opt/kombiva/" leads to the user folder.
  if (probe.canCreateFile(exeFolder + kLockFileName)) return exeFolder;
  std::string userFolder = probe.userFolder();
  // When no user folder is known, the program's folder is returned even though the probe failed
  // there.
  return userFolder.empty() ? exeFolder : userFolder;
}

}  // namespace kombiva
