/*
 * Turns the command line into one pass over a run directory's stream and two tables written back
 * there. The directory, configuration, file clashes and item map are checked first, so a bad setup
 * ends before any mining. Each bucket taken then goes through one callback, which adds its rows to
 * both pending tables and, if asked, to a JSON string kept in memory. Only when both tables are
 * closed and the data file proves unchanged are they renamed into place, and the JSON is printed
 * last.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "flags.h"
#include "item_map.h"
#include "safe_file.h"
#include "track.h"
#include "track_files.h"
#include "varnel.h"

namespace varnel::track {

namespace {

// stat() follows symbolic links, so a link to a regular file passes, while a directory or a pipe
// does not.
bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// What tells one version of a file from another: its identity, size and modification time.
struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  // No real file has size -1, so a file that can't be read by stat() differs from one that could,
  // and one that vanishes during the run counts as changed.
  off_t size = -1;
  timespec modified{};
  // The nanoseconds matter: a rewrite of equal length within the same second would otherwise pass
  // as the same version.
  bool operator==(const FileVersion& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
  }
};

FileVersion versionOf(const std::string& path) {
  struct stat st;
  FileVersion version;
  if (stat(path.c_str(), &st) == 0) {
    version = {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
  }
  return version;
}

std::string inDir(const std::string& dir, const std::string& name) {
  // An absolute name stands as it is; "data.txt" in "runs/a" becomes "runs/a/data.txt".
  return !name.empty() && name[0] == '/' ? name : dir + "/" + name;
}

}  // namespace

int trackMain(int argc, char** argv) {
  Options options;
  tools::Command command;
  command.program = "varnel_track";
  command.synopsis = "[RUN_DIR] [options]";
  command.about =
      "Runs the stream of the run directory RUN_DIR (default: the working directory) once, as the\n"
      "program would with its configSample.txt, and after every bucket takes the answer a run\n"
      "ending there prints, the exact top K of that window and the accuracy figures of\n"
      "varnel_evaluate, with the window's records and the CPU times. Writes track.tsv (a row per\n"
      "bucket and size) and track_answers.tsv (a row per answer itemset) into RUN_DIR.\n";
  command.example = "  varnel_track runs/a --every 5 --map retail.map\n";
  command.arguments = {"RUN_DIR"};
  command.flags = {
      tools::wholeFlag("every", 0, &options.every, 1, "B",
                       "take buckets 0, B, 2B, ... only (and always the last)"),
      tools::textFlag("map", 0, &options.mapPath, "FILE",
                      "the converter's map: track_answers.tsv names the items in original_items"),
      tools::choiceFlag("print", 0, "layout",
                        {{"none", [&options] { options.json = false; }},
                         {"json", [&options] { options.json = true; }}},
                        {"none", "json"}, "L",
                        "what standard output shows once the tables are written: nothing, or "
                        "every bucket taken as JSON (its figures per size and its answer)",
                        "none"),
  };
  std::vector<std::string> arguments;
  // A false return ends the tool with status 0, before anything is read or written.
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  if (!arguments.empty()) options.dir = arguments[0];
  const bool haveMap = !options.mapPath.empty();

  const std::string& dir = options.dir;
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Failure("No run directory at " + dir + ": it is not a directory.\n", 1);
  }
  const std::string config = dir + "/configSample.txt";
  if (!isFile(config)) {
    throw Failure("No configuration in " + dir + ": configSample.txt is missing.\n", 1);
  }
  const RunParams params = readRunParams(config);
  const std::string data = inDir(dir, params.head.dataFile);
  const std::string trackPath = dir + "/track.tsv";
  const std::string answersPath = dir + "/track_answers.tsv";
  // The renames at the end would replace an input of the run, so both outputs are compared with
  // the data file, the configuration and the map while nothing has been created yet.
  for (const std::string* ours : {&trackPath, &answersPath}) {
    // The + 1 skips the slash: with dir "runs/a" the message names "track.tsv".
    const std::string name = ours->substr(dir.size() + 1);
    if (sameFile(*ours, data) || sameFile(*ours, config)) {
      throw Failure("configSample.txt names " + name +
                        " as one of the run's files; varnel_track would overwrite it.\n",
                    1);
    }
    if (haveMap && sameFile(*ours, options.mapPath)) {
      throw Failure("The map file is " + *ours + "; varnel_track would overwrite it.\n", 1);
    }
  }
  tools::refuseOverlap({}, {{"the track table", trackPath}, {"the answers table", answersPath}});
  checkDataFileKind(data);
  // Taken before the stream is read, so that a change at any point of the run shows in the later
  // comparison.
  const FileVersion before = versionOf(data);
  std::vector<std::string> map;
  if (haveMap) {
    map = tools::readItemMap(options.mapPath);
    tools::checkMapSize(options.mapPath, map, params.head.numItem);
  }

  // Both files are created before the run, so that a directory they cannot be written to ends
  // the tool at once; they replace the earlier ones only once complete.
  PendingFile track(trackPath);
  PendingFile answers(answersPath);
  writeTrackHeader(track.get());
  writeAnswersHeader(answers.get(), haveMap);
  std::string json;
  trackStream(params, data, options.every, [&](const BucketFigures& figures) {
    writeTrackRows(track.get(), figures);
    writeAnswerRows(answers.get(), figures, map);
    // An empty string marks the first bucket, which opens the array; each later one is preceded by
    // a comma. Nothing is printed here, so a run that fails midway leaves no partial JSON on
    // standard output.
    if (options.json) json += (json.empty() ? "[\n" : ",\n") + bucketJson(figures, map);
  });
  // Both tables whole before either replaces its earlier version; neither when the data file
  // changed under the track (its bounds would be checked against other transactions).
  track.finish();
  answers.finish();
  // The path is looked up afresh, so a file swapped for another counts as changed through its
  // inode, even when the bytes are the same.
  if (!(versionOf(data) == before)) {
    throw Failure("The data file " + data +
                      " changed during the track; track.tsv and track_answers.tsv are left as "
                      "they were.\n",
                  1);
  }
  track.commit();
  answers.commit();
  // Two buckets A and B print as "[", "A,", "B", "]" on separate lines; with no bucket the lone
  // "[" still closes into a valid empty array.
  if (options.json)
    std::fputs(((json.empty() ? std::string("[") : json) + "\n]\n").c_str(), stdout);
  // Standard output is the tool's own; where the tables went is a note for the user.
  std::fprintf(stderr, "varnel_track: wrote %s and %s\n", trackPath.c_str(), answersPath.c_str());
  return 0;
}

}  // namespace varnel::track
