#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "track.h"
#include "track_files.h"
#include "varnel.h"

namespace varnel::track {

namespace {

const char kUsage[] = "usage: varnel_track [RUN_DIR] [--every B] [--map MAPFILE]\n";

[[noreturn]] void failUsage() { throw Failure(kUsage, 1); }

bool isFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// B of --every: a whole number of at least 1.
int everyOf(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    failUsage();
  const int every = std::stoi(text);
  if (every < 1) failUsage();
  return every;
}

std::string inDir(const std::string& dir, const std::string& name) {
  return !name.empty() && name[0] == '/' ? name : dir + "/" + name;
}

}  // namespace

int trackMain(int argc, char** argv) {
  Options options;
  bool haveDir = false;
  bool haveMap = false;
  bool haveEvery = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--map" || arg == "--every") {
      bool& seen = arg == "--map" ? haveMap : haveEvery;
      if (seen || i + 1 == argc) failUsage();
      seen = true;
      const std::string value = argv[++i];
      if (arg == "--every") {
        options.every = everyOf(value);
      } else {
        if (value.empty()) failUsage();
        options.mapPath = value;
      }
    } else if (arg.empty() || (arg.size() > 1 && arg[0] == '-') || haveDir) {
      failUsage();
    } else {
      haveDir = true;
      options.dir = arg;
    }
  }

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
  for (const std::string* ours : {&trackPath, &answersPath}) {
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
  checkDataFileKind(data);
  std::vector<std::string> map;
  if (haveMap) map = evaluate::readMap(options.mapPath, params.head.numItem);

  // Both files are created before the run, so that a directory they cannot be written to ends
  // the tool at once; they replace the earlier ones only once complete.
  PendingFile track(trackPath);
  PendingFile answers(answersPath);
  writeTrackHeader(track.get());
  writeAnswersHeader(answers.get(), haveMap);
  trackStream(params, data, options.every, [&](const BucketFigures& figures) {
    if (haveMap) evaluate::checkMapCovers(map, options.mapPath, figures.evaluation.rows);
    writeTrackRows(track.get(), figures);
    writeAnswerRows(answers.get(), figures, map);
  });
  track.commit();
  answers.commit();
  return 0;
}

}  // namespace varnel::track
