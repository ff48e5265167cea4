// The tools' file safety: every file a tool writes goes through here. A file is written under a
// temporary name in its target's directory and renamed over the target only once every byte is
// written and closed, so a failed write never loses or truncates what was there; a target that is
// not a regular file (a device, a FIFO, a directory) is refused before anything is opened. Files
// are compared by identity (device and inode), so "./x", a hard link and a symbolic link count as
// the file they name.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "signal_cleanup.h"

namespace varnel::tools {

// A file a tool is about to write or read, as a role ("the input file", "the map file") and the
// path it was given.
struct NamedFile {
  std::string role;
  std::string path;
};

// Whether a and b name the same file: the same device and inode when both exist; when neither
// does, the same name in the same directory (both would be created as one file). A file that
// exists is never the same as one that does not.
bool sameFile(const std::string& a, const std::string& b);

// Ends the run (throws Failure) when an output is one of the inputs or an earlier output
// (sameFile), naming both: "Can't write OUT (its role): it is OTHER (its role).\n". Empty paths
// are skipped. Call it before anything is written.
void refuseOverlap(const std::vector<NamedFile>& inputs, const std::vector<NamedFile>& outputs);

// Ends the run with "Can't write PATH: it is not a regular file.\n" when path exists (following
// symbolic links) and is not a regular file. Looks without opening.
void refuseNonRegularTarget(const std::string& path);

// Ends the run with "LEAD PATH: is a directory.\n" or "LEAD PATH: is not a regular file.\n"
// (lead such as "Can't open map file, ") when path exists and is no regular file: an input a
// tool reads must be one, and a FIFO would wait for a writer. Looks without opening.
void refuseIrregularInput(const std::string& path, const std::string& lead);

// A file being written under a temporary name beside its target (".NAME.XXXXXX"). The
// constructor refuses a non-regular target and creates the temporary file; commit() closes it and
// renames it over the target. Destroyed without a successful commit, or ended by a signal
// (signal_cleanup.h), it removes the temporary file and nothing else. The temporary file is
// locked while it is written: the constructor removes, silently, the temporaries of the same
// target that no writer holds, left by a write that could not remove its own (SIGKILL, a crash).
class SafeOutput {
 public:
  // Ends the run with "Can't write PATH: it is not a regular file.\n" (see
  // refuseNonRegularTarget) or "Can't create output file, PATH.\n".
  explicit SafeOutput(std::string path);
  ~SafeOutput();
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;

  // The stream of the temporary file. REQUIRES: commit() not yet called.
  std::FILE* stream() const { return file_; }
  // Appends bytes; ends the run with "Can't write output file, PATH.\n" when a write fails.
  void write(const char* data, std::size_t size);
  void write(const std::string& text) { write(text.data(), text.size()); }
  // Flushes and closes the temporary file. Ends the run with "Can't write output file, PATH.\n"
  // when any write or the close failed.
  void finish();
  // finish() unless done, then renames the temporary file over the target, which it refuses
  // when the target has become other than a regular file meanwhile (with the constructor's line).
  void commit();
  const std::string& path() const { return path_; }

 private:
  std::string path_;    // as given, for messages
  std::string target_;  // what the rename replaces: path_, or the file a link at path_ names
  std::string temporary_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
  RemovedOnSignal registered_;  // the temporary file, until it is renamed or removed
};

// Writes text to path through a SafeOutput.
void writeWholeFile(const std::string& path, const std::string& text);

// The text of an input as a message quotes it: at most kShownLength characters (then "…"), and
// every control byte (below 0x20 and 0x7f) and every byte that is no part of valid UTF-8 as
// \xHH, a tab, line feed and carriage return as \t, \n and \r, and a backslash as \\.
inline constexpr std::size_t kShownLength = 60;
std::string shown(const std::string& text);

}  // namespace varnel::tools
