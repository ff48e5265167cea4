// varnel_track: the accuracy and the cost of a stream run after every bucket, in one run.
//
// Reads the run directory's configSample.txt with the program's rules and runs its stream
// pipeline once. After every bucket q it takes the answer a run with curBucketNo = q prints, the
// exact top K of that window (the exact miner in the sound setting, ties included, timed on its
// own) and the figures of accuracy.tsv per size, and writes them to track.tsv and
// track_answers.tsv in the run directory. Nothing else there is written.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "evaluate.h"
#include "varnel.h"

namespace varnel::track {

struct Options {
  std::string dir = ".";  // the run directory
  std::string mapPath;    // the converter's map; empty: none
  int every = 1;          // take buckets 0, every, 2 * every, ... and the last
  bool json = false;      // --print json: every bucket taken as JSON on standard output
};

// What was measured after one bucket.
struct BucketFigures {
  int bucket = 0;
  int windowFirst = 0;   // the window: buckets windowFirst .. bucket
  int records = 0;       // records the window holds (the Memory Usage of a run ending here)
  double bucketCpu = 0;  // CPU seconds (user + system) of mining the bucket and admitting it
  double answerCpu = 0;  // of the answer over the window
  double exactCpu = 0;   // of the exact top K over the window
  long peakRssKb = 0;    // the process's peak resident set so far
  evaluate::Evaluation evaluation;  // the answer in report order, recounted, and per size
  // Per size index: the most support an itemset no window bucket lists can have, and the
  // answer's K-th lower bound (-1: fewer than K); complete when the first is below the second.
  std::vector<int> unlistedMax;
  std::vector<int> kthLower;
};

// Whether bucket q is taken: q a multiple of every, or the last bucket.
bool takesBucket(int q, int lastBucket, int every);

// Runs the stream pipeline of params over the transaction file at dataPath once and calls take
// after every bucket taken. Throws Failure on bad input (the program's own lines).
void trackStream(const RunParams& params, const std::string& dataPath, int every,
                 const std::function<void(const BucketFigures&)>& take);

// The mean over the answers of |(min + max) / 2 - support| / support, answers of support 0 left
// out; false when no answer is left.
bool meanRelativeError(const std::vector<evaluate::AnswerRow>& rows, int size, double& mean);

// The files' header lines and a bucket's rows.
void writeTrackHeader(FILE* out);
void writeTrackRows(FILE* out, const BucketFigures& figures);
void writeAnswersHeader(FILE* out, bool withMap);
void writeAnswerRows(FILE* out, const BucketFigures& figures, const std::vector<std::string>& map);
// One bucket taken as a JSON object: track.tsv's columns but size's (bucket, window_first,
// records, the CPU times, peak_rss_kb), "sizes" (accuracy.tsv's columns and mean_rel_error per
// size) and "answers" (track_answers.tsv's rows), as evaluate::sizeJson and answerJson write them.
std::string bucketJson(const BucketFigures& figures, const std::vector<std::string>& map);

// The body of varnel_track [RUN_DIR] [--every B] [--map MAPFILE] [--print none|json]; returns the
// exit status.
// REQUIRES: called through runGuarded.
int trackMain(int argc, char** argv);

}  // namespace varnel::track
