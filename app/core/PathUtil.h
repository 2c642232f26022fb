#pragma once

#include <string>

// The absolute, normalised form of a path as messages and the project path show it; the path as
// given when it cannot be made absolute.
std::string FullPath(const std::string& path);

// The last component of a path ("job.zrv" of "/plant/job.zrv"), as the busy window shows it.
std::string FileName(const std::string& path);

// The folder itself when it exists, else its nearest parent that does (a file dialog opened in
// a folder not made yet starts there); empty for an empty path.
std::string NearestExistingFolder(const std::string& folder);
