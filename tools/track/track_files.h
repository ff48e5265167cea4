// A file of the run directory written under a temporary name beside it and renamed over its name
// only when it is complete, so that a run that fails leaves the earlier file as it was.
#pragma once

#include <cstdio>
#include <string>

namespace varnel::track {

class PendingFile {
 public:
  // Creates the temporary file; ends the run with "Can't open output file, PATH." when it cannot.
  explicit PendingFile(const std::string& path);
  // Removes the temporary file unless commit succeeded.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  FILE* get() const { return fp_; }
  // Closes the temporary file and renames it to the path; ends the run with "Can't write output
  // file, PATH." when a write, the close or the rename failed.
  void commit();

 private:
  std::string path_;
  std::string temporary_;
  FILE* fp_ = nullptr;
};

}  // namespace varnel::track
