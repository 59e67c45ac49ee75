// Folders: Kanaroll's own (the preference folder, the recovery folder and
// its folder of moved-aside copies) and the questions asked about others.
// (FoldersPosix.cpp or FoldersWin.cpp, chosen by the build.)
#pragma once

#include <string>

#include "platform/FileError.h"

namespace kr {

// Makes one of Kanaroll's own folders and the parents it lacks (owner-only,
// 0700, where the system has modes). The folder itself must be a folder, not
// a file (NotRegular); with Links::Refuse not a symbolic link to one either
// (Link), so that nothing outside Kanaroll's own folders changes. With
// `ownerOnly` an existing folder of the user's is made owner-only again.
FileError MakeOwnFolder(const std::string& folder, Links links, bool ownerOnly);

// Whether files may be made in the folder, or the folder could be made: the
// nearest part of it that exists is a folder that may be written.
bool CanCreateIn(const std::string& folder);

// Whether anything (a link included, whatever it leads to) has that name.
bool PathExists(const std::string& path);

// Whether the name is a symbolic link, and whether one leads nowhere.
bool IsLink(const std::string& path);
bool IsDanglingLink(const std::string& path);

// The folder part of a path in the system's form ("." for a bare name).
std::string FolderOf(const std::string& path);

// The user's home folder: $HOME (%USERPROFILE%), else the system's record.
std::string HomeFolder();

}  // namespace kr
