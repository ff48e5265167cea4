// A file of the run directory written through the tools' shared writer (tools::SafeOutput):
// under a temporary name beside it, renamed over its name only when it is complete, so that a run
// that fails leaves the earlier file as it was.
#pragma once

#include <cstdio>
#include <string>

#include "safe_file.h"

namespace varnel::track {

class PendingFile {
 public:
  // Creates the temporary file; ends the run with "Can't write PATH: it is not a regular file."
  // when PATH is no regular file, or "Can't create output file, PATH." when it cannot.
  explicit PendingFile(const std::string& path) : file_(path) {}

  FILE* get() const { return file_.stream(); }
  // Closes the temporary file; ends the run with "Can't write output file, PATH." when a write
  // or the close failed.
  void finish() { file_.finish(); }
  // Closes the temporary file and renames it to the path; ends the run with "Can't write output
  // file, PATH." when a write, the close or the rename failed.
  void commit() { file_.commit(); }

 private:
  tools::SafeOutput file_;
};

}  // namespace varnel::track
