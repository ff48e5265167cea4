// The progress line on standard error.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "fptN20.h"
#include "varnel.h"

namespace varnel {

namespace {

// Redraws closer together than this would only cost time on a fast run.
constexpr double kRedrawSeconds = 0.25;
// While mining, the line says so once it has stood this long.
constexpr double kMiningRedrawSeconds = 1;

// The line drawn while the miner runs.
BucketProgress* active = nullptr;

// Rounds to whole seconds before choosing the unit, so 59.6 becomes 60 and prints as "1m00s", not
// "60s". From an hour up the seconds are dropped: 3725 gives "1h02m".
std::string duration(double seconds) {
  const long total = static_cast<long>(seconds + 0.5);
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ldh%02ldm", total / 3600, total / 60 % 60);
  } else if (total >= 60) {
    std::snprintf(text, sizeof text, "%ldm%02lds", total / 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lds", total);
  }
  return text;
}

}  // namespace

// Draws only when standard error is a terminal. Otherwise the object never registers itself, and
// the tick hook is left as it was.
BucketProgress::BucketProgress(int buckets)
    : shown_(isatty(STDERR_FILENO) == 1), buckets_(buckets), start_(Clock::now()) {
  lastDraw_ = start_;
  mineStart_ = start_;
  if (shown_) {
    active = this;
    miningTick = &BucketProgress::tick;
  }
}

BucketProgress::~BucketProgress() {
  // Unhooks only its own registration, so the hook does not outlive the object it leads to.
  if (active == this) {
    active = nullptr;
    miningTick = nullptr;
  }
  if (open_) std::fputs("\n", stderr);
}

std::string BucketProgress::describeMining(int done, int buckets, double elapsed, double mining) {
  // With every bucket done, mining that still goes on is the final run, so no bucket number is
  // given. Otherwise done + 1 is the one in work: done 3 of 10 says "mining bucket 4 of 10".
  if (done >= buckets) return "exact run over the window, mining for " + duration(mining);
  std::string line = done > 0 ? describe(done, buckets, elapsed, false) + ", " : "";
  return line + "mining bucket " + std::to_string(done + 1) + " of " + std::to_string(buckets) +
         " for " + duration(mining);
}

// Called through a plain hook without an object, hence the lookup in active.
void BucketProgress::tick() {
  if (active != nullptr) active->stillMining();
}

void BucketProgress::stillMining() {
  const Clock::time_point now = Clock::now();
  if (std::chrono::duration<double>(now - lastDraw_).count() < kMiningRedrawSeconds) return;
  lastDraw_ = now;
  const double mining = std::chrono::duration<double>(now - mineStart_).count();
  // Passes the time at which the last bucket finished, not the present one, so the average per
  // bucket does not grow while the next is mined.
  std::fprintf(stderr, "\r%s\x1b[K", describeMining(done_, buckets_, doneAfter_, mining).c_str());
  std::fflush(stderr);
  open_ = true;
}

std::string BucketProgress::describe(int done, int buckets, double elapsed, bool final) {
  // Before the first bucket is done there is no average; 0 avoids the division. With 4 of 10 done
  // in 2 s it is 0.5, leaving 3 s.
  const double perBucket = done > 0 ? elapsed / done : 0;
  char text[160];
  if (final) {
    std::snprintf(text, sizeof text, "bucket %d of %d, %.3g s a bucket, all in %s", done, buckets,
                  perBucket, duration(elapsed).c_str());
    return text;
  }
  const double left = perBucket * (buckets - done);
  const std::time_t finish = std::time(nullptr) + static_cast<std::time_t>(left + 0.5);
  // Stays "?" if the local time cannot be worked out.
  char clock[16] = "?";
  std::tm local;
  if (localtime_r(&finish, &local) != nullptr)
    std::strftime(clock, sizeof clock, "%H:%M:%S", &local);
  std::snprintf(text, sizeof text, "bucket %d of %d, %.3g s a bucket, finish in about %s (%s)",
                done, buckets, perBucket, duration(left).c_str(), clock);
  return text;
}

// q counts from 0, so bucket q finishing means q + 1 are done.
void BucketProgress::bucketDone(int q) {
  if (!shown_) return;
  const int done = q + 1;
  const bool final = done >= buckets_;
  const Clock::time_point now = Clock::now();
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  // Recorded before the redraw limit is tested, so stillMining has current figures even when this
  // call draws nothing.
  done_ = done;
  doneAfter_ = elapsed;
  mineStart_ = now;
  if (!final && std::chrono::duration<double>(now - lastDraw_).count() < kRedrawSeconds) return;
  lastDraw_ = now;
  // Back to the line's start, the line, and the rest of an older, longer line cleared.
  std::fprintf(stderr, "\r%s\x1b[K%s", describe(done, buckets_, elapsed, final).c_str(),
               final ? "\n" : "");
  std::fflush(stderr);
  // The final line has already ended itself with a newline; the destructor adds one only to a line
  // left open.
  open_ = !final;
}

}  // namespace varnel
