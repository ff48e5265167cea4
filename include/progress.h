// The progress line of a long run: on standard error, only when it is a terminal, rewritten in
// place after each bucket. Standard output and the files are not touched.
#pragma once

#include <chrono>
#include <string>

namespace varnel {

class BucketProgress {
 public:
  // A run of buckets 0 .. buckets - 1, starting now. Shows nothing unless standard error is a
  // terminal.
  explicit BucketProgress(int buckets);
  // Ends a line left open (a run that stopped early).
  ~BucketProgress();
  BucketProgress(const BucketProgress&) = delete;
  BucketProgress& operator=(const BucketProgress&) = delete;

  // Bucket q (0-based) is done. Redraws the line at most a few times a second, and always for the
  // last bucket, which ends the line.
  void bucketDone(int q);

  // The line after done of buckets buckets took elapsed seconds; final for the last bucket.
  // Local time of the estimated finish from now.
  static std::string describe(int done, int buckets, double elapsed, bool final);

 private:
  using Clock = std::chrono::steady_clock;
  bool shown_;
  bool open_ = false;  // a line is on the terminal without its line end
  int buckets_;
  Clock::time_point start_;
  Clock::time_point lastDraw_;
};

}  // namespace varnel
