// How a file written by a tool names another file: the program opens the names of its
// configuration from the configuration's own directory, so a name written there must be one as
// seen from that directory.
#pragma once

#include <string>

namespace varnel::tools {

// The name of target (a path as the user gave it, relative to the working directory or absolute)
// as seen from the directory that holds the file at from (which need not exist yet; its
// directory must). Relative when the two share a directory below the root ("data.txt",
// "../data/t.txt"), absolute otherwise. Directories are compared as they resolve (symbolic links
// followed), the last component of target is kept as given. Throws Failure with
// "Can't find the directory of NAME." when a directory does not resolve.
std::string nameFrom(const std::string& from, const std::string& target);

// The directory part of path ("." when it has none) and its last component.
std::string dirOf(const std::string& path);
std::string baseOf(const std::string& path);

}  // namespace varnel::tools
