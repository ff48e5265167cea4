// The stream pipeline: every bucket through bucket mining and the window, the final answer, and
// the exact comparison run over the window with its reports.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "trans.h"

namespace varnel {

namespace {

struct FileCloser {
  void operator()(FILE* fp) const { std::fclose(fp); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The number of a held stream's transaction, for the lines that name one: a stream may run past
// the largest int, where the number stays.
int heldFirst(std::int64_t transactions) {
  return static_cast<int>(std::min<std::int64_t>(transactions, INT_MAX));
}

// The window rows in use, as the dumps before and after a switch list them.
void dumpRows(const char* title, int filled, int sizes) {
  reportf(reportOut, "%s", title);
  reportf(debugFilePtr, "%s", title);
  for (int r = 0; r < filled; ++r) {
    reportf(reportOut, "   ### Bucket %d\n", r);
    reportf(debugFilePtr, "   ### Bucket %d\n", r);
    printBucket(debugFilePtr, windowResults[r], noOfEntry[r], sizes);
  }
}

// Appends value as "%d" writes it.
void appendNumber(std::string& text, int value) {
  char digits[16];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The exact result over the window: all of it to debug.txt, each size's smallest support to
// count.txt. An itemset's line is put together in memory and written whole: a formatted write
// for every number cost more than the rest of the listing, which runs to thousands of lines
// when N passes 4096.
void writeExactResult(const SizeResults& exact, const std::vector<int>& exactCounts, int sizes) {
  std::fprintf(debugFilePtr, "~~~~ ZEPO Result ~~~~~~~\n");
  std::fprintf(countFilePtr, "Top %d\n", sizes);
  std::string line;
  for (int s = 0; s < sizes; ++s) {
    std::fprintf(debugFilePtr, "   Size %d: %d\n", s, exactCounts[s]);
    for (int j = 0; j < exactCounts[s]; ++j) {
      const Itemset& itemset = exact[s][j];
      line.assign("      ");
      for (int t = 0; t < s + 1; ++t) {
        appendNumber(line, itemset.items[t]);
        line += ' ';
      }
      line += '\t';
      appendNumber(line, itemset.support);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), debugFilePtr);
      if (j == exactCounts[s] - 1) {
        std::fprintf(countFilePtr, "Size %d\n", s);
        std::fprintf(countFilePtr, "%d\n", itemset.support);
      }
    }
  }
}

}  // namespace

StreamSteps::StreamSteps(const std::string& path, int windowRows, int transPerBucket,
                         int lastBucket, int k, int sizes, const std::vector<double>& weights)
    : path_(path),
      windowRows_(windowRows),
      transPerBucket_(transPerBucket),
      lastBucket_(lastBucket),
      k_(k),
      sizes_(sizes),
      weights_(weights),
      // Rows that no bucket can fill stay empty and count 0: only the rows of the buckets
      // processed (at most lastBucket + 1 of them) are allocated, so a window larger than the
      // stream costs no memory.
      allocatedRows_(
          static_cast<int>(std::min<std::int64_t>(windowRows, std::int64_t{lastBucket} + 1))),
      floors_(sizes, 0) {
  noOfEntry.assign(allocatedRows_, std::vector<int>(sizes, 0));
  windowResults.assign(allocatedRows_, SizeResults(sizes));
  windowFloors.assign(allocatedRows_, std::vector<int>(sizes, 0));
}

StreamSteps::StreamSteps(int windowRows, int transPerBucket, int k, int sizes,
                         const std::vector<double>& weights, bool keepTransactions)
    : StreamSteps("", windowRows, transPerBucket, INT_MAX - 1, k, sizes, weights) {
  held_ = true;
  keepTransactions_ = keepTransactions;
}

void StreamSteps::closeBucket0() {
  if (!bucket0Open_) return;
  bucket0Open_ = false;
  reportf(debugFilePtr, "  Bucket 0\n");
  printBucket(debugFilePtr, windowResults[0], noOfEntry[0], sizes_);
  reportf(reportOut, "Finding the second buckets or later buckets...\n");
}

void StreamSteps::addBucket(std::vector<int>& counts) {
  // The configuration bounds (lastBucket + 1) * transPerBucket by the largest int.
  admit(TransactionSource::fileRange(transPerBucket_ * next_, transPerBucket_), counts);
}

void StreamSteps::addBucket(const Baskets& bucket, std::vector<int>& counts) {
  int longestBefore = longestGone_;
  for (const int longest : heldLongest_) longestBefore = std::max(longestBefore, longest);
  admit(TransactionSource::heldIn({&bucket}, longestBefore, heldFirst(heldTransactions_)), counts);
  heldTransactions_ += bucket.size();
  // The window after the switch: the oldest bucket leaves once it is full.
  if (static_cast<int>(heldLongest_.size()) == windowRows_) {
    longestGone_ = std::max(longestGone_, heldLongest_.front());
    heldLongest_.erase(heldLongest_.begin());
    heldCounts_.erase(heldCounts_.begin());
    if (keepTransactions_) heldWindow_.erase(heldWindow_.begin());
  }
  heldLongest_.push_back(longestTransaction(bucket, repeatsOfSetting()));
  heldCounts_.push_back(bucket.size());
  if (keepTransactions_) heldWindow_.push_back(bucket);
}

TransactionSource StreamSteps::windowSource() const {
  if (!held_) return TransactionSource::fileRange(firstInWindow(), windowTransactions());
  std::vector<const Baskets*> parts;
  for (const Baskets& bucket : heldWindow_) parts.push_back(&bucket);
  return TransactionSource::heldIn(std::move(parts), longestGone_, firstInWindow());
}

int StreamSteps::windowTransactions() const {
  if (!held_) return filled_ * transPerBucket_;
  int count = 0;
  for (const int n : heldCounts_) count += n;
  return count;
}

void StreamSteps::admit(const TransactionSource& source, std::vector<int>& counts) {
  const int q = next_;
  if (q == 0) {
    reportf(reportOut, "*************************** Bucket 0 ***************************\n");
    reportf(debugFilePtr, "****** Bucket 0...\n");
    windowResults[0] =
        createNewBucket(path_, source, k_, sizes_, weights_, windowResults, noOfEntry, 0,
                        windowRows_, counts, transPerBucket_, &floors_, &windowFloors);
    noOfEntry[0].assign(counts.begin(), counts.begin() + sizes_);
    windowFloors[0].assign(floors_.begin(), floors_.begin() + sizes_);
    filled_ = 1;
    next_ = 1;
    // Its closing lines count into the next bucket's time (closeBucket0).
    bucket0Open_ = true;
    return;
  }
  closeBucket0();
  reportf(reportOut, "*************************** Bucket %d ***************************\n", q);
  reportf(debugFilePtr, "****** Bucket %d...\n", q);
  SizeResults summary =
      createNewBucket(path_, source, k_, sizes_, weights_, windowResults, noOfEntry, filled_,
                      windowRows_, counts, transPerBucket_, &floors_, &windowFloors);
  reportf(reportOut, "----- Bucket No. %d (count from the start)\n", q);
  reportf(debugFilePtr, "  Bucket %d\n", q);
  printBucket(debugFilePtr, summary, counts, sizes_);

  dumpRows("#### Before Switching...\n", filled_, sizes_);
  switchBucket(windowResults, filled_, windowRows_, summary, counts, sizes_, noOfEntry, &floors_,
               &windowFloors);
  if (filled_ < windowRows_) ++filled_;
  dumpRows("#### After Switching...\n", filled_, sizes_);
  next_ = q + 1;
}

int StreamSteps::firstInWindow() const {
  return held_ ? heldFirst(heldTransactions_ - windowTransactions())
               : transPerBucket_ * (next_ - filled_);
}

Answer StreamSteps::answer(std::vector<int>& counts) {
  closeBucket0();
  reportf(reportOut, "Finding itemsets...\n");
  return findItemset(windowResults, filled_, noOfEntry, k_, sizes_, counts, &windowFloors);
}

int StreamSteps::recordsHeld() const {
  return evaluateNoOfEntryBucket(windowResults, allocatedRows_, sizes_, noOfEntry);
}

int StreamSteps::unlistedMax(int s) const {
  std::int64_t sum = 0;
  for (const int bound : missBoundsOf(windowResults, noOfEntry, filled_, s, &windowFloors)) {
    sum += bound;
  }
  return static_cast<int>(std::min<std::int64_t>(sum, INT_MAX));
}

int kthLowerOf(const std::vector<BoundedItemset>& answer, int k) {
  if (k < 1 || static_cast<int>(answer.size()) < k) return -1;
  std::vector<int> mins;
  mins.reserve(answer.size());
  for (const BoundedItemset& itemset : answer) mins.push_back(itemset.min);
  std::nth_element(mins.begin(), mins.begin() + (k - 1), mins.end(), std::greater<int>());
  return mins[static_cast<std::size_t>(k - 1)];
}

Answer processData(const std::string& path, int /*transCount*/, int /*itemCount*/, int windowRows,
                   int transPerBucket, int lastBucket, int k, int sizes,
                   const std::vector<double>& weights, std::vector<int>& counts) {
  StreamSteps steps(path, windowRows, transPerBucket, lastBucket, k, sizes, weights);

  // A bucket's time starts where the one before it ended: one sample serves as both.
  CpuSample runMark = takeCpuSample();
  CpuSample bucketMark = runMark;
  File time2(createOutputFile("time2.txt"));
  BucketProgress progress(lastBucket + 1);
  CpuSample end;
  for (int q = 0; q <= lastBucket; ++q) {
    steps.addBucket(counts);
    end = takeCpuSample();
    std::fprintf(time2.get(), "%d\t%f\n", q, userSeconds(bucketMark, end));
    bucketMark = end;
    if (q > 0) progress.bucketDone(q);
  }

  Answer answer = steps.answer(counts);
  end = takeCpuSample();
  printCpuTimes(stdout, "build tree time:\n", runMark, end);
  File time(createOutputFile("time.txt"));
  printCpuTimes(time.get(), "Data Stream\n-----------\n", runMark, end);

  runMark = takeCpuSample();
  std::printf("Finding ZEPO...\n");
  std::vector<int> exactCounts(sizes, 0);
  const SizeResults exact =
      processZEPO(path, steps.firstInWindow(), steps.windowTransactions(), k, sizes, exactCounts);
  writeExactResult(exact, exactCounts, sizes);
  end = takeCpuSample();
  printCpuTimes(stdout, "build tree time:\n", runMark, end);
  printCpuTimes(time.get(), "ZEPO\n-----------\n", runMark, end);
  closeOutputFile(time.release(), "time.txt");
  closeOutputFile(time2.release(), "time2.txt");

  std::fprintf(debugFilePtr, "============FALSE POSITIVE(BEGIN)==============\n");
  for (int s = 0; s < sizes; ++s) {
    std::fprintf(debugFilePtr, "   Size %d - %d\n", s, counts[s] - exactCounts[s]);
  }
  std::fprintf(debugFilePtr, "============FALSE POSITIVE(END)==============\n");

  memoryUsage = steps.recordsHeld();
  std::printf("Memory Usage : %d\n", memoryUsage);
  std::fprintf(debugFilePtr, "Memory Usage : %d\n", memoryUsage);
  return answer;
}

}  // namespace varnel
