#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/working_paths.h"
#include "platform/file_system.h"

namespace kombiva {

// Kombiva puts this file into each working folder it makes. It empties only
// folders that hold it, so that files of the user's own are never taken for
// working files. The total-file writer leaves it out.
inline constexpr char kWorkingFolderMarker[] = ".kombiva-working-folder";

// Puts the marker into `folder`, which exists. Throws kombiva::Error naming
// it.
void PutWorkingFolderMarker(const std::string& folder);

// Refuses (kombiva::Error) working folders that aren't Kombiva's to empty:
// a link or junction, which would lead the clean-up outside the base;
// something that is no folder; a folder that holds anything but no marker.
// Only the marker makes a folder Kombiva's: a lock file left beside it by
// a killed run proves nothing.
void CheckWorkingFolders(const WorkingPaths& paths);

// Before a job: temp, temp2 and result emptied completely and made afresh
// with their markers, and index.xml and the DTD copied from `dataFolder`
// into result. Throws kombiva::Error naming the file that failed: a total
// file without its index can't be imported.
void PrepareWorkingFolders(const WorkingPaths& paths, const std::string& dataFolder);

// Empties a working folder, subfolders included, but keeps it and its
// marker (between inputs). Throws kombiva::Error naming what stayed.
void EmptyWorkingFolder(const std::string& folder);
// The same for a folder whose entries the job has just listed: only the
// job writes its folders, so they need no second listing.
void EmptyWorkingFolder(const std::string& folder, const std::vector<platform::FolderEntry>& entries);

// Removes a working folder with everything in it, never following links;
// the marker goes last, so a folder that keeps anything stays recognisable.
// A missing folder is harmless; nothing is reported.
void DeleteFolder(const std::string& FolderName);

// The three folders, removed at the end of a job, whatever its outcome.
void RemoveWorkingFolders(const WorkingPaths& paths);

// Copies a file into a working folder. Throws kombiva::Error naming the
// file and the system's reason. `targetLookup` as for platform::File.
void CopyIntoWorkingFolder(const std::string& from, const std::string& to,
                           platform::File::Lookup targetLookup = platform::File::Lookup::IgnoringCase);
// The same for a file whose content the job holds; `from` names it in the
// message.
void WriteIntoWorkingFolder(std::string_view content, const std::string& from, const std::string& to,
                            platform::File::Lookup targetLookup = platform::File::Lookup::IgnoringCase);

// Where the window's working folders go: beside the program where the lock
// file can be created, otherwise in the user's own folder.
struct WorkingBaseProbe {
  std::function<bool(const std::string& path)> canCreateFile;
  std::function<std::string()> userFolder;
};
WorkingBaseProbe SystemWorkingBaseProbe();
std::string ChooseWorkingBase(const std::string& exeFolder, const WorkingBaseProbe& probe = SystemWorkingBaseProbe());

}  // namespace kombiva
